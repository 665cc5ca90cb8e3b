# Strict warnings for our own targets; third-party headers come in as system includes.
function(vexaplot_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Werror)
  if(ARGN)
    target_compile_options(${target} PRIVATE ${ARGN})
  endif()
endfunction()
