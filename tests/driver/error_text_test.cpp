/*
 * Checks the text PrintErrorText gives for the codes from 0 up to kErrorCodeCount: it must reach
 * the error stream and leave the output stream empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/run.h"
#include "driver/driver.h"
#include "support/test_support.h"

namespace meshcode {
namespace {

TEST(PrintErrorText, TextsOfTheEndOfTheRun) {
    // Indexed by the numeric code, so entries must keep ErrorCode order: slot 7 is the read error,
    // slot 11 the memory error.
    const char* const expected[kErrorCodeCount] = {
        "", "", "", "", "", "", "",
        "Error reading input file\n",
        "Error writing to OpenGL file\n",
        "Error writing to data file\n",
        "Error writing to header file\n",
        "Error allocating memory\n",
        "End of file unexpected\n",
        "Error getting file position\n",
        "Error setting file position\n",
    };
    for (int code = 0; code < kErrorCodeCount; ++code) {
        SCOPED_TRACE(code);
        testing::TestRun test("#VRML V1.0 ascii\n");
        PrintErrorText(test.run, static_cast<ErrorCode>(code));
        EXPECT_EQ(test.Err(), expected[code]);
        EXPECT_EQ(test.Out(), "");
    }
}

}  // namespace
}  // namespace meshcode
