# Checks the web site in SITE, as the build assembled it or as ARCHIVE (when given) unpacked it:
# it holds exactly FILES (web/site.cmake's list, with commas) and the service worker that keeps
# them, and the page's footer links to the licences. An archive holds the site in one folder named
# as the archive.
#   cmake -DSITE=... -DFILES=index.html,page.js,... [-DARCHIVE=...] -P check_site.cmake
string(REPLACE "," ";" FILES "${FILES}")
list(APPEND FILES service-worker.js)
list(SORT FILES)
file(GLOB_RECURSE found RELATIVE ${SITE} ${SITE}/*)
list(SORT found)
if(NOT found STREQUAL FILES)
  message(FATAL_ERROR "the site ${SITE} holds\n  ${found}\nnot\n  ${FILES}")
endif()
file(READ ${SITE}/index.html page)
string(FIND "${page}" "<a href=\"NOTICES.txt\"" found)
if(found EQUAL -1)
  message(FATAL_ERROR "${SITE}/index.html does not link to NOTICES.txt")
endif()
if(ARCHIVE)
  get_filename_component(folder ${ARCHIVE} NAME_WLE)
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${ARCHIVE} OUTPUT_VARIABLE listing)
  string(REGEX MATCHALL "[^\n]+" members "${listing}")
  foreach(member IN LISTS members)
    if(NOT member MATCHES "^${folder}(/|$)")
      message(FATAL_ERROR "${ARCHIVE} holds ${member}, outside the one folder ${folder}")
    endif()
  endforeach()
endif()
message(STATUS "the site in ${SITE}: ${FILES}")
