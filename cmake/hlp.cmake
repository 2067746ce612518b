# Dkthelp.hlp, the help file that the Help command opens beside the program, and Dkthelp.htm, the
# same help as one HTML page for the Windows without a WinHelp viewer, both written from
# src/resources/help/Dkthelp.txt by our own generator, tools/hlpgen. DUSKTRAY_HELP_FILE and
# DUSKTRAY_HELP_PAGE name them.
#
# The generator runs on the build host. The native build builds it as one of its own targets.
# A cross build cannot run what its compiler makes, so it configures tools/hlpgen as a separate
# project with the host's default compiler (ExternalProject) and runs the tool built there.

set(DUSKTRAY_HELP_FILE ${CMAKE_BINARY_DIR}/Dkthelp.hlp)
set(DUSKTRAY_HELP_PAGE ${CMAKE_BINARY_DIR}/Dkthelp.htm)
set(help_source ${PROJECT_SOURCE_DIR}/src/resources/help/Dkthelp.txt)

if(CMAKE_CROSSCOMPILING)
  include(ExternalProject)
  set(hlpgen_dir ${CMAKE_BINARY_DIR}/host-tools/hlpgen)
  ExternalProject_Add(hlpgen_host
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/tools/hlpgen
    BINARY_DIR ${hlpgen_dir}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
    INSTALL_COMMAND ""
    # The host build decides itself whether the tool is out of date.
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${hlpgen_dir}/hlpgen)
  set(hlpgen ${hlpgen_dir}/hlpgen)
  set(hlpgen_depends hlpgen_host ${hlpgen})
else()
  add_subdirectory(${PROJECT_SOURCE_DIR}/tools/hlpgen ${CMAKE_BINARY_DIR}/tools/hlpgen)
  set(hlpgen $<TARGET_FILE:hlpgen>)
  set(hlpgen_depends hlpgen)
endif()

add_custom_command(OUTPUT ${DUSKTRAY_HELP_FILE} ${DUSKTRAY_HELP_PAGE}
  COMMAND ${hlpgen} ${help_source} ${DUSKTRAY_HELP_FILE} ${DUSKTRAY_HELP_PAGE}
  DEPENDS ${hlpgen_depends} ${help_source}
  COMMENT "Writing Dkthelp.hlp and Dkthelp.htm"
  VERBATIM)
add_custom_target(dusktray_help ALL DEPENDS ${DUSKTRAY_HELP_FILE} ${DUSKTRAY_HELP_PAGE})
