# The Windows setup korvex-<version>-win64.exe (NSIS) and the portable
# korvex-<version>-win64.zip, made by CPack from the install rules in
# packaging/windows/CMakeLists.txt (docs/windows.md). Included from the
# top-level CMakeLists.txt of a build of Korvex itself.

# Named by release, the first three parts; the fourth of project(VERSION) is
# the Windows version block's.
set(korvex_release "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME Korvex)
set(CPACK_PACKAGE_VERSION "${korvex_release}")
set(CPACK_PACKAGE_VENDOR brannox)
set(CPACK_PACKAGE_HOMEPAGE_URL https://korvex.org)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop enchant simulator, one press at a time")
set(CPACK_PACKAGE_FILE_NAME "korvex-${korvex_release}-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Korvex)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Korvex)
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
# The release build carries no debug information, but the symbol tables go too.
set(CPACK_STRIP_FILES ON)

# The Start-menu entry "Korvex" starts korvex.exe, which lies at the top of
# the installed folder and carries the icon the shortcut shows.
set(CPACK_PACKAGE_EXECUTABLES korvex Korvex)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_EXECUTABLE "${CMAKE_CURRENT_LIST_DIR}/makensis.sh")
set(CPACK_NSIS_PACKAGE_NAME Korvex)
set(CPACK_NSIS_DISPLAY_NAME Korvex)
set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/resources/korvex.ico")
set(CPACK_NSIS_MUI_UNIICON "${PROJECT_SOURCE_DIR}/resources/korvex.ico")
# Add/Remove Programs: the icon, with the version and publisher CPack writes.
set(CPACK_NSIS_INSTALLED_ICON_NAME korvex.exe)
set(CPACK_NSIS_URL_INFO_ABOUT https://korvex.org)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
# CPack's uninstaller removes the program's key under the publisher's but
# leaves the publisher's key behind, empty; nothing of Korvex may stay.
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS
  "DeleteRegKey SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}\"
  DeleteRegKey /ifempty SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\"")
# The values above reach the NSIS script as written here, backslashes included.
set(CPACK_VERBATIM_VARIABLES ON)

include(CPack)
