# cmake -DDESKTOP_FILE=<installed .desktop> -DICON_DIR=<installed hicolor dir>
#       -DSIZES=16,24,... -P check_icons.cmake
#
# Follows the desktop entry's Icon= into the theme, as a launcher would:
# the icon must be there at every size we render, each PNG really of its
# folder's size (a launcher scales a wrong one and it looks blurred), and
# as SVG for the sizes in between.
file(STRINGS "${DESKTOP_FILE}" icon_line REGEX "^Icon=")
string(REGEX REPLACE "^Icon=" "" icon "${icon_line}")
if(icon STREQUAL "")
  message(FATAL_ERROR "${DESKTOP_FILE} names no icon")
endif()

string(REPLACE "," ";" sizes "${SIZES}")
foreach(size IN LISTS sizes)
  set(png "${ICON_DIR}/${size}x${size}/apps/${icon}.png")
  if(NOT EXISTS "${png}")
    message(SEND_ERROR "missing ${png}")
    continue()
  endif()
  # The signature, then the IHDR chunk: width and height as 32-bit
  # big-endian numbers at bytes 16 and 20.
  file(READ "${png}" header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 0 16 signature)
  string(SUBSTRING "${header}" 32 8 width)
  string(SUBSTRING "${header}" 40 8 height)
  math(EXPR width "0x${width}")
  math(EXPR height "0x${height}")
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(SEND_ERROR "${png} is not a PNG")
  elseif(NOT width EQUAL size OR NOT height EQUAL size)
    message(SEND_ERROR "${png} is ${width}x${height}")
  endif()
endforeach()

if(NOT EXISTS "${ICON_DIR}/scalable/apps/${icon}.svg")
  message(SEND_ERROR "missing ${ICON_DIR}/scalable/apps/${icon}.svg")
endif()
