# cmake -DSOURCE=<korvex source dir> -DBINARY=<scratch dir> -DCXX=<compiler>
#       [-DQT_DIR=<Qt6_DIR>] -P run.cmake
#
# Configures, builds and runs the host project in embed/ from an empty build
# tree, then installs it: Korvex's install rules must stay out of a parent's
# install tree, as its tests and benchmarks stay out of the parent's build.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed)
  if(failed)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "failed (${failed}): ${command}")
  endif()
endfunction()

file(REMOVE_RECURSE "${BINARY}")
# No optimisation: what is checked here is how the trees fit together, and
# an optimised build of both libraries again took three minutes of the run.
set(options -DCMAKE_BUILD_TYPE= "-DCMAKE_CXX_COMPILER=${CXX}"
            "-DKORVEX_SOURCE_DIR=${SOURCE}")
if(QT_DIR)
  list(APPEND options "-DQt6_DIR=${QT_DIR}")
endif()
run(${CMAKE_COMMAND} -S "${CMAKE_CURRENT_LIST_DIR}" -B "${BINARY}" ${options})

file(STRINGS "${BINARY}/CMakeCache.txt" cache REGEX "^KORVEX_(BUILD_TESTS|BUILD_BENCH|INSTALL):")
foreach(entry IN LISTS cache)
  if(NOT entry MATCHES ":BOOL=OFF$")
    message(FATAL_ERROR "a parent project gets ${entry}")
  endif()
endforeach()

run(${CMAKE_COMMAND} --build "${BINARY}" --parallel 2)
set(ENV{QT_QPA_PLATFORM} offscreen)
run("${BINARY}/korvex_host")

run(${CMAKE_COMMAND} --install "${BINARY}" --prefix "${BINARY}/installed")
file(GLOB_RECURSE installed "${BINARY}/installed/*")
if(installed)
  message(FATAL_ERROR "installing the parent installed Korvex's files: ${installed}")
endif()
file(REMOVE_RECURSE "${BINARY}")
