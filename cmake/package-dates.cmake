# Read by cpack before it writes the zip (CPACK_PROJECT_CONFIG_FILE): CPack dates every entry by
# SOURCE_DATE_EPOCH where that is set, so it is set here to the last commit's time unless the
# builder has set it. Outside a git checkout the entries keep the files' own times.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C "${CPACK_DUSKTRAY_SOURCE_DIR}" log -1 --format=%ct
    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE git_failed ERROR_QUIET)
  if(git_failed OR NOT commit_time)
    message(WARNING "No commit to date the zip's entries by: they keep the files' own times.")
  else()
    set(ENV{SOURCE_DATE_EPOCH} "${commit_time}")
  endif()
endif()

# A zip entry's DOS date is local time; the same in every time zone only if it is UTC.
set(ENV{TZ} UTC)
