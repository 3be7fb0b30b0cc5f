# Two builds of one commit give the same bytes wherever the clone and the build folder lie: paths
# into them (__FILE__, debug information) are written relative to them. GCC (Linux, mingw-w64) and
# clang (emscripten, Zig) read the flag alike. The build folder comes last because it often lies
# inside the clone, and the longer of two matching prefixes must win: GCC tries the last given
# first, clang 14 to 16 the one that sorts last.
add_compile_options(
  "-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=" "-ffile-prefix-map=${PROJECT_BINARY_DIR}/=")

if(APPLE)
  # A Mach-O linker lists every object file that has debug information by its absolute path (the
  # debug map), and the executable's UUID, which the arm64 signature covers too, is a hash of it
  # all: stripping later leaves them as they were. Zig's clang writes debug information unless
  # told otherwise, so a release links without the map.
  add_link_options("$<$<CONFIG:Release,MinSizeRel>:-Wl,-S>")
endif()

# The Windows linker writes SOURCE_DATE_EPOCH into the executable's header. A build folder reused
# for a later commit would keep the earlier commit's time where no object changed, so the game
# relinks whenever the time does: the stamp below is rewritten only then.
set(ZVEZDOLOV_SOURCE_DATE_STAMP ${PROJECT_BINARY_DIR}/source_date_epoch.txt)
file(CONFIGURE OUTPUT ${ZVEZDOLOV_SOURCE_DATE_STAMP} CONTENT "$ENV{SOURCE_DATE_EPOCH}\n")
