# The two pages of the browser build, planar_solver.html and spatial_solver.html,
# each one self-contained file that web/page/assemble_page.mjs makes from the
# program's .wasm, the page's modules in web/ and the terminal widget, and the
# zip that holds them with their README. The widget comes from the npm
# packages that web/package-lock.json pins, installed by `npm ci` into this
# build tree's web_packages/, where the browser tests find puppeteer-core too.
# Without npm the programs are still built, for Node.js, and the pages are not:
# the browser tests, which look for them, then fail.
find_program(SOLVER_NODE node REQUIRED)
find_program(SOLVER_NPM npm)
if(NOT SOLVER_NPM)
  message(WARNING "npm not found: the browser pages are not assembled (apt-get install npm)")
  return()
endif()

set(web_packages ${CMAKE_BINARY_DIR}/web_packages)
configure_file(web/package.json ${web_packages}/package.json COPYONLY)
configure_file(web/package-lock.json ${web_packages}/package-lock.json COPYONLY)
# The linter's settings beside the packages its imports name (web/eslint.config.mjs).
configure_file(web/eslint.config.mjs ${web_packages}/eslint.config.mjs COPYONLY)
set(web_packages_installed ${web_packages}/node_modules/.package-lock.json)
add_custom_command(OUTPUT ${web_packages_installed}
  COMMAND ${SOLVER_NPM} ci --no-audit --no-fund --ignore-scripts
  WORKING_DIRECTORY ${web_packages}
  DEPENDS ${web_packages}/package.json ${web_packages}/package-lock.json
  COMMENT "Installing the pinned npm packages of the browser pages"
  VERBATIM)

# The assembly writes a depfile of every file it read: the template, its
# texts and every module the pages' scripts import.
set(browser_pages)
foreach(program ${solver_programs})
  set(page ${CMAKE_BINARY_DIR}/${program}.html)
  add_custom_command(OUTPUT ${page}
    COMMAND ${SOLVER_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/page/assemble_page.mjs ${program}
            $<TARGET_FILE:${program}> ${web_packages}/node_modules ${page} ${page}.d
    DEPENDS ${program} ${CMAKE_CURRENT_SOURCE_DIR}/web/page/assemble_page.mjs ${web_packages_installed}
    DEPFILE ${page}.d
    COMMENT "Assembling ${program}.html"
    VERBATIM)
  list(APPEND browser_pages ${page})
endforeach()

# The package: a folder of the two pages and the README, zipped.
set(browser_package weber-point-solvers-${PROJECT_VERSION}-browser)
set(browser_package_folder ${CMAKE_BINARY_DIR}/browser_package/${browser_package})
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${browser_package}.zip
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${browser_package_folder}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${browser_package_folder}
  COMMAND ${CMAKE_COMMAND} -E copy ${browser_pages} ${browser_package_folder}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/web/README.txt ${browser_package_folder}
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/browser_package
          ${CMAKE_COMMAND} -E tar cf ${CMAKE_BINARY_DIR}/${browser_package}.zip --format=zip ${browser_package}
  DEPENDS ${browser_pages} ${CMAKE_CURRENT_SOURCE_DIR}/web/README.txt
  COMMENT "Zipping ${browser_package}.zip"
  VERBATIM)
add_custom_target(browser_pages ALL DEPENDS ${browser_pages} ${CMAKE_BINARY_DIR}/${browser_package}.zip)
