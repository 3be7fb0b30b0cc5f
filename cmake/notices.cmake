# The licences that travel with the game: LICENSE.txt (the game's own) and NOTICES.txt (the
# game's licence, then those of the code that this build puts into the game), made at build time
# in the build folder and installed beside the game (the documentation folder on POSIX systems).
#
# NOTICES.txt is assembled from the licence files that the bundled code's own packages ship: the
# copyright file of the Debian package that provided each static library, runtime or header,
# found with dpkg-query from the very file the build uses; the LICENSE of each npm package of the
# web page; the LICENSE.TXT of LLVM's libc++ as Zig bundles it. What is bundled is read from the
# build itself: the libraries the game links as archives, and the C and C++ runtimes that its
# link options (-static, -static-libstdc++) or its toolchain (MinGW, Zig, emscripten) take in.
#
# Without dpkg-query (a build outside Debian) ZVEZDOLOV_NOTICES is off and neither file is made.
find_program(ZVEZDOLOV_DPKG_QUERY dpkg-query)
if(ZVEZDOLOV_DPKG_QUERY)
  set(notices_default ON)
else()
  set(notices_default OFF)
endif()
option(ZVEZDOLOV_NOTICES "Make LICENSE.txt and NOTICES.txt from the bundled code's licence files"
  ${notices_default})

# The Debian package that installed FILE (its name with :ARCH where dpkg gives one), or FALLBACK
# when none did: a copy outside dpkg's files made from that package (nlohmann/json's headers
# copied for a cross build, utf8proc built from Debian's source of the installed version).
function(_zvezdolov_package_of file fallback out)
  get_filename_component(absolute "${file}" ABSOLUTE)
  get_filename_component(real "${file}" REALPATH)
  set(package "")
  foreach(path IN ITEMS "${absolute}" "${real}")
    execute_process(COMMAND ${ZVEZDOLOV_DPKG_QUERY} -S "${path}"
      OUTPUT_VARIABLE owners ERROR_QUIET RESULT_VARIABLE status)
    if(status EQUAL 0 AND owners MATCHES "^([^ ,]+): ")
      set(package "${CMAKE_MATCH_1}")
      break()
    endif()
  endforeach()
  if(package STREQUAL "")
    set(package "${fallback}")
  endif()
  set(${out} "${package}" PARENT_SCOPE)
endfunction()

# The copyright file of the Debian package that installed FILE (or FALLBACK, as above), and
# where it comes from, for the notice of NAME.
function(_zvezdolov_debian_copyright name file fallback out_source out_file)
  _zvezdolov_package_of("${file}" "${fallback}" package)
  if(package STREQUAL "")
    message(FATAL_ERROR "No Debian package provides ${file}, so the licence of ${name} that it "
      "holds is unknown; without dpkg, configure with -DZVEZDOLOV_NOTICES=OFF")
  endif()
  # One line for each architecture installed (libutf8proc-dev for amd64 and arm64): the first.
  execute_process(COMMAND ${ZVEZDOLOV_DPKG_QUERY} -W -f=\${Version}\n "${package}"
    OUTPUT_VARIABLE version ERROR_QUIET RESULT_VARIABLE status)
  string(REGEX REPLACE "\n.*" "" version "${version}")
  string(REGEX REPLACE ":.*" "" name_only "${package}")
  set(copyright /usr/share/doc/${name_only}/copyright)
  if(NOT status EQUAL 0 OR NOT EXISTS "${copyright}")
    message(FATAL_ERROR "${name}: the Debian package ${package} is not installed with its "
      "${copyright}")
  endif()
  set(${out_source} "Debian package ${name_only} ${version}, ${copyright}" PARENT_SCOPE)
  set(${out_file} "${copyright}" PARENT_SCOPE)
endfunction()

# Adds the notice of NAME, the text of FILE, whose origin SOURCE names.
macro(_zvezdolov_notice name source file)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "${name}: no licence file ${file}")
  endif()
  list(APPEND notice_names "${name}")
  list(APPEND notice_sources "${source}")
  list(APPEND notice_files "${file}")
endmacro()

# Adds the notice of NAME from the Debian package that installed FILE (or FALLBACK).
macro(_zvezdolov_debian_notice name file fallback)
  _zvezdolov_debian_copyright("${name}" "${file}" "${fallback}" debian_source debian_file)
  _zvezdolov_notice("${name}" "${debian_source}" "${debian_file}")
endmacro()

