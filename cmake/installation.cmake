# Where `cmake --install` puts the programs and their documents. The manual
# pages install from man/.
#
# On Linux the tree follows the GNU layout under the prefix: the programs in
# bin/, the documents in share/doc/weber-point-solvers/. A Windows user gets
# one folder: the two programs beside the user's guide, made into a web page
# that opens with a double click.
set(CMAKE_INSTALL_DOCDIR "share/doc/weber-point-solvers"
    CACHE PATH "Where the documents go, relative to the prefix")
include(GNUInstallDirs)

set(documents_source ${PROJECT_SOURCE_DIR}/docs)
file(GLOB figures CONFIGURE_DEPENDS ${documents_source}/figures/*.png)

if(WIN32)
  install(TARGETS ${solver_programs} RUNTIME DESTINATION .)
  # The guide in HTML, with its figures beside it.
  find_program(CMARK_GFM cmark-gfm REQUIRED)
  set(user_guide_html ${PROJECT_BINARY_DIR}/user-guide.html)
  add_custom_command(
    OUTPUT ${user_guide_html}
    COMMAND ${CMAKE_COMMAND} -DCMARK_GFM=${CMARK_GFM} -DMARKDOWN=${documents_source}/user-guide.md
            -DHTML=${user_guide_html} "-DTITLE=Weber point solvers: user's guide"
            -P ${PROJECT_SOURCE_DIR}/cmake/markdown_to_html.cmake
    DEPENDS ${documents_source}/user-guide.md ${PROJECT_SOURCE_DIR}/cmake/markdown_to_html.cmake
    COMMENT "Making the user's guide into a web page"
    VERBATIM)
  add_custom_target(user_guide_html ALL DEPENDS ${user_guide_html})
  install(FILES ${user_guide_html} DESTINATION .)
  install(FILES ${figures} DESTINATION figures)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION . RENAME copyright.txt)
else()
  install(TARGETS ${solver_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The README links to the documents where they lie in the source tree,
  # docs/*.md. The installed copy lies beside the user's guide, so its link to
  # the guide drops the docs/ folder; the other documents are not installed,
  # and their links become their names in the source tree.
  file(READ ${PROJECT_SOURCE_DIR}/README.md readme_text)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
  string(REPLACE "](docs/user-guide.md)" "](user-guide.md)" readme_text "${readme_text}")
  string(REGEX REPLACE "\\[(docs/[a-z-]+\\.md)\\]\\(docs/[a-z-]+\\.md\\)" "`\\1` in the source tree"
         readme_text "${readme_text}")
  string(REGEX REPLACE "\\[([^]]+)\\]\\((docs/[a-z-]+\\.md)\\)" "\\1 (`\\2` in the source tree)"
         readme_text "${readme_text}")
  set(installed_readme ${PROJECT_BINARY_DIR}/installed-README.md)
  file(WRITE ${installed_readme} "${readme_text}")
  install(FILES ${installed_readme} DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME README.md)
  install(FILES ${documents_source}/user-guide.md ${PROJECT_SOURCE_DIR}/packaging/copyright
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${figures} DESTINATION ${CMAKE_INSTALL_DOCDIR}/figures)
  # Debian keeps a package's history as changelog.gz beside its copyright.
  set(changelog_gz ${PROJECT_BINARY_DIR}/changelog.gz)
  add_custom_command(
    OUTPUT ${changelog_gz}
    COMMAND gzip -9n --stdout ${PROJECT_SOURCE_DIR}/packaging/changelog > ${changelog_gz}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
    COMMENT "Compressing the changelog"
    VERBATIM)
  add_custom_target(changelog ALL DEPENDS ${changelog_gz})
  install(FILES ${changelog_gz} DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
