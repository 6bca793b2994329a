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

# double arithmetic must round to double at every step, as it does in SSE2 on
# x86-64. 32-bit x86 evaluates double in the x87 unit by default, keeping
# intermediates at extended precision: a quotient compared with a range end
# is then judged differently from the same quotient stored. SSE2 for double
# there; long double stays in the x87 unit, where model/X87Precision.h sets
# its precision for each extended step.
set(_emat_double_check [=[
#include <cfloat>
#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error "double with excess precision"
#endif
int main() { return 0; }
]=])
check_cxx_source_compiles("${_emat_double_check}" EMAT_PLAIN_DOUBLE)
if(NOT EMAT_PLAIN_DOUBLE)
  set(CMAKE_REQUIRED_FLAGS "-msse2 -mfpmath=sse")
  check_cxx_source_compiles("${_emat_double_check}" EMAT_PLAIN_DOUBLE_WITH_SSE2)
  unset(CMAKE_REQUIRED_FLAGS)
  if(NOT EMAT_PLAIN_DOUBLE_WITH_SSE2)
    message(FATAL_ERROR
      "double is evaluated with excess precision on this target, even with "
      "-msse2 -mfpmath=sse (${CMAKE_SYSTEM_PROCESSOR}, ${CMAKE_CXX_COMPILER_ID})")
  endif()
  add_compile_options(-msse2 -mfpmath=sse)
endif()
