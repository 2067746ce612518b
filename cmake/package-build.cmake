# Run by cpack (CPACK_EXTERNAL_PACKAGE_SCRIPT) once the three files are staged in
# CPACK_TEMPORARY_DIRECTORY: signs the exe when signing is asked for, makes the zip and the MSI
# from the staged files, and signs the MSI. package-dates.cmake has set SOURCE_DATE_EPOCH and TZ.
#
# Signing is asked for by two environment variables, read here and nowhere else, so that neither
# they nor the password reach CMake's cache: DUSKTRAY_SIGN_PFX, the .pfx file with the key and
# its certificate, and DUSKTRAY_SIGN_PASSWORD_FILE, a file holding the .pfx's password, which
# osslsigncode reads itself (-readpass), so the password is on no command line and in no log.
# DUSKTRAY_SIGN_TIMESTAMP_URL, when set, names an RFC 3161 time-stamp server.

set(stage "${CPACK_TEMPORARY_DIRECTORY}")
set(files Dusktray.exe Dkthelp.hlp Dkthelp.htm Dusktray.admx en-US/Dusktray.adml)
set(zip "${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.zip")
set(msi "${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.msi")

set(sign_pfx "$ENV{DUSKTRAY_SIGN_PFX}")
set(sign_password_file "$ENV{DUSKTRAY_SIGN_PASSWORD_FILE}")
if(sign_pfx AND NOT sign_password_file OR sign_password_file AND NOT sign_pfx)
  message(FATAL_ERROR "Signing needs both DUSKTRAY_SIGN_PFX and DUSKTRAY_SIGN_PASSWORD_FILE.")
endif()

