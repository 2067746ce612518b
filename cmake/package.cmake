# The release packages. `cmake --build --preset win32 --target package` writes into the build tree
#
#   Dusktray-<major>.<minor>-win32.msi   the Windows Installer package (wixl, from dusktray.wxs)
#   Dusktray-<major>.<minor>-win32.zip   the portable way: Dusktray.exe, Dkthelp.hlp and Dkthelp.htm
#                                        side by side, which is where the program looks for its help,
#                                        and the policy's template, Dusktray.admx and
#                                        en-US/Dusktray.adml
#
# both made by package-build.cmake from one staging of the three files, so that the MSI installs
# the very files the zip holds; with DUSKTRAY_SIGN_PFX and DUSKTRAY_SIGN_PASSWORD_FILE in the
# environment the exe is signed before either is made, and the MSI after. (CPack's External
# generator also leaves its description of the package, Dusktray-<major>.<minor>-win32.json.)
# Include this after the target Dusktray exists.

install(TARGETS Dusktray RUNTIME DESTINATION .)
install(FILES ${DUSKTRAY_HELP_FILE} ${DUSKTRAY_HELP_PAGE} DESTINATION .)

# The administrative template of the program's policy, Dusktray.admx with its English texts in
# en-US/Dusktray.adml, for an administrator to copy into the policy definitions. Its key and value
# name are those the program reads: taken from its constants, as C writes them.
set(policy_header ${PROJECT_SOURCE_DIR}/src/settings/options_store.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${policy_header})
file(STRINGS ${policy_header} policy_constants REGEX "^inline constexpr const char\\* kPolicy")
foreach(name Key Value)
  string(REGEX MATCH "kPolicy${name} = \"([^\"]+)\"" _ "${policy_constants}")
  if(NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "No kPolicy${name} in ${policy_header}")
  endif()
  string(TOUPPER ${name} upper)
  string(REPLACE "\\\\" "\\" DUSKTRAY_POLICY_${upper} "${CMAKE_MATCH_1}")
endforeach()
set(policy_templates ${CMAKE_BINARY_DIR}/policy)
configure_file(${PROJECT_SOURCE_DIR}/src/resources/policy/Dusktray.admx.in
  ${policy_templates}/Dusktray.admx @ONLY)
install(FILES ${policy_templates}/Dusktray.admx DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/src/resources/policy/en-US/Dusktray.adml DESTINATION en-US)

set(CPACK_GENERATOR External)
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/package-build.cmake)
set(CPACK_PACKAGE_NAME Dusktray)
set(CPACK_PACKAGE_VENDOR Vernwood)
set(CPACK_PACKAGE_VERSION ${DUSKTRAY_VERSION_TEXT})
set(CPACK_PACKAGE_FILE_NAME Dusktray-${CPACK_PACKAGE_VERSION}-win32)
set(CPACK_DUSKTRAY_VERSION ${PROJECT_VERSION})
set(CPACK_DUSKTRAY_HOME_PAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_DUSKTRAY_WXS ${CMAKE_CURRENT_LIST_DIR}/dusktray.wxs)
set(CPACK_DUSKTRAY_ICON ${PROJECT_SOURCE_DIR}/src/resources/dusktray.ico)

# Both packages' dates come from the last commit, or SOURCE_DATE_EPOCH when the builder sets it,
# rather than from the files' own times: two builds of one commit then give the same bytes.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/package-dates.cmake)
set(CPACK_DUSKTRAY_SOURCE_DIR ${PROJECT_SOURCE_DIR})

include(CPack)
