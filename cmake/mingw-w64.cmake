# Cross-builds meshcode.exe for 64-bit Windows with MinGW-w64:
#   cmake -S . -B build-mingw -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
#   cmake --build build-mingw -j8
# The executable links the C and C++ run-times statically (see MINGW in
# CMakeLists.txt), so it runs on Windows without any DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MESHCODE_MINGW_TRIPLET x86_64-w64-mingw32 CACHE STRING "Prefix of the MinGW-w64 tools")
set(CMAKE_C_COMPILER ${MESHCODE_MINGW_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${MESHCODE_MINGW_TRIPLET}-g++)
set(CMAKE_RC_COMPILER ${MESHCODE_MINGW_TRIPLET}-windres)

# Headers, libraries and packages of the target only; programs of the host.
set(CMAKE_FIND_ROOT_PATH /usr/${MESHCODE_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
