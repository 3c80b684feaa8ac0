#include <gtest/gtest.h>

#include <string>

#include "scan/scan.h"

namespace meshcode {
namespace {

TEST(ExtractDefName, FollowsTheDefRules) {
    struct Row {
        const char* name;
        std::string text;
        bool found;
        std::string defName;
    };
    const Row rows[] = {
        {"plain", "DEF Body ", true, "Body"},
        {"blanks before DEF", "   DEF Body ", true, "Body"},
        {"two words are joined", "DEF Cam PerspectiveCamera ", true, "CamPerspectiveCamera"},
        {"UNDEF is not DEF", "UNDEF Body ", false, ""},
        {"no separator after DEF", "DEFBody ", false, ""},
        {"one-letter name", "DEF B", true, "B"},
        {"DEF and one blank is too short", "DEF ", false, ""},
        {"DEF and one character after it", "  DEF ", false, ""},
        {"TABs stay in the name", "DEF\tName\t", true, "Name\t"},
        {"only the first DEF counts", "x DEF A DEF B ", true, "ADEFB"},
        {"a failing first DEF hides a later one", "xDEF A DEF B ", false, ""},
        {"no DEF", "Separator ", false, ""},
        {"blanks only after DEF", "DEF     ", false, ""},
        {"bytes 128-255 are dropped", "DEF N\xe4me\xff ", true, "Nme"},
        {"a high byte before DEF is a separator", "\xa0" "DEF Ab", true, "Ab"},
        {"a high byte after DEF is a separator", "DEF\xa0" "Ab", true, "Ab"},
        {"carriage return after DEF is a separator and stays", "DEF\rA\r", true, "A\r"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        char name[kDefNameSize] = "unchanged";
        EXPECT_EQ(ExtractDefName(row.text.c_str(), name), row.found);
        if (row.found) {
            EXPECT_EQ(std::string(name), row.defName);
        }
    }
}

TEST(ExtractDefName, LongestTextFitsTheNameBuffer) {
    const std::string text = "DEF " + std::string(kLineBufferSize - 5, 'n');
    char name[kDefNameSize];
    ASSERT_TRUE(ExtractDefName(text.c_str(), name));
    EXPECT_EQ(std::string(name), std::string(kLineBufferSize - 5, 'n'));
}

}  // namespace
}  // namespace meshcode
