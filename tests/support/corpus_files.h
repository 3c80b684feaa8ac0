// The shared corpus of real models, as the tests that run it see it.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace meshcode::testing {

// The corpus directory beside the project.
extern const std::string kCorpus;

bool CorpusPresent();

// The .wrl files of the corpus and of its vrml97 folder, as sorted paths
// relative to the corpus directory.
std::vector<std::string> CorpusFiles();

// A test name made of the file's letters and digits.
std::string TestName(const ::testing::TestParamInfo<std::string>& info);

}  // namespace meshcode::testing
