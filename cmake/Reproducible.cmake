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

# The one time that any artefact holds (the Windows executable's header, every member of an
# archive) is SOURCE_DATE_EPOCH: taken from the environment when set (dpkg-buildpackage sets the
# date of debian/changelog's entry), else the time of the last commit, else, in sources exported
# without git, the time the export gives every file.
if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ZVEZDOLOV_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
    OUTPUT_VARIABLE ZVEZDOLOV_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0 OR NOT ZVEZDOLOV_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    file(TIMESTAMP ${PROJECT_SOURCE_DIR}/CMakeLists.txt ZVEZDOLOV_SOURCE_DATE_EPOCH "%s" UTC)
  endif()
endif()

# Linkers read it from their environment (Debian's mingw-w64 linker writes it into the header),
# as do the tools that the emscripten and Zig links run; the toolchains add what else their links
# need (ZVEZDOLOV_LINK_ENVIRONMENT).
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env
  SOURCE_DATE_EPOCH=${ZVEZDOLOV_SOURCE_DATE_EPOCH} ${ZVEZDOLOV_LINK_ENVIRONMENT})
# Installs take it too: strip writes it into a Windows executable's header, as the linker did,
# when CPack strips the archive's copy.
install(CODE "set(ENV{SOURCE_DATE_EPOCH} ${ZVEZDOLOV_SOURCE_DATE_EPOCH})")
# A build folder reused for a later commit would keep the earlier commit's time where no object
# changed, so the game relinks whenever the time does: the stamp below is rewritten only then.
set(ZVEZDOLOV_SOURCE_DATE_STAMP ${PROJECT_BINARY_DIR}/source_date_epoch.txt)
file(CONFIGURE OUTPUT ${ZVEZDOLOV_SOURCE_DATE_STAMP} CONTENT "${ZVEZDOLOV_SOURCE_DATE_EPOCH}\n")
