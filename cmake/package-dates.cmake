# Read by cpack before it makes the packages (CPACK_PROJECT_CONFIG_FILE): package-build.cmake
# dates the zip's entries and the MSI by SOURCE_DATE_EPOCH where that is set, so it is set here to
# the last commit's time unless the builder has set it. Outside a git checkout the packages keep
# the files' own times and the time of the build.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C "${CPACK_DUSKTRAY_SOURCE_DIR}" log -1 --format=%ct
    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE git_failed ERROR_QUIET)
  if(git_failed OR NOT commit_time)
    message(WARNING "No commit to date the packages by: they keep the files' own times.")
  else()
    set(ENV{SOURCE_DATE_EPOCH} "${commit_time}")
  endif()
endif()

# A zip entry's DOS date is local time; the same in every time zone only if it is UTC.
set(ENV{TZ} UTC)
