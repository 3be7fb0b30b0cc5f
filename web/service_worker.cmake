# Writes the site's service worker from web/service-worker.js.in: the list of the site's files,
# and a version made of the game's and a digest of those files (names and contents), so that any
# change to the site gives a new version. Run when the rest of the site is in place:
#   cmake -DSITE=<site folder> -DVERSION=<game's version> -P service_worker.cmake
if(NOT SITE OR NOT VERSION)
  message(FATAL_ERROR "service_worker.cmake: pass -DSITE=<the site folder> -DVERSION=<version>")
endif()
set(WORKER service-worker.js)

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files ${WORKER})
list(SORT files)
set(listing "")
set(quoted "")
foreach(file IN LISTS files)
  file(SHA256 ${SITE}/${file} digest)
  string(APPEND listing "${digest}  ${file}\n")
  list(APPEND quoted "'${file}'")
endforeach()
string(SHA256 digest "${listing}")
string(SUBSTRING ${digest} 0 16 digest)

set(VERSION "${VERSION}-${digest}")
list(JOIN quoted ", " FILES)
# Only a change rewrites it: the browser compares the worker byte for byte.
configure_file(${CMAKE_CURRENT_LIST_DIR}/service-worker.js.in ${SITE}/${WORKER} @ONLY)
