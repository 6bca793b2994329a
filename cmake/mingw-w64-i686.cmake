# 32-bit Windows, for a 32-bit link library. Usage: cmake --preset windows-x86
set(EMAT_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW.cmake)
