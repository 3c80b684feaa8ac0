// The shared corpus of real models, as the tests that run it see it. Its
// folder is the CMake cache variable MESHCODE_CORPUS_DIR; empty or missing,
// the corpus tests skip and say so by name.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace meshcode::testing {

// The corpus directory as configured; may be empty.
extern const std::string kCorpus;

// True when the configured corpus directory exists.
bool CorpusPresent();

// Why the corpus tests skip ("no corpus configured" or "no corpus at ...").
std::string CorpusMissing();

// The .wrl files of the corpus and of its vrml97 folder, as sorted paths
// relative to the corpus directory.
std::vector<std::string> CorpusFiles();

// The parameters of a test over the corpus: its files, or without a corpus
// the one row kNoCorpus, so the skipped test still shows by name.
extern const char* const kNoCorpus;
std::vector<std::string> CorpusCases(std::vector<std::string> files);

// A test name made of the file's letters and digits.
std::string TestName(const ::testing::TestParamInfo<std::string>& info);

}  // namespace meshcode::testing
