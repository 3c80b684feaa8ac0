# Finds GoogleTest for the tests and sets MESHCODE_GTEST_FOUND and
# MESHCODE_GTEST_LIBRARIES. The system's copy is used; only with
# -DMESHCODE_FETCH_GTEST=ON is a pinned release downloaded when there is none.
set(MESHCODE_GTEST_FOUND OFF)
if(NOT UNIX)
  message(STATUS "meshcode_tests not built: the tests need a POSIX system")
  return()
endif()

find_package(GTest CONFIG QUIET)
if(NOT GTest_FOUND)
  find_package(GTest QUIET)  # the module of CMake releases before 3.20 too
endif()
if(NOT GTest_FOUND AND MESHCODE_FETCH_GTEST)
  if(POLICY CMP0135)
    cmake_policy(SET CMP0135 NEW)
  endif()
  include(FetchContent)
  FetchContent_Declare(googletest
    URL https://github.com/google/googletest/archive/refs/tags/v1.14.0.tar.gz
    URL_HASH SHA256=8ad598c73ad796e0d8280b082cebd82a630d73e73cd3c70057938a6501bba5d7)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  FetchContent_MakeAvailable(googletest)
endif()

# Target names differ between GoogleTest's own package, the CMake module
# before 3.20 and a downloaded source tree.
if(TARGET GTest::gtest_main)
  set(MESHCODE_GTEST_LIBRARIES GTest::gtest GTest::gtest_main)
elseif(TARGET GTest::Main)
  set(MESHCODE_GTEST_LIBRARIES GTest::GTest GTest::Main)
elseif(TARGET gtest_main)
  set(MESHCODE_GTEST_LIBRARIES gtest gtest_main)
else()
  message(STATUS "meshcode_tests not built: no GoogleTest found "
                 "(install it, or configure with -DMESHCODE_FETCH_GTEST=ON)")
  return()
endif()
set(MESHCODE_GTEST_FOUND ON)
