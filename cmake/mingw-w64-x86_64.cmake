# Cross-builds for 64-bit Windows with Debian's mingw-w64 (the POSIX-threads flavour of its GCC), and runs what it
# builds under Wine: ctest and custom commands go through CMAKE_CROSSCOMPILING_EMULATOR.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The C++ runtime goes into each executable, so Wine needs no DLL from the compiler beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(ZLIB_USE_STATIC_LIBS ON)

# A throwaway Wine prefix in the build folder, no debug output, and no offer to install Mono or Gecko.
find_program(TESSARINE_WINE NAMES wine64 wine PATHS /usr/lib/wine REQUIRED)
find_program(TESSARINE_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine REQUIRED)
set(TESSARINE_WINE_ENVIRONMENT
    "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix" WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=" DISPLAY=)
set(CMAKE_CROSSCOMPILING_EMULATOR env ${TESSARINE_WINE_ENVIRONMENT} ${TESSARINE_WINE})
