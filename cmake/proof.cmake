# Proof tools kept out of the normal build: the benchmark (a separate
# executable, never a test) and the libFuzzer target (clang only).

option(MESHCODE_BENCHMARK "Build the benchmark meshcode_bench" OFF)
option(MESHCODE_FUZZ "Build the libFuzzer target meshcode_fuzz (clang)" OFF)

if(MESHCODE_BENCHMARK)
  add_executable(meshcode_bench bench/benchmark.cpp bench/model_generator.cpp)
  target_include_directories(meshcode_bench PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(meshcode_bench PRIVATE meshcode_tools)
  target_compile_definitions(meshcode_bench PRIVATE MESHCODE_BINARY="$<TARGET_FILE:meshcode>")
  add_dependencies(meshcode_bench meshcode)
  # Compile cost of the generated code with and without -va (needs gcc and
  # the OpenGL headers; takes minutes).
  add_executable(meshcode_compile_bench bench/compile_benchmark.cpp bench/model_generator.cpp)
  target_include_directories(meshcode_compile_bench PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(meshcode_compile_bench PRIVATE meshcode_tools)
  target_compile_definitions(meshcode_compile_bench PRIVATE
    MESHCODE_BINARY="$<TARGET_FILE:meshcode>"
    MESHCODE_CORPUS="${MESHCODE_CORPUS_DIR}")
  add_dependencies(meshcode_compile_bench meshcode)
endif()

if(MESHCODE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "MESHCODE_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  set(MESHCODE_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all
      -fno-omit-frame-pointer)
  # Coverage feedback for the converter itself, sanitizers everywhere.
  target_compile_options(meshcode_core PRIVATE -fsanitize=fuzzer-no-link ${MESHCODE_FUZZ_SANITIZERS})
  target_link_options(meshcode PRIVATE -fsanitize=address,undefined)
  add_executable(meshcode_fuzz fuzz/fuzz_meshcode.cpp)
  target_compile_options(meshcode_fuzz PRIVATE -fsanitize=fuzzer ${MESHCODE_FUZZ_SANITIZERS})
  target_link_libraries(meshcode_fuzz PRIVATE meshcode_core)
  target_link_options(meshcode_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
endif()
