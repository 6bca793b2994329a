# What `cmake --install` puts in place, and the .deb that `cpack` makes of it
# (scripts/package). The link library goes to a private folder that the
# program searches after its own: lib/emat-manager under the prefix.
include(GNUInstallDirs)

option(EMAT_INSTALL_SIMULATOR "Install the simulated gauge (libVelquin.so, velquin-sim)" OFF)

set(EMAT_PRIVATE_LIBDIR lib/emat-manager) # the same as PrivateLibraryFolder in device/

install(TARGETS ematcfg RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET emat-manager)
  install(TARGETS emat-manager RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(EMAT_INSTALL_SIMULATOR)
  install(TARGETS Velquin LIBRARY DESTINATION ${EMAT_PRIVATE_LIBDIR} NAMELINK_SKIP)
  install(TARGETS velquin-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(FILES packaging/emat-manager.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/emat-manager.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES packaging/ematcfg.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ematcfg)

# The manual page, made from ematcfg's own help texts.
set(EMAT_MANPAGE ${CMAKE_BINARY_DIR}/man/ematcfg.1)
add_custom_command(
  OUTPUT ${EMAT_MANPAGE}.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
  COMMAND sh ${CMAKE_SOURCE_DIR}/packaging/make-manpage $<TARGET_FILE:ematcfg>
          ${PROJECT_VERSION} ${EMAT_MANPAGE}
  COMMAND gzip -9nf ${EMAT_MANPAGE}
  DEPENDS ematcfg ${CMAKE_SOURCE_DIR}/packaging/make-manpage
  COMMENT "Making the manual page of ematcfg")
add_custom_target(manpage ALL DEPENDS ${EMAT_MANPAGE}.gz)
install(FILES ${EMAT_MANPAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME emat-manager)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "EMAT and materials configuration manager")
set(CPACK_PACKAGE_DESCRIPTION
    "Receives, edits and sends the EMAT ultrasonic thickness gauge's probe and material\n"
    "configuration tables over USB, and keeps them in .ecf and .mcf files.")
set(CPACK_PACKAGE_CONTACT "EMAT configuration manager developers <emat-manager@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bash-completion")
set(CPACK_STRIP_FILES ON)
include(CPack)
