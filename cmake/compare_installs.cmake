# Fails unless the folders FIRST and SECOND hold the same files with the same bytes, apart from
# EXCEPT (a path in them): what two builds for two processors install beside their games.
#   cmake -DFIRST=... -DSECOND=... -DEXCEPT=zvezdolov -P compare_installs.cmake
foreach(side IN ITEMS FIRST SECOND)
  file(GLOB_RECURSE files_${side} LIST_DIRECTORIES false RELATIVE ${${side}} ${${side}}/*)
  list(REMOVE_ITEM files_${side} ${EXCEPT})
  list(SORT files_${side})
endforeach()
if(NOT files_FIRST STREQUAL files_SECOND)
  message(FATAL_ERROR "${FIRST} holds\n  ${files_FIRST}\n${SECOND} holds\n  ${files_SECOND}")
endif()
foreach(file IN LISTS files_FIRST)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${FIRST}/${file} ${SECOND}/${file}
    RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "${file} differs between ${FIRST} and ${SECOND}")
  endif()
endforeach()
