# Cross-compiles for 32-bit Windows with Debian's mingw-w64 (win32 thread model: no winpthread DLL).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-win32)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

# Libraries for the target are looked for under the compiler's root, after any roots the builder
# names (-DCMAKE_FIND_ROOT_PATH=...), such as a prefix holding a libjpeg built for this compiler.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Each function and object in a section of its own, so that the linker can leave out what nothing
# calls: of this program and of libjpeg, which is built with this file too.
set(CMAKE_C_FLAGS_INIT "-ffunction-sections -fdata-sections")
set(CMAKE_CXX_FLAGS_INIT "-ffunction-sections -fdata-sections")

# Small rather than fast, for libjpeg too: the program's time goes to Windows' own calls, and libjpeg
# decodes two small pictures once. CMake's Release default, -O3, makes the exe larger.
set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG" CACHE STRING "Flags for Release builds")
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG" CACHE STRING "Flags for Release builds")

# Only system DLLs may be imported: libgcc and libstdc++ go into the exe, and so does libssp for
# the code built with stack canaries (the image's other marks are in the top-level CMakeLists.txt).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--gc-sections")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
