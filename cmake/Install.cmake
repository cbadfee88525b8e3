# The install (`cmake --install BUILD --prefix PREFIX`) and the Debian package made from the same
# rules (`cpack -G DEB` in the build folder):
#   bin/morvel                      the command
#   lib/morvel/                     the machine's library and the window's, found from bin/ by RPATH
#   share/morvel/drive/             the pristine drive, each user's own drive is copied from
#   share/man/man1/morvel.1.gz      the manual page, made from `morvel --help` by help2man
include(GNUInstallDirs)

install(TARGETS morvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS morvel_machine morvel_window LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/morvel)
set_target_properties(morvel_window PROPERTIES INSTALL_RPATH "$ORIGIN")
install(DIRECTORY ${MORVEL_DRIVE}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/morvel/drive)

find_program(MORVEL_HELP2MAN help2man)
find_program(MORVEL_GZIP gzip)
if(MORVEL_HELP2MAN AND MORVEL_GZIP)
  set(MORVEL_MANUAL ${CMAKE_BINARY_DIR}/morvel.1.gz)
  add_custom_command(OUTPUT ${MORVEL_MANUAL}
    COMMAND ${MORVEL_HELP2MAN} --no-info --section 1 --output ${CMAKE_BINARY_DIR}/morvel.1
            --name "a small graphical shell for DOS, on a DOS machine of its own" $<TARGET_FILE:morvel>
    COMMAND ${MORVEL_GZIP} -9nf ${CMAKE_BINARY_DIR}/morvel.1
    DEPENDS morvel
    COMMENT "Making the manual page from morvel --help"
    VERBATIM)
  add_custom_target(morvel_manual ALL DEPENDS ${MORVEL_MANUAL})
  install(FILES ${MORVEL_MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "help2man or gzip is missing (tools/setup.sh --package installs them): no manual page")
endif()

set(CPACK_PACKAGE_NAME morvel)
set(CPACK_PACKAGE_VENDOR "The Morvel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small graphical shell for DOS, on a DOS machine of its own")
set(CPACK_PACKAGE_DESCRIPTION "A resident kernel and a family of applets that give a DOS machine with a VGA display \
and a mouse a window-based desktop, running on a DOS machine of its own in a window.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Morvel developers")
set(CPACK_DEBIAN_PACKAGE_SECTION otherosfs)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The libraries' packages from what the binaries link (dpkg-shlibdeps); the machine's own
# libraries are in the package itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_INSTALL_LIBDIR}/morvel)
set(CPACK_STRIP_FILES OFF)
include(CPack)
