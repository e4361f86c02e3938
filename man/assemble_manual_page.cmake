# Puts one manual page together: the shared text in TEMPLATE, with the
# program's head (name, synopsis, dialogue) from HEAD and its examples from
# EXAMPLES in place of @PROGRAM_HEAD@ and @PROGRAM_EXAMPLES@, and the header
# fields PAGE_TITLE, PAGE_DATE, PROJECT_VERSION and OTHER_PROGRAM, into PAGE.
#
#   cmake -DTEMPLATE=... -DHEAD=... -DEXAMPLES=... -DPAGE=... -DPAGE_TITLE=...
#         -DPAGE_DATE=... -DPROJECT_VERSION=... -DOTHER_PROGRAM=... -P assemble_manual_page.cmake
file(READ ${HEAD} PROGRAM_HEAD)
file(READ ${EXAMPLES} PROGRAM_EXAMPLES)
# The placeholders stand on lines of their own: a final line break of a part
# would leave an empty line, which roff reads as a paragraph break.
string(REGEX REPLACE "\n$" "" PROGRAM_HEAD "${PROGRAM_HEAD}")
string(REGEX REPLACE "\n$" "" PROGRAM_EXAMPLES "${PROGRAM_EXAMPLES}")
configure_file(${TEMPLATE} ${PAGE} @ONLY)
