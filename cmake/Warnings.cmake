# One place for the warning level, applied to every target of the project.
add_compile_options(-Wall -Wextra)
if(EMAT_WERROR)
  add_compile_options(-Werror)
endif()
