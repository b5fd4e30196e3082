# The hardening a distribution gives its programs, for every build that is
# optimised (not Debug) and carries no sanitizer or fuzzer of its own: the
# checked string and memory functions, stack guards, a read-only relocation
# table bound at start-up, and position-independent executables. A packager
# whose own flags already do this may turn it off.
option(CORVANE_HARDENING "Build with the Debian hardening flags (FORTIFY, stack protector, RELRO, BIND_NOW, PIE)" ON)
if(CORVANE_HARDENING AND NOT CORVANE_SANITIZE AND NOT CORVANE_FUZZ)
  set(optimised $<NOT:$<CONFIG:Debug>>)
  # -U first: a FORTIFY level from the packager's flags is replaced, not redefined.
  add_compile_options($<${optimised}:-U_FORTIFY_SOURCE> $<${optimised}:-D_FORTIFY_SOURCE=2>
                      $<${optimised}:-fstack-protector-strong>)
  add_link_options($<${optimised}:LINKER:-z,relro,-z,now>)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported()
endif()
