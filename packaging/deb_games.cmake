# Run by CPack on the staged tree of the Debian package, before it is packed.
#
# Debian keeps the programs of a package in section games in /usr/games
# (policy 11.11), which every user's PATH holds there; a plain
# `cmake --install` keeps bin/, where every system looks. The desktop entry
# starts `korvex` through PATH, so it fits both.
set(usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
file(GLOB programs "${usr}/bin/*")
if(NOT programs)
  message(FATAL_ERROR "no programs staged in ${usr}/bin")
endif()
file(MAKE_DIRECTORY "${usr}/games")
foreach(program IN LISTS programs)
  get_filename_component(name "${program}" NAME)
  file(RENAME "${program}" "${usr}/games/${name}")
endforeach()
file(REMOVE_RECURSE "${usr}/bin")
