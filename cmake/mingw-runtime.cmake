# The MinGW runtime DLLs that every program of a MinGW build loads (the C++
# library, the unwinder, the posix threads Qt needs), found in the
# compiler's own folders: KORVEX_MINGW_RUNTIME_DLLS, full paths.
set(KORVEX_MINGW_RUNTIME_DLLS "")
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  # The compiler echoes the bare name for a file it does not have.
  if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} has no ${dll}")
  endif()
  get_filename_component(found "${found}" REALPATH)
  list(APPEND KORVEX_MINGW_RUNTIME_DLLS "${found}")
endforeach()
