# One place for the warning level, applied to every target of the project.
# Beyond -Wall -Wextra: a name that hides another (-Wshadow), a class with
# virtual functions deleted through a base without a virtual destructor
# (-Wnon-virtual-dtor), an overload that hides a virtual one
# (-Woverloaded-virtual), a cast that drops const (-Wcast-qual), a format
# string that is not a literal (-Wformat=2) and a case that falls through
# unmarked (-Wimplicit-fallthrough). The two about classes are for C++ only:
# the emulation fixes are C.
add_compile_options(
  -Wall
  -Wextra
  -Wshadow
  $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor>
  $<$<COMPILE_LANGUAGE:CXX>:-Woverloaded-virtual>
  -Wcast-qual
  -Wformat=2
  -Wimplicit-fallthrough)
if(EMAT_WERROR)
  add_compile_options(-Werror)
endif()
