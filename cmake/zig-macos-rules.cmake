# Read after CMake's platform files (CMAKE_USER_MAKE_RULES_OVERRIDE in zig-macos.cmake). CMake
# detects the compiler's ABI with "-v -Wl,-v"; Zig's linker refuses "-v", the detection fails
# and leaves CMAKE_SIZEOF_VOID_P unset. The compiler's own -v is enough.
foreach(lang C CXX)
  set(CMAKE_${lang}_VERBOSE_FLAG "-v")
endforeach()
