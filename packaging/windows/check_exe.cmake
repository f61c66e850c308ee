# cmake -DEXE=korvex.exe -DVERSION=<project version> -DICON=<the .ico compiled in>
#       -DWRESTOOL=<wrestool> -DOBJDUMP=<the target's objdump> [-DCONSOLE=ON] -P check_exe.cmake
#
# Reads the built program as Windows will: its version block must carry the
# project's version in the numbers Explorer shows and in the strings, its
# icon must be the program's, and it must be a GUI program, which Windows
# starts without a console window (with CONSOLE, a console program, whose
# output and exit status reach the console and scripts that start it).
foreach(tool WRESTOOL OBJDUMP)
  if(NOT EXISTS "${${tool}}")
    message(FATAL_ERROR "${tool} not found (tools/windows.sh installs icoutils and the MinGW binutils)")
  endif()
endforeach()
set(work "${EXE}.check")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")

# extract WHAT FILE ARGUMENTS...: wrestool's extraction to FILE.
function(extract what file)
  execute_process(COMMAND "${WRESTOOL}" -x ${ARGN} "${EXE}"
    RESULT_VARIABLE failed OUTPUT_FILE "${file}" ERROR_VARIABLE err)
  if(failed OR NOT EXISTS "${file}")
    message(FATAL_ERROR "wrestool could not extract ${what} from ${EXE}: ${err}")
  endif()
endfunction()

# The version block, raw (resource type 16).
extract("the version block" "${work}/version.bin" --raw --type=16)
file(READ "${work}/version.bin" block HEX)
string(LENGTH "${block}" length)
if(length EQUAL 0)
  message(FATAL_ERROR "${EXE} has no version block")
endif()

# VS_FIXEDFILEINFO begins with the signature 0xFEEF04BD, then the structure
# version, then the file and product versions as two 32-bit halves each,
# little-endian: major.minor in the first, patch.tweak in the second.
string(FIND "${block}" "bd04effe" at)
if(at LESS 0)
  message(FATAL_ERROR "no fixed file information in the version block")
endif()
function(word_at hex_offset out)
  string(SUBSTRING "${block}" ${hex_offset} 4 le)
  string(SUBSTRING "${le}" 2 2 high)
  string(SUBSTRING "${le}" 0 2 low)
  math(EXPR value "0x${high}${low}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()
foreach(which file product)
  if(which STREQUAL "file")
    math(EXPR base "${at} + 16")
  else()
    math(EXPR base "${at} + 32")
  endif()
  # Each 32-bit half is little-endian: its high word (major, patch) second.
  math(EXPR o_major "${base} + 4")
  math(EXPR o_minor "${base}")
  math(EXPR o_patch "${base} + 12")
  math(EXPR o_tweak "${base} + 8")
  set(parts "")
  foreach(part major minor patch tweak)
    word_at(${o_${part}} value)
    list(APPEND parts ${value})
  endforeach()
  list(JOIN parts "." numbers)
  if(NOT numbers STREQUAL VERSION)
    message(FATAL_ERROR "the ${which} version in the numbers is ${numbers}, the project's ${VERSION}")
  endif()
endforeach()

# The strings are UTF-16LE, each value after its key, its terminator and
# padding to 32 bits.
function(utf16 text out)
  string(HEX "${text}" hex)
  string(REGEX REPLACE "(..)" "\\100" hex "${hex}")
  set(${out} "${hex}" PARENT_SCOPE)
endfunction()
utf16("${VERSION}" version_hex)
foreach(key FileVersion ProductVersion)
  utf16("${key}" key_hex)
  string(FIND "${block}" "${key_hex}0000" at)
  if(at LESS 0)
    message(FATAL_ERROR "no ${key} string in the version block")
  endif()
  string(LENGTH "${key_hex}0000" skip)
  math(EXPR at "${at} + ${skip}")
  string(SUBSTRING "${block}" ${at} -1 rest)
  string(REGEX REPLACE "^(00)+" "" rest "${rest}")
  if(NOT rest MATCHES "^${version_hex}0000")
    string(SUBSTRING "${rest}" 0 40 shown)
    message(FATAL_ERROR "${key} is not \"${VERSION}\" (UTF-16LE bytes: ${shown}...)")
  endif()
endforeach()

# The icon, put back together as an .ico file, against the one compiled in:
# the same bytes, then only zeros where wrestool pads the images.
extract("the icon" "${work}/icon.ico" --type=14)
file(SIZE "${ICON}" size)
file(READ "${ICON}" expected HEX)
file(READ "${work}/icon.ico" got HEX LIMIT ${size})
file(READ "${work}/icon.ico" padding HEX OFFSET ${size})
if(NOT got STREQUAL expected OR NOT padding MATCHES "^0*$")
  message(FATAL_ERROR "the program's icon is not ${ICON}")
endif()

execute_process(COMMAND "${OBJDUMP}" -p "${EXE}" RESULT_VARIABLE failed OUTPUT_VARIABLE headers)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} could not read ${EXE}")
endif()
if(CONSOLE)
  set(expected_subsystem "00000003[ \t]+\\(Windows CUI\\)")
  set(kind "console")
else()
  set(expected_subsystem "00000002[ \t]+\\(Windows GUI\\)")
  set(kind "GUI")
endif()
if(NOT headers MATCHES "Subsystem[ \t]+${expected_subsystem}")
  string(REGEX MATCH "Subsystem[ \t]+[0-9a-f]+[^\n]*" subsystem "${headers}")
  message(FATAL_ERROR "not a ${kind} program: ${subsystem}")
endif()

file(REMOVE_RECURSE "${work}")
message(STATUS "version ${VERSION} in numbers and strings, the program's icon, ${kind} subsystem")
