# install.cmake: `make install` (PREFIX, DESTDIR) and `make package` (a Debian package made by
# CPack), both with the programs stripped. The programs and their files stay together in
# PREFIX/lib/ramulet, as in build/bin: each finds the others, the help document, the catalogs
# and the icon beside the program (the default settings) from its own location; the JSON
# format's description and schema lie beside the guide. The commands a user types are linked
# into PREFIX/bin; the man pages go to PREFIX/share/man/man1. The package recommends graphviz,
# whose dot draws the pictures.
set(RAMULET_PROGRAM_DIR lib/ramulet)
# Every directory the installation makes is 0755, whatever the installer's umask (000 would
# leave them writable by everyone); the files get their modes from install() itself.
set(RAMULET_DIRECTORY_MODE OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${RAMULET_DIRECTORY_MODE})

set(ramulet_programs Ramulet RMDefScanner)
foreach(program RamuletWindow MultiView)  # the window program and the help viewer, when built
  if(TARGET ${program})
    list(APPEND ramulet_programs ${program})
  endif()
endforeach()
# `make programs`, `make install`: the programs alone, without the tests.
add_custom_target(programs)
add_dependencies(programs ${ramulet_programs} catalogs guide)  # and the files they read at run time
install(TARGETS ${ramulet_programs} RUNTIME DESTINATION ${RAMULET_PROGRAM_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/Ramulet.guide ${PROJECT_SOURCE_DIR}/gui/Ramulet.info
        ${PROJECT_SOURCE_DIR}/docs/callgraph-json.md ${PROJECT_SOURCE_DIR}/docs/callgraph.schema.json
        DESTINATION ${RAMULET_PROGRAM_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/catalogs DESTINATION ${RAMULET_PROGRAM_DIR}
        DIRECTORY_PERMISSIONS ${RAMULET_DIRECTORY_MODE})
install(FILES ${PROJECT_SOURCE_DIR}/docs/Ramulet.1 ${PROJECT_SOURCE_DIR}/docs/RMDefScanner.1
        DESTINATION share/man/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/ramulet)
# Relative links, so that the installed tree works wherever DESTDIR puts it.
install(CODE [[
  set(bin "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin")
  file(MAKE_DIRECTORY "${bin}")
  file(CHMOD "${bin}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
       WORLD_READ WORLD_EXECUTE)
  foreach(program Ramulet RMDefScanner)
    file(CREATE_LINK "../lib/ramulet/${program}" "${bin}/${program}" SYMBOLIC)
  endforeach()
]])

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ramulet)
set(CPACK_PACKAGE_VENDOR "the Ramulet authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "draws the call structure of C programs")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "the Ramulet authors")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the libraries the programs link, by dpkg-shlibdeps
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS graphviz)  # Show Graph, --graph FILE.svg and the site's pictures
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
