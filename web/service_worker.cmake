# Gives the site its version, once the rest of the site is in place:
# - index.html names each script and style sheet it loads with a digest of that file's contents
#   (page.js?v=…), in its links and, for the modules' own imports, in an import map. A page of one
#   version then never runs a file of another from a browser's memory or HTTP cache: WebKit, for
#   one, takes a reload's scripts from its memory without asking the service worker.
# - the service worker (web/service-worker.js.in) gets the list of the site's files and a version
#   made of the game's and a digest of all those files (names and contents), so that any change to
#   the site gives a new version.
#   cmake -DSITE=<site folder> -DVERSION=<game's version> -P service_worker.cmake
# Running it again over its own output changes nothing; over a changed file, only what follows
# from that file.
if(NOT SITE OR NOT VERSION)
  message(FATAL_ERROR "service_worker.cmake: pass -DSITE=<the site folder> -DVERSION=<version>")
endif()
get_filename_component(SITE ${SITE} ABSOLUTE)
set(WORKER service-worker.js)
set(PAGE index.html)

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files ${WORKER})
list(SORT files)

# The page's links and import map.
file(READ ${SITE}/${PAGE} page)
set(was "${page}")
set(imports "")
foreach(file IN LISTS files)
  if(NOT file MATCHES "\\.(js|mjs|css)$")
    continue()
  endif()
  file(SHA256 ${SITE}/${file} digest)
  string(SUBSTRING ${digest} 0 12 digest)
  set(named "${file}?v=${digest}")
  string(REGEX REPLACE "([][.+*?^$()|\\\\])" "\\\\\\1" pattern "${file}")
  string(REGEX REPLACE "(href|src)=\"${pattern}(\\?v=[0-9a-f]+)?\"" "\\1=\"${named}\"" page
    "${page}")
  if(file MATCHES "js$")
    list(APPEND imports "\"./${file}\": \"./${named}\"")
  endif()
endforeach()
list(JOIN imports ",\n    " imports)
string(REGEX REPLACE "<script type=\"importmap\">[^<]*</script>"
  "<script type=\"importmap\">{ \"imports\": {\n    ${imports}\n  } }</script>" page "${page}")
if(NOT page STREQUAL was)
  file(WRITE ${SITE}/${PAGE} "${page}")
endif()

# The worker, over every file as it now is.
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
