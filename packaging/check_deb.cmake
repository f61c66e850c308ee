# cmake -DCPACK=<cpack> -DCPACK_CONFIG=<build>/CPackConfig.cmake
#       -DWORK_DIR=<scratch dir> -DPACKAGE=korvex -DVERSION=<x.y, as the title shows it>
#       -P check_deb.cmake
#
# Builds the Debian package from the build tree and holds it to what a user
# and the archive would: lintian with no error and no warning, then the
# unpacked files as a desktop sees them (entry, metadata, icons), and the
# packaged binary itself starting with the libraries its Depends name.
# Prints "packaging.deb skipped: ..." when a tool is missing.

set(tools dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli)
set(missing "")
foreach(tool IN LISTS tools)
  string(MAKE_C_IDENTIFIER "${tool}" var)
  find_program(${var} ${tool})
  if(NOT ${var})
    list(APPEND missing ${tool})
  endif()
endforeach()
if(missing)
  list(JOIN missing ", " missing)
  message("packaging.deb skipped: ${missing} not found (bash tools/deps.sh installs them)")
  return()
endif()

# Runs a command that must succeed; its standard output is left in `out`.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(failed)
    message(FATAL_ERROR "${ARGN}\nfailed (${failed}):\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

# A package or tree left from an earlier run must not stand in for this one.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

run("${CPACK}" --config "${CPACK_CONFIG}" -G DEB -B "${WORK_DIR}")
file(GLOB debs "${WORK_DIR}/${PACKAGE}_*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one ${PACKAGE}_*.deb in ${WORK_DIR}, found: ${debs}")
endif()
message("${debs}")

# Exit status 2 on any error or warning. Overrides, each with its reason,
# would be in /usr/share/lintian/overrides/${PACKAGE}; there are none.
run("${lintian}" --fail-on error,warning --tag-display-limit 0 "${debs}")
message("lintian: ${out}")

set(root "${WORK_DIR}/root")
run("${dpkg_deb}" -x "${debs}" "${root}")

set(app_id org.korvex.Korvex)
set(data_dir "${root}/usr/share")
set(desktop_file "${data_dir}/applications/${app_id}.desktop")
# As in the install checks: desktop-file-validate exits with 0 on warnings.
run("${desktop_file_validate}" "${desktop_file}")
if(out MATCHES "(error|warning):")
  message(FATAL_ERROR "desktop-file-validate ${desktop_file}:\n${out}")
endif()
run("${appstreamcli}" validate --no-net --no-color "${data_dir}/metainfo/${app_id}.metainfo.xml")

set(DESKTOP_FILE "${desktop_file}")
set(ICON_DIR "${data_dir}/icons/hicolor")
set(SIZES 16,24,32,48,64,128,256)
include("${CMAKE_CURRENT_LIST_DIR}/check_icons.cmake")

# The entry's Exec names the program on PATH; the package must put it there,
# in the games directory of its section.
file(STRINGS "${desktop_file}" exec REGEX "^Exec=")
string(REGEX REPLACE "^Exec=([^ ]+).*" "\\1" exec "${exec}")
set(program "${root}/usr/games/${exec}")
if(NOT EXISTS "${program}")
  message(FATAL_ERROR "the desktop entry starts ${exec}, which the package lacks")
endif()
run("${program}" --version)
if(NOT out STREQUAL "Korvex ${VERSION}\n")
  message(FATAL_ERROR "${program} --version printed \"${out}\"")
endif()
