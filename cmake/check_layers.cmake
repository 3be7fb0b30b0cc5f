# Fails when a file of the game includes a header of a layer above its own, or reaches another
# folder with "..": each layer may use only the layers below it.
#   cmake -DROOT=<source_code> -P check_layers.cmake
# The layers, from the bottom; a file belongs to the first whose pattern matches its path:
set(LAYERS
  "platform=^lib/platform/"
  "output=^(color_class[._]|lib/output/)"
  "lib=^lib/"
  "scense=^scense/"
  "entry=.")

function(layer_of path out_rank out_name)
  set(rank 0)
  foreach(layer IN LISTS LAYERS)
    string(FIND "${layer}" "=" at)
    string(SUBSTRING "${layer}" 0 ${at} name)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${layer}" ${at} -1 pattern)
    if(path MATCHES "${pattern}")
      set(${out_rank} ${rank} PARENT_SCOPE)
      set(${out_name} ${name} PARENT_SCOPE)
      return()
    endif()
    math(EXPR rank "${rank} + 1")
  endforeach()
endfunction()

if(NOT ROOT)
  message(FATAL_ERROR "check_layers.cmake: pass -DROOT=<the source_code folder>")
endif()
file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/*.cpp" "${ROOT}/*.hpp")
set(faults "")
foreach(file IN LISTS files)
  layer_of("${file}" rank name)
  get_filename_component(dir "${file}" DIRECTORY)
  file(STRINGS "${ROOT}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" included
      "${line}")
    if(included MATCHES "(^|/)\\.\\.(/|$)")
      string(APPEND faults "\n  ${file}: \"${included}\": include from the source root instead")
      continue()
    endif()
    # A header of the game, looked for as the compiler does: in the including file's folder
    # first, then from the source root, which every layer has on its include path.
    if(dir AND EXISTS "${ROOT}/${dir}/${included}")
      set(target "${dir}/${included}")
    elseif(EXISTS "${ROOT}/${included}")
      set(target "${included}")
    else()
      continue()  # not the game's own: the tests' support or a library
    endif()
    layer_of("${target}" target_rank target_name)
    if(target_rank GREATER rank)
      string(APPEND faults
        "\n  ${file} (${name}) includes ${target}, which belongs to the ${target_name} layer above it")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "Includes that run against the layers:${faults}")
endif()
