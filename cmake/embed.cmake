# dusktray_embed(<target> <symbol> <file>) compiles <file> into <target> as
#   extern const unsigned char <symbol>[];
#   extern const std::size_t <symbol>_size;
# The source is generated at build time and again whenever the file changes, the same way for the
# native and the Windows build.
#
# Run as a script (cmake -DINPUT=... -DOUTPUT=... -DSYMBOL=... -P embed.cmake) it writes that source.

if(CMAKE_SCRIPT_MODE_FILE)
  file(READ "${INPUT}" hex HEX)
  string(REGEX REPLACE "(..)" "0x\\1," bytes "${hex}")
  file(WRITE "${OUTPUT}"
    "// Generated from ${INPUT}\n"
    "#include <cstddef>\n\n"
    "extern const unsigned char ${SYMBOL}[] = {${bytes}};\n"
    "extern const std::size_t ${SYMBOL}_size = sizeof(${SYMBOL});\n")
  return()
endif()

function(dusktray_embed target symbol file)
  cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" OUTPUT_VARIABLE input)
  set(output "${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp")
  add_custom_command(OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" "-DINPUT=${input}" "-DOUTPUT=${output}" "-DSYMBOL=${symbol}"
      -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    DEPENDS "${input}" "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    COMMENT "Embedding ${file} as ${symbol}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()
