# The release package. `cmake --build --preset win32 --target package` writes
# Dusktray-<major>.<minor>-win32.zip into the build tree, holding Dusktray.exe, Dkthelp.hlp and
# Dkthelp.htm side by side, which is where the program looks for its help. A user unzips it into any
# folder; nothing else is installed. Include this after the target Dusktray exists.

install(TARGETS Dusktray RUNTIME DESTINATION .)
install(FILES ${DUSKTRAY_HELP_FILE} ${DUSKTRAY_HELP_PAGE} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Dusktray)
set(CPACK_PACKAGE_VENDOR Vernwood)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
set(CPACK_PACKAGE_FILE_NAME Dusktray-${CPACK_PACKAGE_VERSION}-win32)
# The files sit at the top of the zip: Explorer's "Extract All" already makes a folder
# named after the zip.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)

# The zip's entries carry the date of the last commit, or SOURCE_DATE_EPOCH when the builder sets
# it, rather than the files' own times: two builds of one commit then give the same zip.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/package-dates.cmake)
set(CPACK_DUSKTRAY_SOURCE_DIR ${PROJECT_SOURCE_DIR})

include(CPack)
