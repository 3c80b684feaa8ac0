// What a failed run must leave on standard error: the message of the
// fault, the text of its code (codes 7 to 14), then the final line with
// the code; in whole-scene mode the message of a fault in the input is
// followed by the line "at line N of NAME". Shared by the tests that feed the converter broken input.
#pragma once

#include <string>

namespace meshcode::testing {

// Empty when `err` is a documented ending for `code` (or code is 0 and
// nothing but warnings was printed); otherwise what is wrong with it.
std::string CheckRunEnding(int code, const std::string& err);

}  // namespace meshcode::testing
