# A cross build for Windows runs its tests under wine: ctest, and the test
# discovery at build time, start every test executable through the emulator
# set here, a script generated into the build tree (cmake/wine-run.sh.in).
# Included after Qt is found, before any target is made (targets take the
# emulator when they are made).
if(CMAKE_CROSSCOMPILING_EMULATOR)
  return()
endif()

# Debian puts wine64 in wine's own library folder, not on PATH.
find_program(KORVEX_WINE NAMES wine64 wine PATHS /usr/lib/wine /usr/lib64/wine)
if(NOT KORVEX_WINE)
  message(WARNING "wine64 not found: the Windows tests can't run here "
    "(tools/windows.sh installs it)")
  return()
endif()
# The server of the same wine, which the emulator starts itself (wine-run.sh.in).
get_filename_component(korvex_wine_dir "${KORVEX_WINE}" DIRECTORY)
find_program(KORVEX_WINESERVER NAMES wineserver HINTS "${korvex_wine_dir}" PATHS /usr/lib/wine /usr/lib64/wine)
if(NOT KORVEX_WINESERVER)
  message(WARNING "wineserver not found beside ${KORVEX_WINE}: the Windows tests can't run here")
  return()
endif()

# The DLLs the programs load: Qt's, from the cross-built Qt, and the MinGW
# runtime's (cmake/mingw-runtime.cmake, included before this file).
set(korvex_wine_dirs "")
if(TARGET Qt6::Core)
  get_target_property(qt_core Qt6::Core IMPORTED_LOCATION_RELEASE)
  get_filename_component(qt_bin "${qt_core}" DIRECTORY)
  list(APPEND korvex_wine_dirs "${qt_bin}")
endif()
foreach(dll IN LISTS KORVEX_MINGW_RUNTIME_DLLS)
  get_filename_component(dir "${dll}" DIRECTORY)
  list(APPEND korvex_wine_dirs "${dir}")
endforeach()
list(REMOVE_DUPLICATES korvex_wine_dirs)
# WINEPATH takes Windows paths: wine maps the Unix root to drive Z:.
set(KORVEX_WINE_PATH "")
foreach(dir IN LISTS korvex_wine_dirs)
  string(REPLACE "/" "\\" dir "Z:${dir}")
  string(APPEND KORVEX_WINE_PATH "${dir};")
endforeach()

set(KORVEX_WINE_PREFIX "${PROJECT_BINARY_DIR}/wine")
configure_file("${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in" "${PROJECT_BINARY_DIR}/wine-run.sh"
  @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${PROJECT_BINARY_DIR}/wine-run.sh")
