# libjpeg as the one target jpeg::jpeg.
#
# Natively it is the system's libjpeg62-turbo. For Windows it is a static libjpeg already built for
# the cross compiler when find_package(JPEG) finds one under the toolchain's roots (MSYS2's
# mingw-w64-i686-libjpeg-turbo and Fedora's mingw32-libjpeg-turbo install one); otherwise it is
# Debian's libjpeg-turbo source package, fetched with `apt-get source` through a private deb-src
# list made from the machine's own apt sources (so no archive host is named anywhere in the
# project), and built static with the same toolchain file. The downloaded package stays in the
# build tree, so a rebuild does not fetch again.
#
# Run as a script (cmake -DDOWNLOAD_DIR=... -DSOURCE_DIR=... -P jpeg.cmake) it performs that fetch:
# the build's download step does this.

if(CMAKE_SCRIPT_MODE_FILE)
  if(EXISTS "${SOURCE_DIR}/CMakeLists.txt")
    return()
  endif()

  file(GLOB dsc "${DOWNLOAD_DIR}/libjpeg-turbo_*.dsc")
  if(NOT dsc)
    set(apt "${DOWNLOAD_DIR}/apt")
    file(REMOVE_RECURSE "${apt}")
    file(MAKE_DIRECTORY "${apt}/sources.list.d" "${apt}/lists/partial" "${apt}/cache")

    # One-line entries become deb-src lines, deb822 stanzas become deb-src stanzas; the file names
    # are kept because apt reads a file by its extension.
    file(WRITE "${apt}/sources.list" "")
    file(GLOB parts /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
    foreach(from /etc/apt/sources.list ${parts})
      if(NOT EXISTS "${from}")
        continue()
      endif()
      file(READ "${from}" text)
      string(PREPEND text "\n")
      string(REGEX REPLACE "\n([ \t]*)deb(-src)?([ \t])" "\n\\1deb-src\\3" text "${text}")
      string(REGEX REPLACE "\nTypes:[^\n]*" "\nTypes: deb-src" text "${text}")
      if(from STREQUAL "/etc/apt/sources.list")
        file(WRITE "${apt}/sources.list" "${text}")
      else()
        get_filename_component(name "${from}" NAME)
        file(WRITE "${apt}/sources.list.d/${name}" "${text}")
      endif()
    endforeach()

    set(apt_options
      -o "Dir::Etc::SourceList=${apt}/sources.list"
      -o "Dir::Etc::SourceParts=${apt}/sources.list.d"
      -o "Dir::State::Lists=${apt}/lists"
      -o "Dir::Cache=${apt}/cache")
    # The files are moved into the cache only once all of them have arrived.
    file(MAKE_DIRECTORY "${apt}/files")
    execute_process(COMMAND apt-get ${apt_options} update COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND apt-get ${apt_options} source --download-only libjpeg-turbo
      WORKING_DIRECTORY "${apt}/files" COMMAND_ERROR_IS_FATAL ANY)
    file(GLOB files "${apt}/files/*")
    file(COPY ${files} DESTINATION "${DOWNLOAD_DIR}")
    file(REMOVE_RECURSE "${apt}")
    file(GLOB dsc "${DOWNLOAD_DIR}/libjpeg-turbo_*.dsc")
  endif()

  # What `apt-get source` would do after its download, but into the fixed source directory, which
  # dpkg-source wants not to exist yet.
  list(GET dsc 0 dsc)
  file(REMOVE_RECURSE "${SOURCE_DIR}")
  execute_process(COMMAND dpkg-source --no-check -x "${dsc}" "${SOURCE_DIR}"
    COMMAND_ERROR_IS_FATAL ANY)
  return()
endif()

if(NOT WIN32)
  find_package(JPEG REQUIRED)
  add_library(jpeg::jpeg INTERFACE IMPORTED GLOBAL)
  target_link_libraries(jpeg::jpeg INTERFACE JPEG::JPEG)
  return()
endif()

# Only a static library: the exe imports nothing but system DLLs.
set(suffixes ${CMAKE_FIND_LIBRARY_SUFFIXES})
set(CMAKE_FIND_LIBRARY_SUFFIXES ${CMAKE_STATIC_LIBRARY_SUFFIX})
find_package(JPEG)
set(CMAKE_FIND_LIBRARY_SUFFIXES ${suffixes})
if(JPEG_FOUND)
  message(STATUS "libjpeg for Windows: ${JPEG_LIBRARIES}")
  add_library(jpeg::jpeg INTERFACE IMPORTED GLOBAL)
  target_link_libraries(jpeg::jpeg INTERFACE JPEG::JPEG)
  return()
endif()

include(ExternalProject)

# No C++ exception passes through libjpeg (the decoder leaves it by longjmp), so its functions need
# no unwind tables; and the linker keeps every function that has one, called or not, because the
# PE linker script keeps all of .eh_frame.
# Its printf and sscanf (messages, the JPEGMEM variable) are msvcrt's: they handle its few plain
# formats alike, where mingw's C99 ones bring their own (its sscanf with strtod, some 30 KB).
set(jpeg_c_flags "-fno-asynchronous-unwind-tables -D__USE_MINGW_ANSI_STDIO=0")

set(jpeg_root "${CMAKE_BINARY_DIR}/libjpeg-turbo")
set(jpeg_library "${jpeg_root}/build/${CMAKE_STATIC_LIBRARY_PREFIX}jpeg${CMAKE_STATIC_LIBRARY_SUFFIX}")

ExternalProject_Add(libjpeg-turbo
  PREFIX "${jpeg_root}"
  DOWNLOAD_DIR "${jpeg_root}/download"
  SOURCE_DIR "${jpeg_root}/source"
  BINARY_DIR "${jpeg_root}/build"
  DOWNLOAD_COMMAND "${CMAKE_COMMAND}" -DDOWNLOAD_DIR=<DOWNLOAD_DIR> -DSOURCE_DIR=<SOURCE_DIR>
    -P "${CMAKE_CURRENT_LIST_FILE}"
  CMAKE_ARGS
    "-DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}"
    "-DCMAKE_C_FLAGS=${CMAKE_C_FLAGS} ${jpeg_c_flags}"
    -DCMAKE_BUILD_TYPE=Release
    # Its Windows default, c:/libjpeg-turbo-gcc, is no path on this side; nothing is installed.
    -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>
    -DENABLE_SHARED=OFF
    -DENABLE_STATIC=ON
    # Only decoding, and only of the Huffman-coded pictures the program carries: logo.jpg is
    # baseline, warning.jpg progressive.
    -DWITH_TURBOJPEG=OFF
    -DWITH_ARITH_ENC=OFF
    -DWITH_ARITH_DEC=OFF
    # The program decodes two small pictures (41 x 40 and 114 x 26 pixels) once each; the SIMD
    # code would make the exe much larger to save next to no time.
    -DWITH_SIMD=OFF
  BUILD_COMMAND "${CMAKE_COMMAND}" --build <BINARY_DIR> --parallel --target jpeg-static
  BUILD_BYPRODUCTS "${jpeg_library}"
  INSTALL_COMMAND ""
  LOG_DOWNLOAD ON
  LOG_CONFIGURE ON
  LOG_BUILD ON
  LOG_OUTPUT_ON_FAILURE ON)

# The headers are jpeglib.h, jerror.h and jmorecfg.h from the source and the generated jconfig.h.
# An imported target's include directories must exist when the build is generated.
file(MAKE_DIRECTORY "${jpeg_root}/source" "${jpeg_root}/build")
add_library(jpeg::jpeg STATIC IMPORTED GLOBAL)
set_target_properties(jpeg::jpeg PROPERTIES
  IMPORTED_LOCATION "${jpeg_library}"
  INTERFACE_INCLUDE_DIRECTORIES "${jpeg_root}/source;${jpeg_root}/build")
add_dependencies(jpeg::jpeg libjpeg-turbo)
