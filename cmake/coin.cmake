# The independent reader of the scene comparison test: a small program that
# reads a VRML file with Coin3D and prints the triangles Coin generates. Built
# only when Coin's CMake package is found (Debian: libcoin-dev); without it the
# comparison test skips.
find_package(Coin CONFIG QUIET)
if(NOT Coin_FOUND)
  message(STATUS
    "meshcode_coin_triangles not built: no Coin3D (libcoin-dev); scene comparison skips")
  return()
endif()

# Its own flags: Coin is not built with the sanitizers, and the program runs
# as a separate process, so the sanitizer build keeps it plain.
add_executable(meshcode_coin_triangles reference/coin_triangles.cpp)
target_compile_features(meshcode_coin_triangles PRIVATE cxx_std_17)
target_compile_options(meshcode_coin_triangles PRIVATE -Wall -Wextra -Wpedantic
  $<$<BOOL:${MESHCODE_WERROR}>:-Werror>)
target_link_libraries(meshcode_coin_triangles PRIVATE Coin::Coin)

