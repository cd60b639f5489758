# Cross-building for 64-bit Windows with Debian's mingw-w64 (the posix thread
# model, for std::thread and std::mutex). Everything is linked statically, so the
# executables need no DLL beside them. Used by tools/build-windows.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VANTOR_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VANTOR_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VANTOR_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VANTOR_MINGW_PREFIX}-windres)

# Libraries built for Windows (PCRE2, Google Test) are installed under this
# prefix; the mingw-w64 runtime lives in the compiler's own tree.
set(VANTOR_WINDOWS_DEPENDENCIES "" CACHE PATH "Prefix of the libraries built for Windows")
set(CMAKE_FIND_ROOT_PATH /usr/${VANTOR_MINGW_PREFIX} ${VANTOR_WINDOWS_DEPENDENCIES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Wide-character Windows calls, Windows 10 and later.
add_compile_definitions(UNICODE _UNICODE _WIN32_WINNT=0x0A00 WINVER=0x0A00)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests run under Wine: wine64 itself (Debian's "wine" wrapper warns about a
# missing 32-bit Wine on every start).
find_program(VANTOR_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(VANTOR_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VANTOR_WINE})
endif()
