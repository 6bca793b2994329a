# With EMAT_LIBFUZZER every target is built with coverage for libFuzzer and
# with the address and undefined-behaviour sanitizers, so that what the
# fuzzer finds inside the libraries is seen where it happens.
option(EMAT_LIBFUZZER "Build the libFuzzer targets (needs Clang)" OFF)
if(EMAT_LIBFUZZER)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "EMAT_LIBFUZZER needs Clang; use the preset `fuzz`.")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined
                      -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
