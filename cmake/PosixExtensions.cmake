# Finds which of the POSIX extensions in lib/platform/posix/posix_extensions.cpp this system has, and
# hands the answers to a target as ZVEZDOLOV_HAVE_* (0 or 1). With ZVEZDOLOV_POSIX_ONLY
# every answer is no, so a Linux build runs the code that systems without them run.
include(CheckCXXSymbolExists)

function(zvezdolov_posix_extensions target)
  # The name handed over, the symbol, and the headers that declare it (joined by "+").
  set(checks
    ZVEZDOLOV_HAVE_PR_SET_TIMERSLACK PR_SET_TIMERSLACK "sys/prctl.h"
    ZVEZDOLOV_HAVE_NSGETEXECUTABLEPATH _NSGetExecutablePath "mach-o/dyld.h"
    ZVEZDOLOV_HAVE_KERN_PROC_PATHNAME KERN_PROC_PATHNAME "sys/types.h+sys/sysctl.h"
    ZVEZDOLOV_HAVE_F_FULLFSYNC F_FULLFSYNC "fcntl.h"
    ZVEZDOLOV_HAVE_RENAMEAT2 renameat2 "stdio.h+fcntl.h")
  while(checks)
    list(POP_FRONT checks variable symbol headers)
    string(REPLACE "+" ";" headers "${headers}")
    set(found 0)
    if(NOT ZVEZDOLOV_POSIX_ONLY)
      check_cxx_symbol_exists(${symbol} "${headers}" ${variable})
      if(${variable})
        set(found 1)
      endif()
    endif()
    target_compile_definitions(${target} PRIVATE ${variable}=${found})
  endwhile()
  # /proc/self/exe is a file, not a symbol: Linux has it whenever /proc is mounted.
  set(proc 0)
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT ZVEZDOLOV_POSIX_ONLY)
    set(proc 1)
  endif()
  target_compile_definitions(${target} PRIVATE ZVEZDOLOV_HAVE_PROC_SELF_EXE=${proc})
endfunction()
