// Why a real model legitimately ends in an error, or draws otherwise than
// an independent reader draws it: one word per reason, with what it means
// and the text in the file that shows it. The corpus test and the Coin3D
// comparison name their exceptions with these words.
#pragma once

#include <string>

namespace meshcode::testing {

struct CorpusReason {
    const char* word;
    const char* meaning;
    const char* evidence;  // pattern (ECMAScript) found in every file given this reason
};

// The reason of that word, or nullptr.
const CorpusReason* FindCorpusReason(const std::string& word);

// Empty when the corpus file `file` (relative to the corpus directory) shows
// the reason `word`; otherwise what is wrong.
std::string CheckCorpusReason(const std::string& file, const std::string& word);

}  // namespace meshcode::testing
