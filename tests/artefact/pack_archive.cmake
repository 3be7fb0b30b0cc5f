# Makes the build's archive with CPack, as its package step would, into DIR/pack, and unpacks it
# into DIR/unpacked, for the tests that check it (the Windows installer, made beside it, is left
# packed for theirs).
#   cmake -DBUILD=... -DDIR=... -DARCHIVE=zvezdolov-1.0.0-linux-x86_64.tar.gz -P pack_archive.cmake
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR}/unpacked)
execute_process(COMMAND cpack --config ${BUILD}/CPackConfig.cmake -B ${DIR}/pack
  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT EXISTS ${DIR}/pack/${ARCHIVE})
  message(FATAL_ERROR "cpack made no ${ARCHIVE} (status ${status}):\n${output}")
endif()
file(ARCHIVE_EXTRACT INPUT ${DIR}/pack/${ARCHIVE} DESTINATION ${DIR}/unpacked)
message(STATUS "${ARCHIVE}, unpacked in ${DIR}/unpacked")
