# Checks the web site in SITE, as the build assembled it or as ARCHIVE (when given) unpacked it:
# the page, the game, the terminal, the data, what a home screen and the offline worker need,
# and the licences, which the page's footer links to. An archive holds the site in one folder
# named as the archive.
#   cmake -DSITE=... [-DARCHIVE=...] -P check_site.cmake
foreach(file IN ITEMS index.html zvezdolov.js zvezdolov.wasm settings.json readme.txt
    xterm/xterm.mjs manifest.webmanifest service-worker.js icons/icon-512.png LICENSE.txt
    NOTICES.txt)
  if(NOT EXISTS ${SITE}/${file})
    message(FATAL_ERROR "the site ${SITE} has no ${file}")
  endif()
endforeach()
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
message(STATUS "the site in ${SITE}: page, game, terminal, data, worker, icons, licences")
