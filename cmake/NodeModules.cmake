# The page's npm packages and the tests' (web/package-lock.json), fetched into the build folder,
# never anywhere global, again whenever the lockfile changes; npm keeps its cache where
# npm_config_cache says (the web preset: outside the clone). ZVEZDOLOV_NODE_MODULES is their
# folder.
find_program(ZVEZDOLOV_NPM npm REQUIRED)
set(npm_dir ${PROJECT_BINARY_DIR}/npm)
set(ZVEZDOLOV_NODE_MODULES ${npm_dir}/node_modules)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/web/package.json ${PROJECT_SOURCE_DIR}/web/package-lock.json)
file(READ ${PROJECT_SOURCE_DIR}/web/package-lock.json wanted)
set(installed "")
if(EXISTS ${npm_dir}/package-lock.json AND EXISTS ${ZVEZDOLOV_NODE_MODULES})
  file(READ ${npm_dir}/package-lock.json installed)
endif()
if(NOT installed STREQUAL wanted)
  message(STATUS "Installing the page's npm packages into ${npm_dir}")
  file(REMOVE_RECURSE ${npm_dir})
  file(MAKE_DIRECTORY ${npm_dir})
  file(COPY ${PROJECT_SOURCE_DIR}/web/package.json ${PROJECT_SOURCE_DIR}/web/package-lock.json
    DESTINATION ${npm_dir})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env npm_config_update_notifier=false
      ${ZVEZDOLOV_NPM} ci --no-audit --no-fund
    WORKING_DIRECTORY ${npm_dir} OUTPUT_VARIABLE output ERROR_VARIABLE output
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    file(REMOVE ${npm_dir}/package-lock.json)
    message(FATAL_ERROR "npm ci failed:\n${output}")
  endif()
endif()

