# Gives the site its version, once the rest of the site is in place:
# - whatever is in the site folder but not among its files (site.cmake), an earlier build's, goes;
# - index.html names each file it loads, the game and the default settings included, with a digest
#   of that file's contents (page.js?v=…). A page of one version then never runs a file of another
#   from a browser's memory or HTTP cache: WebKit, for one, takes a reload's scripts from its
#   memory without asking the service worker.
# - the service worker (web/service-worker.js.in) gets the list of the site's files, the digest of
#   index.html (which names the page's files by theirs, but is asked for by its plain name itself)
#   and a version made of the game's and a digest of all those files (names and contents), so that
#   any change to the site gives a new version.
#   cmake -DSITE=<site folder> -DVERSION=<game's version> "-DFILES=<file>|<file>..."
#     -P service_worker.cmake
# Running it again over its own output changes nothing; over a changed file, only what follows
# from that file.
cmake_policy(SET CMP0057 NEW)  # IN_LIST
if(NOT SITE OR NOT VERSION OR NOT FILES)
  message(FATAL_ERROR "service_worker.cmake: pass -DSITE=<the site folder> -DVERSION=<version> "
    "-DFILES=<the site's files, separated by |>")
endif()
get_filename_component(SITE ${SITE} ABSOLUTE)
set(WORKER service-worker.js)
set(PAGE index.html)

string(REPLACE "|" ";" files "${FILES}")
list(SORT files)
foreach(file IN LISTS files)
  if(NOT EXISTS ${SITE}/${file})
    message(FATAL_ERROR "The site has no ${file}")
  endif()
endforeach()
file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
foreach(file IN LISTS found)
  if(NOT file STREQUAL WORKER AND NOT file IN_LIST files)
    file(REMOVE ${SITE}/${file})
  endif()
endforeach()
file(GLOB_RECURSE folders LIST_DIRECTORIES true RELATIVE ${SITE} ${SITE}/*)
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY ${SITE}/${folder})
    file(GLOB left ${SITE}/${folder}/*)
    if(NOT left)
      file(REMOVE_RECURSE ${SITE}/${folder})
    endif()
  endif()
endforeach()

# The page's links: each file that the page loads (a script, the style sheet, the game, the
# default settings, an image) is asked for by its contents' digest, in src, href or a data-
# attribute (start.js reads the game's and the settings' there). The documents it only links to
# (readme.txt, NOTICES.txt) and the manifest, which the browser fetches anew by itself, keep their
# plain names.
file(READ ${SITE}/${PAGE} page)
set(was "${page}")
set(named_files)
foreach(file IN LISTS files)
  if(NOT file MATCHES "\\.(js|mjs|css|wasm|json|svg|png)$")
    continue()
  endif()
  file(SHA256 ${SITE}/${file} digest)
  string(SUBSTRING ${digest} 0 12 digest)
  set(named "${file}?v=${digest}")
  string(REGEX REPLACE "([][.+*?^$()|\\\\])" "\\\\\\1" pattern "${file}")
  string(REGEX REPLACE "(href|src|data-[a-z]+)=\"${pattern}(\\?v=[0-9a-f]+)?\"" "\\1=\"${named}\""
    page "${page}")
  string(FIND "${page}" "=\"${named}\"" at)
  if(NOT at EQUAL -1)
    list(APPEND named_files ${file})
    set(address_${file} "${named}")
  endif()
endforeach()
if(NOT page STREQUAL was)
  file(WRITE ${SITE}/${PAGE} "${page}")
endif()

# The worker, over every file as it now is.
set(listing "")
set(quoted "")
foreach(file IN LISTS files)
  file(SHA256 ${SITE}/${file} digest)
  string(APPEND listing "${digest}  ${file}\n")
  if(file IN_LIST named_files)
    list(APPEND quoted "'${address_${file}}'")
  else()
    list(APPEND quoted "'${file}'")
  endif()
endforeach()
string(SHA256 digest "${listing}")
string(SUBSTRING ${digest} 0 16 digest)

set(VERSION "${VERSION}-${digest}")
list(JOIN quoted ", " FILES)
file(SHA256 ${SITE}/${PAGE} PAGE_DIGEST)
string(SUBSTRING ${PAGE_DIGEST} 0 12 PAGE_DIGEST)
# Served without its comments and indentation, which are for the reader of the sources: every
# byte of it comes again with each check for a new version.
file(READ ${CMAKE_CURRENT_LIST_DIR}/service-worker.js.in worker)
string(REGEX REPLACE "/\\*\\*([^*]|\\*+[^*/])*\\*+/" "" worker "${worker}")
string(REGEX REPLACE "(^|\n) *//[^\n]*" "" worker "${worker}")
string(REGEX REPLACE "  // [^\n]*" "" worker "${worker}")
string(REGEX REPLACE "\n[ \n]+" "\n" worker "${worker}")
string(REGEX REPLACE "^\n" "" worker "${worker}")
string(CONFIGURE "${worker}" worker @ONLY)
# Only a change rewrites it: the browser compares the worker byte for byte.
set(written "")
if(EXISTS ${SITE}/${WORKER})
  file(READ ${SITE}/${WORKER} written)
endif()
if(NOT written STREQUAL worker)
  file(WRITE ${SITE}/${WORKER} "${worker}")
endif()
