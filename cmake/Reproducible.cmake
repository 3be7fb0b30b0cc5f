# Two builds of one commit give the same bytes wherever the clone and the build folder lie: paths
# into them (__FILE__, debug information) are written relative to them. GCC (Linux, mingw-w64) and
# clang (emscripten, Zig) read the flag alike. The build folder comes last because it often lies
# inside the clone, and the longer of two matching prefixes must win: GCC tries the last given
# first, clang 14 to 16 the one that sorts last.
add_compile_options(
  "-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=" "-ffile-prefix-map=${PROJECT_BINARY_DIR}/=")
