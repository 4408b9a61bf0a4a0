# Cross-builds Windows x86-64 programs with Debian's mingw-w64 compilers. The posix thread
# model is the one with std::thread and std::mutex; it is named explicitly because installing
# the win32 model silently takes over the unsuffixed compiler names.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Fully static: otherwise the programs import libwinpthread-1.dll and libstdc++-6.dll, which
# no Windows machine has beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
