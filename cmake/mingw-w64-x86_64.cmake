# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the posix-threads
# compilers: std::thread and std::mutex need them). Programs run through wine64, so
# GoogleTest's discovery and ctest work as on Linux.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VANTREL_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${VANTREL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VANTREL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VANTREL_MINGW_TRIPLE}-windres)

# The static third-party libraries (scripts/windows/build-libs.sh) come first, then
# MinGW's own folder; never the build machine's /usr.
set(VANTREL_MINGW_PREFIX "$ENV{HOME}/.cache/vantrel-mingw/prefix" CACHE PATH
    "Where the static Windows libraries are installed")
set(CMAKE_FIND_ROOT_PATH ${VANTREL_MINGW_PREFIX} /usr/${VANTREL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# What runs a built program: wine64, quietly.
find_program(VANTREL_WINE64 NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env WINEDEBUG=-all
    WINEPREFIX=$ENV{HOME}/.cache/vantrel-mingw/wine ${VANTREL_WINE64})

# The programs and the plug-in import only Windows' own DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
