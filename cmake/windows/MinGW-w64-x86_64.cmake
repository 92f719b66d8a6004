# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (posix threads, so std::thread and
# std::mutex work as JUCE expects).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SORVIA_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SORVIA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SORVIA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${SORVIA_MINGW_TRIPLET}-windres)

# Libraries and headers come from the MinGW sysroot only; build tools (juceaide) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${SORVIA_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# JUCE comes from our own package config, which builds Debian's modules for Windows.
set(JUCE_DIR "${CMAKE_CURRENT_LIST_DIR}/juce" CACHE PATH "JUCE for the Windows cross-build")

# Everything a module needs at run time is linked in (libstdc++, libgcc, winpthread, zlib), so the
# module imports Windows system DLLs only; Release binaries are stripped. (A VST3 plug-in links as
# a CMake MODULE library, the test host as an executable.)
foreach(kind MODULE SHARED EXE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT "-static")
    set(CMAKE_${kind}_LINKER_FLAGS_RELEASE_INIT "-s")
endforeach()
