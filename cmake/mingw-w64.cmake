# Cross-building for 64-bit Windows with Debian's mingw-w64 toolchain
# (POSIX thread model: std::thread and std::mutex work as on Linux).
#
# ZARVOK_WINDOWS_DEPS names the folder that scripts/windows-deps filled:
# the static SDL2, SDL2_ttf, FreeType, SDL2_image, OpenSSL and GoogleTest
# built for Windows, and include-debian/ with Debian's own Boost and JSON
# headers. Test programs run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZARVOK_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZARVOK_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZARVOK_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ZARVOK_MINGW}-windres)
set(CMAKE_AR ${ZARVOK_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${ZARVOK_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT ZARVOK_WINDOWS_DEPS AND DEFINED ENV{ZARVOK_WINDOWS_DEPS})
  set(ZARVOK_WINDOWS_DEPS "$ENV{ZARVOK_WINDOWS_DEPS}")
endif()
# try_compile projects see the same folder.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZARVOK_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${ZARVOK_MINGW})
if(ZARVOK_WINDOWS_DEPS)
  list(PREPEND CMAKE_FIND_ROOT_PATH "${ZARVOK_WINDOWS_DEPS}")
  list(PREPEND CMAKE_PREFIX_PATH "${ZARVOK_WINDOWS_DEPS}")
  # Header-only libraries straight from Debian (no Linux include folder
  # on the path: only the two libraries' own folders are linked there).
  set(Boost_INCLUDE_DIR "${ZARVOK_WINDOWS_DEPS}/include-debian" CACHE PATH "")
  set(Boost_NO_BOOST_CMAKE ON CACHE BOOL "")
  set(Boost_NO_SYSTEM_PATHS ON CACHE BOOL "")
  set(OPENSSL_ROOT_DIR "${ZARVOK_WINDOWS_DEPS}" CACHE PATH "")
  set(OPENSSL_USE_STATIC_LIBS ON CACHE BOOL "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One file per program: the C and C++ runtimes and the thread library are
# linked in, so a player needs no DLL next to the program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Windows 10 and later: the network code's API level.
set(CMAKE_C_FLAGS_INIT "-D_WIN32_WINNT=0x0A00 -DWINVER=0x0A00")
set(CMAKE_CXX_FLAGS_INIT "-D_WIN32_WINNT=0x0A00 -DWINVER=0x0A00")

find_program(ZARVOK_WINE NAMES wine wine64)
if(ZARVOK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${ZARVOK_WINE}")
endif()