# Authenticode with SHA-256. The signed file is written beside the unsigned one and takes its
# place only when osslsigncode has succeeded, so a failure leaves no half-signed file behind.
function(dusktray_sign file)
  if(NOT sign_pfx)
    return()
  endif()
  find_program(osslsigncode osslsigncode REQUIRED)
  set(timestamp)
  if(DEFINED ENV{DUSKTRAY_SIGN_TIMESTAMP_URL} AND NOT "$ENV{DUSKTRAY_SIGN_TIMESTAMP_URL}" STREQUAL "")
    set(timestamp -ts "$ENV{DUSKTRAY_SIGN_TIMESTAMP_URL}")
  endif()
  cmake_path(GET file FILENAME name)
  set(signed "${file}.signed")
  file(REMOVE "${signed}")
  execute_process(
    COMMAND "${osslsigncode}" sign -pkcs12 "${sign_pfx}" -readpass "${sign_password_file}"
            -h sha256 -n Dusktray -i "${CPACK_DUSKTRAY_HOME_PAGE}" ${timestamp}
            -in "${file}" -out "${signed}"
    RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(failed)
    file(REMOVE "${signed}")
    message(FATAL_ERROR "Signing ${name} with ${sign_pfx} failed (a wrong password in "
                        "${sign_password_file}?); nothing was signed. osslsigncode said:\n${output}")
  endif()
  file(RENAME "${signed}" "${file}")
  message(STATUS "Signed ${name}")
endfunction()

dusktray_sign("${stage}/Dusktray.exe")

set(epoch "$ENV{SOURCE_DATE_EPOCH}")

# The zip: cmake's own archiver, which dates every entry by SOURCE_DATE_EPOCH.
file(REMOVE "${zip}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${zip}" --format=zip ${files}
  WORKING_DIRECTORY "${stage}" COMMAND_ERROR_IS_FATAL ANY)

# The MSI. Its product and package codes are made from the version and everything that goes into
# the package, so they change with the content and not with the build. wixl writes a random
# package code and the time of the build into the summary information, and dates the cabinet's
# files by their times: the files are dated by SOURCE_DATE_EPOCH, wixl runs under faketime with its
# clock stopped at that time, and msibuild (msitools) then writes the package code.
set(content "${CPACK_DUSKTRAY_VERSION}")
foreach(input "${CPACK_DUSKTRAY_WXS}" "${CPACK_DUSKTRAY_ICON}" ${files})
  if(NOT IS_ABSOLUTE "${input}")
    set(input "${stage}/${input}")
  endif()
  file(SHA256 "${input}" hash)
  string(APPEND content " ${hash}")
endforeach()
# The same for every version of Dusktray: how Windows Installer knows an earlier one.
set(upgrade_code 4E0A3D52-6B0C-4C55-9C3B-8D0F3E2A6C71)
string(UUID product_code NAMESPACE ${upgrade_code} NAME "product ${content}" TYPE SHA1 UPPER)
string(UUID package_code NAMESPACE ${upgrade_code} NAME "package ${content}" TYPE SHA1 UPPER)
string(REPLACE "." ";" version_fields "${CPACK_DUSKTRAY_VERSION}")
list(GET version_fields 0 major)
list(GET version_fields 1 minor)
list(GET version_fields 2 build)
math(EXPR next_build "${build} + 1")

find_program(wixl wixl REQUIRED)
find_program(msibuild msibuild REQUIRED)
set(at_epoch)
if(epoch)
  find_program(faketime faketime REQUIRED)
  # faketime's "@" clock starts at that time and runs on, so on a busy machine wixl could read the
  # next second; a date without "@" stops it there. The date is UTC (TZ, package-dates.cmake), and
  # string(TIMESTAMP) writes SOURCE_DATE_EPOCH's.
  string(TIMESTAMP stopped "%Y-%m-%d %H:%M:%S" UTC)
  set(at_epoch "${faketime}" -f "${stopped}")
  list(TRANSFORM files PREPEND "${stage}/" OUTPUT_VARIABLE staged)
  execute_process(COMMAND touch -d "@${epoch}" ${staged} COMMAND_ERROR_IS_FATAL ANY)
endif()
# wixl 0.101 finds files only by paths relative to where it runs.
file(RELATIVE_PATH icon "${stage}" "${CPACK_DUSKTRAY_ICON}")
file(REMOVE "${msi}")
execute_process(
  COMMAND ${at_epoch} "${wixl}" -o "${msi}"
          -D "Version=${CPACK_DUSKTRAY_VERSION}" -D "UpgradeBelow=${major}.${minor}.${next_build}"
          -D "UpgradeCode=${upgrade_code}" -D "ProductCode=${product_code}"
          -D "Manufacturer=${CPACK_PACKAGE_VENDOR}"
          -D "HomePage=${CPACK_DUSKTRAY_HOME_PAGE}" -D "IconFile=${icon}"
          -D "ProgramVersion=${CPACK_PACKAGE_VERSION}" "${CPACK_DUSKTRAY_WXS}"
  WORKING_DIRECTORY "${stage}"
  RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(failed)
  file(REMOVE "${msi}")
  message(FATAL_ERROR "wixl failed:\n${output}")
endif()
# What wixl 0.101 cannot write, added to what it wrote: the public properties the README names,
# INSTALLDIR, START_WITH_WINDOWS and SHOW_WARNINGS, among those that reach the elevated part of the installation
# from any command line, a standard user's that elevates at the consent prompt too (wixl lists
# only the upgrade's); the actions named Rollback... as rollback actions (it knows only deferred ones); and
# INSTALLED_FOLDER, the folder of the installed Dusktray.exe, found by the Program component (it
# has no ComponentSearch). A component search without a file signature gives the folder of the
# component's key file, ending in a backslash. Then the summary's subject, author and template as
# wixl wrote them, with the package code.
find_program(msiinfo msiinfo REQUIRED)
function(dusktray_msi_table name out)
  execute_process(COMMAND "${msiinfo}" export "${msi}" ${name}
    OUTPUT_VARIABLE rows COMMAND_ERROR_IS_FATAL ANY)
  set(${out} "${rows}" PARENT_SCOPE)
endfunction()
dusktray_msi_table(Property property_table)
string(REGEX MATCH "\nSecureCustomProperties\t([^\r\n]*)" _ "${property_table}")
set(secure "${CMAKE_MATCH_1};INSTALLDIR;START_WITH_WINDOWS;SHOW_WARNINGS")
dusktray_msi_table(CustomAction custom_actions)
string(REGEX MATCHALL "\nRollback[A-Za-z]*\t[0-9]+" rollbacks "${custom_actions}")
foreach(row IN LISTS rollbacks)
  string(REGEX MATCH "^\n([^\t]+)\t([0-9]+)$" _ "${row}")
  math(EXPR type "${CMAKE_MATCH_2} | 0x100") # msidbCustomActionTypeRollback
  list(APPEND queries "UPDATE `CustomAction` SET `Type` = ${type} WHERE `Action` = '${CMAKE_MATCH_1}'")
endforeach()
dusktray_msi_table(Component components)
string(REGEX MATCH "\nProgram\t({[^\t]+})\t" _ "${components}")
list(APPEND queries
  "CREATE TABLE `CompLocator` (`Signature_` CHAR(72) NOT NULL, `ComponentId` CHAR(38) NOT NULL, `Type` INT PRIMARY KEY `Signature_`)"
  "INSERT INTO `CompLocator` (`Signature_`, `ComponentId`, `Type`) VALUES ('InstalledProgram', '${CMAKE_MATCH_1}', 1)"
  "INSERT INTO `AppSearch` (`Property`, `Signature_`) VALUES ('INSTALLED_FOLDER', 'InstalledProgram')")
list(TRANSFORM queries PREPEND "-q;")
execute_process(
  COMMAND "${msibuild}" "${msi}"
          -q "UPDATE `Property` SET `Value` = '${secure}' WHERE `Property` = 'SecureCustomProperties'"
          ${queries}
          -s Dusktray "${CPACK_PACKAGE_VENDOR}" "Intel;1033" "{${package_code}}"
  COMMAND_ERROR_IS_FATAL ANY)

dusktray_sign("${msi}")

set(CPACK_EXTERNAL_BUILT_PACKAGES "${msi}" "${zip}")