# The file that the C++ compiler would link for NAME (libstdc++.a, libc.a...).
function(_zvezdolov_compiler_file name out)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not say where its ${name} is")
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# Makes LICENSE.txt and NOTICES.txt for the game's target, copies them also into each folder of
# COPY_TO (a site assembled elsewhere), and installs them into DESTINATION when given.
#   zvezdolov_notices([DESTINATION dir] [COPY_TO dir...])
function(zvezdolov_notices)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "DESTINATION" "COPY_TO")
  if(NOT ZVEZDOLOV_NOTICES)
    return()
  endif()
  set(notice_names)
  set(notice_sources)
  set(notice_files)

  # nlohmann/json is headers only: it is in every build.
  get_target_property(json_includes nlohmann_json::nlohmann_json INTERFACE_INCLUDE_DIRECTORIES)
  list(GET json_includes 0 json_include)
  _zvezdolov_debian_notice("nlohmann/json" "${json_include}/nlohmann/json.hpp"
    nlohmann-json3-dev)

  # utf8proc only where it is linked in (cmake/Dependencies.cmake); a shared library is the
  # system's.
  if(ZVEZDOLOV_UTF8PROC_BUNDLED)
    _zvezdolov_debian_notice("utf8proc" "${ZVEZDOLOV_UTF8PROC_BUNDLED}" libutf8proc-dev)
  endif()

  # The runtimes, as the game's link takes them in.
  get_target_property(options zvezdolov LINK_OPTIONS)
  get_directory_property(directory_options DIRECTORY ${PROJECT_SOURCE_DIR} LINK_OPTIONS)
  list(APPEND options ${directory_options})
  if(EMSCRIPTEN)
    # Its C library (musl), libc++, libc++abi, compiler-rt and the JavaScript around the game.
    _zvezdolov_debian_notice("Emscripten's runtime" "${CMAKE_CXX_COMPILER}" "")
  elseif(APPLE)
    # Zig links its own copies of LLVM's libc++ and libc++abi; their sources come with their
    # licences, beside the headers the compiler reads.
    foreach(library IN ITEMS libcxx libcxxabi)
      set(found "")
      foreach(dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
        if(dir MATCHES "/lib/${library}/include$" AND EXISTS "${dir}/../LICENSE.TXT")
          get_filename_component(found "${dir}/../LICENSE.TXT" ABSOLUTE)
        endif()
      endforeach()
      if(NOT found)
        message(FATAL_ERROR "The compiler reads no ${library} that comes with its licence")
      endif()
      string(REPLACE "libcxx" "libc++" title "${library}")
      _zvezdolov_notice("LLVM's ${title}" "as bundled with Zig, lib/${library}/LICENSE.TXT"
        "${found}")
    endforeach()
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND
         ("-static" IN_LIST options OR "-static-libstdc++" IN_LIST options))
    _zvezdolov_compiler_file(libstdc++.a libstdcxx)
    _zvezdolov_debian_notice("GCC's runtime (libstdc++, libgcc)" "${libstdcxx}" "")
    if(MINGW)
      # The start-up code and the helpers of the C runtime, and the threads of std::thread.
      _zvezdolov_compiler_file(libwinpthread.a winpthread)
      _zvezdolov_debian_notice("mingw-w64 runtime and winpthreads" "${winpthread}" "")
    elseif("-static" IN_LIST options)
      _zvezdolov_compiler_file(libc.a libc)
      _zvezdolov_debian_notice("GNU C Library (glibc)" "${libc}" "")
      set(relink ${PROJECT_SOURCE_DIR}/cmake/notices/relink-glibc.txt)
    endif()
  endif()

  if(ZVEZDOLOV_PLATFORM STREQUAL "web")
    # The page's own packages (web/package.json's dependencies, not the tests' devDependencies).
    file(READ ${PROJECT_SOURCE_DIR}/web/package.json manifest)
    string(JSON count LENGTH "${manifest}" dependencies)
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
      string(JSON package MEMBER "${manifest}" dependencies ${index})
      set(dir ${ZVEZDOLOV_NODE_MODULES}/${package})
      file(READ ${dir}/package.json installed)
      string(JSON version GET "${installed}" version)
      _zvezdolov_notice("${package}" "npm package ${package} ${version}, LICENSE" "${dir}/LICENSE")
    endforeach()
  endif()

  set(out ${PROJECT_BINARY_DIR})
  set(list_file ${out}/notices.cmake)
  file(CONFIGURE OUTPUT ${list_file} CONTENT [[
set(VERSION "@PROJECT_VERSION@")
set(NAMES "@notice_names@")
set(SOURCES "@notice_sources@")
set(FILES "@notice_files@")
set(RELINK "@relink@")
]] @ONLY)
  set(outputs ${out}/LICENSE.txt ${out}/NOTICES.txt)
  set(copies)
  foreach(dir IN LISTS arg_COPY_TO)
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${CMAKE_COMMAND} -E copy ${outputs} ${dir}/)
    list(APPEND outputs ${dir}/LICENSE.txt ${dir}/NOTICES.txt)
  endforeach()
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE ${out}/LICENSE.txt
    COMMAND ${CMAKE_COMMAND} -DLIST=${list_file} -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE
            -DOUTPUT=${out}/NOTICES.txt -P ${PROJECT_SOURCE_DIR}/cmake/write_notices.cmake
    ${copies}
    DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE ${list_file} ${notice_files} ${relink}
            ${PROJECT_SOURCE_DIR}/cmake/write_notices.cmake
    COMMENT "Writing the licence and the notices of what the game bundles")
  add_custom_target(zvezdolov_notices ALL DEPENDS ${outputs})
  # Whatever builds the game makes its licences too, as it makes its data.
  add_dependencies(zvezdolov zvezdolov_notices)
  if(arg_DESTINATION)
    install(FILES ${out}/LICENSE.txt ${out}/NOTICES.txt DESTINATION ${arg_DESTINATION})
  endif()
endfunction()
