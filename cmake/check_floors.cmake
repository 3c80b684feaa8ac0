# Fails when an #include "folder/..." in SOURCE_DIR/src points to a folder
# that is not below the including file's own folder, or to no known folder,
# and when a floor below translate reads the whole-scene switch itself:
# translate chooses the behaviours of the mode, the floors below follow them.
#
#   cmake -DSOURCE_DIR=<tree holding src/> -P cmake/check_floors.cmake
#
# The floors, lowest first; src/main.cpp stands on the top one.
set(floors base scan scene appearance geometry translate driver main)

if(NOT DEFINED SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}/src"
     "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
if(NOT sources)
  message(FATAL_ERROR "no sources under ${SOURCE_DIR}/src")
endif()

set(faults 0)
foreach(source IN LISTS sources)
  if(source MATCHES "^([^/]+)/")
    set(own "${CMAKE_MATCH_1}")
  else()
    set(own main)  # src/main.cpp
  endif()
  list(FIND floors "${own}" own_floor)
  if(own_floor LESS 0)
    message(SEND_ERROR "src/${source}: the folder ${own} is no floor")
    math(EXPR faults "${faults} + 1")
    continue()
  endif()
  list(FIND floors translate translate_floor)
  if(own_floor LESS translate_floor)
    file(STRINGS "${SOURCE_DIR}/src/${source}" modes REGEX "options\\.wholeScene")
    if(modes)
      message(SEND_ERROR "src/${source}: reads options.wholeScene below translate")
      math(EXPR faults "${faults} + 1")
    endif()
  endif()
  file(STRINGS "${SOURCE_DIR}/src/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" target "${line}")
    string(REGEX MATCH "^[^/]+/" folder "${target}")
    string(REGEX REPLACE "/$" "" folder "${folder}")
    list(FIND floors "${folder}" floor)
    if(floor LESS 0)
      message(SEND_ERROR "src/${source}: \"${target}\" names no floor")
      math(EXPR faults "${faults} + 1")
    elseif(floor GREATER own_floor)
      message(SEND_ERROR "src/${source}: \"${target}\" points up from ${own} to ${folder}")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} fault(s) break the floors: ${floors}")
endif()
