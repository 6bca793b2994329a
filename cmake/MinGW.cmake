# Cross build for Windows with Debian's mingw-w64 (the POSIX-threads flavour,
# which std::thread needs). Included by the toolchain file of each
# architecture after it has set EMAT_MINGW_TRIPLE and CMAKE_SYSTEM_PROCESSOR.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${EMAT_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${EMAT_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${EMAT_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${EMAT_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt for Windows is not in the sysroot: scripts/build-qt-windows builds it into
# a folder of its own, given here as EMAT_QT_PREFIX (a cache variable, or from
# the environment, which the compiler checks' inner projects see too). Its
# tools (moc, rcc, uic) are the host's, of the same Qt version: that Qt
# remembers where they are (QT_HOST_PATH, QT_HOST_PATH_CMAKE_DIR).
if(NOT EMAT_QT_PREFIX AND DEFINED ENV{EMAT_QT_PREFIX})
  set(EMAT_QT_PREFIX $ENV{EMAT_QT_PREFIX})
endif()
set(EMAT_QT_PREFIX "${EMAT_QT_PREFIX}" CACHE PATH "Qt for this target, from scripts/build-qt-windows")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES EMAT_QT_PREFIX)
if(EMAT_QT_PREFIX)
  if(NOT EXISTS ${EMAT_QT_PREFIX}/lib/cmake/Qt6/Qt6Config.cmake)
    message(FATAL_ERROR "EMAT_QT_PREFIX=${EMAT_QT_PREFIX} holds no Qt 6: "
                        "build it with scripts/build-qt-windows")
  endif()
  list(APPEND CMAKE_FIND_ROOT_PATH ${EMAT_QT_PREFIX})
endif()

# The C and C++ runtimes and winpthread are linked into ematcfg.exe, the
# simulator and Velquin.dll (the top CMakeLists.txt), so they need no mingw DLL
# beside them; the window shares the runtime DLLs Qt's DLLs come with.

# Test programs run under Wine through scripts/wine, the one way the project
# starts it (the 64-bit loader, which hands a 32-bit program to the 32-bit
# one, under qemu where the kernel runs no 32-bit code), by way of
# scripts/wine-test, which starts a program once more only when Wine itself
# failed to start it, and says so.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-test)
