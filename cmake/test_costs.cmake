# Read by CTest after the test list, for a run without timings of an
# earlier one: the tests compiling the largest generated code start first,
# so that no long compile is left to run alone at the end. A corpus model's
# first test costs the model's size, its k-th the size over k squared: the
# first tests of the large models compile side by side, and the later ones,
# which reuse much of what the first compiled, follow. MESHCODE_COST_CORPUS
# names the corpus.
foreach(test IN LISTS meshcode_tests_TESTS)
  if(test MATCHES "GetParam\\(\\) = \"([^\"]+\\.wrl)\"$")
    set(model "${MESHCODE_COST_CORPUS}/${CMAKE_MATCH_1}")
    string(MAKE_C_IDENTIFIER "seen_${CMAKE_MATCH_1}" seen)
    if(EXISTS "${model}")
      math(EXPR ${seen} "${${seen}}0 / 10 + 1")
      file(SIZE "${model}" size)
      math(EXPR cost "${size} / 1000 / (${${seen}} * ${${seen}}) + 1")
      set_tests_properties("${test}" PROPERTIES COST ${cost})
    endif()
  endif()
endforeach()
