# Run by CPack on the staged tree of a package, before it is packed
# (CPACK_PRE_BUILD_SCRIPTS): every directory becomes rwxr-xr-x. CPack creates
# the staged directories with the umask of the build, so that a build under
# umask 077 would otherwise ship directories that only root can enter, and the
# package's bytes would depend on the umask.
file(GLOB_RECURSE staged_directories LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(path IN LISTS staged_directories)
  if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                     WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
