# The configuration values are formed in 80-bit extended precision, as the
# gauge's own tables were made. long double is that type with GCC and Clang on
# x86 and x86-64; anywhere else the results would silently differ, so refuse
# to configure rather than compute other values.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles([=[
#include <limits>
static_assert(std::numeric_limits<long double>::digits == 64, "");
static_assert(std::numeric_limits<long double>::max_exponent == 16384, "");
int main() { return 0; }
]=] EMAT_HAVE_X87_EXTENDED)
if(NOT EMAT_HAVE_X87_EXTENDED)
  message(FATAL_ERROR
    "long double is not the 80-bit extended type on this target "
    "(${CMAKE_SYSTEM_PROCESSOR}, ${CMAKE_CXX_COMPILER_ID}); the configuration "
    "values would not come out as the gauge expects them. Build on x86-64 "
    "with GCC or Clang.")
endif()
