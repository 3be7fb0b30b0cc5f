# Run by CPack after it has made an archive (CPACK_POST_BUILD_SCRIPTS): packs the staged folder
# again, so that the archive holds nothing of the machine or the moment. The members are sorted by
# name, dated CPACK_ZVEZDOLOV_SOURCE_DATE_EPOCH, owned by root, with modes that only the
# executable bit varies; gzip keeps no file name or time, zip no owners or extra times, and zip's
# times, local by the format, are taken in UTC.
set(epoch ${CPACK_ZVEZDOLOV_SOURCE_DATE_EPOCH})
set(name ${CPACK_PACKAGE_FILE_NAME})
foreach(archive IN LISTS CPACK_PACKAGE_FILES)
  if(archive MATCHES "\\.exe$")
    # The Windows installer keeps no time or owner of the files (cmake/Installer.cmake).
    continue()
  endif()
  get_filename_component(outdir ${archive} DIRECTORY)
  set(staging ${CPACK_TOPLEVEL_DIRECTORY}/reproducible)
  file(REMOVE_RECURSE ${staging})
  file(MAKE_DIRECTORY ${staging})
  file(ARCHIVE_EXTRACT INPUT ${archive} DESTINATION ${staging})
  if(NOT IS_DIRECTORY ${staging}/${name})
    message(FATAL_ERROR "${archive} holds no folder ${name}")
  endif()
  execute_process(COMMAND chmod -R u=rwX,go=rX ${staging}/${name} COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND find ${staging}/${name} -exec touch -h -d @${epoch} {} +
    COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${archive})
  if(archive MATCHES "\\.tar\\.gz$")
    execute_process(
      COMMAND tar --sort=name --format=gnu --owner=0 --group=0 --numeric-owner -cf - ${name}
      COMMAND gzip -9n
      WORKING_DIRECTORY ${staging} OUTPUT_FILE ${archive} COMMAND_ERROR_IS_FATAL ANY)
  elseif(archive MATCHES "\\.zip$")
    execute_process(COMMAND find ${name} COMMAND env LC_ALL=C sort
      COMMAND env TZ=UTC0 zip -qX9 ${archive} -@
      WORKING_DIRECTORY ${staging} COMMAND_ERROR_IS_FATAL ANY)
  else()
    message(FATAL_ERROR "reproducible_archive.cmake: no such kind of archive: ${archive}")
  endif()
  file(REMOVE_RECURSE ${staging})
endforeach()
