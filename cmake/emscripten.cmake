# Builds for the browser with Debian's emscripten (package emscripten), as emcmake would.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# emscripten's JavaScript tools run on the machine's node, which finds Debian's acorn (package
# node-acorn) only when told where Debian keeps its node modules; the links run them.
set(ZVEZDOLOV_LINK_ENVIRONMENT NODE_PATH=/usr/share/nodejs)

# Libraries built for the browser are looked for only under CMAKE_FIND_ROOT_PATH.
include(${CMAKE_CURRENT_LIST_DIR}/cross-find-root.cmake)
