# Writes the renderer's C source into a C++ header as one raw string, so
# the preview program carries the renderer with it.
# Called as: cmake -DINPUT=renderer.c -DOUTPUT=renderer_source.h -P embed.cmake
file(READ "${INPUT}" text)
string(FIND "${text}" ")renderer\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the raw-string delimiter )renderer\"")
endif()
file(WRITE "${OUTPUT}.tmp"
  "// Generated from renderer.c; do not edit.\n"
  "#pragma once\n\n"
  "namespace meshcode {\n\n"
  "constexpr const char* kRendererSource = R\"renderer(${text})renderer\";\n\n"
  "}  // namespace meshcode\n")
# Rewritten only when different, so the preview is not rebuilt for nothing.
configure_file("${OUTPUT}.tmp" "${OUTPUT}" COPYONLY)
file(REMOVE "${OUTPUT}.tmp")
