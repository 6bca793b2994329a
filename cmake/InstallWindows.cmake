# What `cmake --install` lays out for the Windows package (scripts/package-windows):
# the programs, what they need beside them on a clean Windows (Qt's DLLs as
# Qt's own deployment lays them out, the mingw runtime DLLs), the licences,
# and the simulated gauge in a folder of its own: beside the program its
# Velquin.dll would be taken for the gauge's.
include(${CMAKE_CURRENT_LIST_DIR}/WindowsDeployment.cmake)

install(TARGETS ematcfg RUNTIME DESTINATION .)
if(TARGET emat-manager)
  install(TARGETS emat-manager RUNTIME DESTINATION .)
  emat_mingw_runtime_dlls(runtime)
  emat_qt_russian_translation(translation)
  install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
                ${runtime} DESTINATION .)
  install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
  install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)
  install(FILES ${translation} DESTINATION translations)
  install(FILES packaging/windows/qt.conf DESTINATION .)
endif()
install(TARGETS Velquin velquin-sim RUNTIME DESTINATION simulator)

install(FILES packaging/windows/README.txt DESTINATION .)
# Qt is under the LGPL 3 (Debian's copyright file lists it and the libraries
# bundled in it), the mingw runtime under the GPL 3 with the GCC runtime
# library exception and winpthread's own terms; Qt was built from Debian's
# source package with the patches below.
set(licences /usr/share/common-licenses)
install(FILES ${licences}/LGPL-3 DESTINATION licences RENAME LGPL-3.txt)
install(FILES ${licences}/GPL-3 DESTINATION licences RENAME GPL-3.txt)
install(FILES ${licences}/GPL-2 DESTINATION licences RENAME GPL-2.txt)
install(FILES /usr/share/doc/libqt6core6/copyright DESTINATION licences RENAME Qt-copyright.txt)
install(FILES /usr/share/doc/gcc-mingw-w64-base/copyright
        DESTINATION licences RENAME mingw-runtime-copyright.txt)
install(FILES /usr/share/doc/mingw-w64-common/copyright
        DESTINATION licences RENAME mingw-w64-copyright.txt)
install(DIRECTORY packaging/qt-windows/ DESTINATION licences/qt-patches FILES_MATCHING PATTERN "*.patch")
# Which Debian source package Qt was built from, and how (scripts/build-qt-windows).
if(EXISTS "${EMAT_QT_PREFIX}/.emat-qt-complete")
  install(FILES ${EMAT_QT_PREFIX}/.emat-qt-complete DESTINATION licences RENAME Qt-build.txt)
endif()
