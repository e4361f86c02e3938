# Turns a Markdown document into a whole web page: cmark-gfm makes the body
# (with tables), and a head with the character set and a title wraps it.
#   cmake -DCMARK_GFM=... -DMARKDOWN=in.md -DHTML=out.html -DTITLE=... -P markdown_to_html.cmake
execute_process(
  COMMAND ${CMARK_GFM} --extension table --to html ${MARKDOWN}
  OUTPUT_VARIABLE body
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmark-gfm failed on ${MARKDOWN}")
endif()
file(WRITE ${HTML} "<!DOCTYPE html>
<html lang=\"en\">
<head>
<meta charset=\"utf-8\">
<title>${TITLE}</title>
<style>
body { max-width: 50em; margin: 2em auto; padding: 0 1em; font-family: sans-serif; line-height: 1.4; }
pre, code { font-family: Consolas, monospace; }
pre { background: #f4f4f4; padding: 0.5em; overflow-x: auto; }
table { border-collapse: collapse; }
th, td { border: 1px solid #ccc; padding: 0.2em 0.5em; }
</style>
</head>
<body>
${body}</body>
</html>
")
