# The Debian package korvex_<version>_<arch>.deb, made by CPack from the
# install rules in packaging/CMakeLists.txt (docs/building.md: "Debian package").
# Included from the top-level CMakeLists.txt of a build of Korvex itself.

# The package is versioned by release, the first three parts; the fourth of
# project(VERSION) is there for the Windows version block.
set(korvex_deb_version "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")

# The changelog's newest entry names the version being packaged; a release
# without its entry would ship last release's notes under the new number.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/debian/changelog" newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^korvex \\(${korvex_deb_version}\\) ")
  message(SEND_ERROR "packaging/debian/changelog begins with \"${newest}\": "
    "add an entry for ${korvex_deb_version} on top")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvex)
set(CPACK_PACKAGE_VERSION "${korvex_deb_version}")
set(CPACK_PACKAGE_VENDOR brannox)
set(CPACK_PACKAGE_CONTACT "brannox <brannox@korvex.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL https://korvex.org)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop enchant simulator, one press at a time")
# CPack puts the summary first and indents these lines by one space, with
# " ." for the empty one, as the control file wants. 80 columns at most.
set(CPACK_PACKAGE_DESCRIPTION [[
Name an item, set a success rate, a safe level and a maximum level, then
press Enchant with the mouse, Enter or Space as often as you like. Each
press raises the item one level or crystallizes it back to +0, and every
result is a coloured line in the log. A status window sums up the
successes, failures and the record level; a settings window changes the
four settings.

Korvex reads no files, uses no network and starts from the same defaults
every time.]])

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps reads the Qt libraries off the binary and names their
# packages, so Depends follows whatever the build links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/deb_games.cmake")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The release build carries debug information; a package ships without.
set(CPACK_STRIP_FILES ON)

include(CPack)

# The package as users get it: built from this tree, held to lintian, then
# unpacked and checked as the install tree is. A sanitizer build is never
# shipped (and lintian would rightly object to one), so it has no such test.
if(KORVEX_BUILD_TESTS AND NOT KORVEX_SANITIZE)
  add_test(NAME packaging.deb
    COMMAND ${CMAKE_COMMAND}
      "-DCPACK=${CMAKE_CPACK_COMMAND}"
      "-DCPACK_CONFIG=${PROJECT_BINARY_DIR}/CPackConfig.cmake"
      "-DWORK_DIR=${PROJECT_BINARY_DIR}/deb-check"
      "-DPACKAGE=korvex"
      "-DVERSION=${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}"
      -P "${CMAKE_CURRENT_LIST_DIR}/check_deb.cmake")
  set_tests_properties(packaging.deb PROPERTIES
    LABELS deb
    SKIP_REGULAR_EXPRESSION "packaging\\.deb skipped:"
    ENVIRONMENT QT_QPA_PLATFORM=offscreen
    TIMEOUT 600)
endif()
