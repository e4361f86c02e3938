# The packages that cpack makes from the installed tree, in a build directory:
#   cpack -G DEB   the Debian package, from a build linked as Debian expects
#   cpack -G TGZ   the same tree as a tarball, from a build with SOLVER_STATIC_LINK on
#   cpack -G ZIP   from the Windows cross build: the programs and the guide
set(CPACK_PACKAGE_NAME weber-point-solvers)
set(CPACK_PACKAGE_VENDOR "the authors of weber-point-solvers")
set(CPACK_PACKAGE_CONTACT "Weber point solvers team <weber-point-solvers@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "best site for one facility serving weighted customers")
set(CPACK_PACKAGE_DESCRIPTION
    "Two interactive console programs that find the weighted Euclidean median,
or Weber point, of up to 100 weighted demand points: the site that makes the
sum of the weights times the straight-line distances to the points as small as
it can be. planar_solver works in the plane (x, y), spatial_solver in space
(x, y, z). Each asks for the points and a starting point one value at a time,
improves the site by the Weiszfeld iteration until it stops moving, and prints
the number of iterations and the solution. They read typed or piped text and
write the same bytes on every machine.")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
# Directories in the packages are rwxr-xr-x whatever the umask of the build:
# the install rules create theirs so, and the script sets those that CPack
# creates itself in its staged tree.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/staged_directory_permissions.cmake)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-x86_64)
else()
  set(CPACK_GENERATOR TGZ)
  set(CPACK_SYSTEM_NAME linux-${CMAKE_SYSTEM_PROCESSOR})
endif()

# Debian: dependencies from the binaries (dpkg-shlibdeps), the standard file name.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
