/*
 * Checks how a DEF and its name are read from a line of text, and how a word is found between
 * given edges. Most tests walk a table: SCOPED_TRACE puts the row's name into a failure message,
 * and EXPECT lets the remaining rows run after one fails. ExtractDefName fills a caller's buffer,
 * while FirstDefName and DefNameStart return their results, so one table feeds the same text to
 * all three and shows where their answers differ.
 */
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
    // In "x DEF A DEF B " the name is everything after the first DEF, "A DEF B ", less its blanks:
    // "ADEFB". One separator ends the DEF and is consumed, so in "DEF\tName\t" only the second TAB
    // is kept.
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
        // The filler makes a true result that wrote nothing fail the comparison below. After a
        // false result the buffer's content is left unchecked.
        char name[kDefNameSize] = "unchanged";
        EXPECT_EQ(ExtractDefName(row.text.c_str(), name), row.found);
        if (row.found) {
            EXPECT_EQ(std::string(name), row.defName);
        }
    }
}

TEST(ExtractDefName, LongestTextFitsTheNameBuffer) {
    // Four characters of "DEF " and kLineBufferSize - 5 of name make kLineBufferSize - 1, which
    // leaves one byte of a line buffer for the terminating null.
    const std::string text = "DEF " + std::string(kLineBufferSize - 5, 'n');
    char name[kDefNameSize];
    // ASSERT, not EXPECT: name is uninitialised, so it must not be read when the call fails.
    ASSERT_TRUE(ExtractDefName(text.c_str(), name));
    EXPECT_EQ(std::string(name), std::string(kLineBufferSize - 5, 'n'));
}

// One "DEF" rule, two readings of the name after it: the DEF comments keep
// every character but blanks and high bytes, a USE refers to the first word.
TEST(DefName, CommentAndUseReadTheSameDef) {
    struct Row {
        const char* name;
        std::string text;
        // The index just past the one separator after DEF, even if more separators follow. For
        // "DEF " it is 4, the text's length, so a start can exist without a name.
        int start;            // DefNameStart; -1: none
        const char* comment;  // nullptr: ExtractDefName finds none
        std::string use;
    };
    const Row rows[] = {
        {"a word", "DEF Arm ", 4, "Arm", "Arm"},
        {"a brace against the name", "DEF Arm{", 4, "Arm{", "Arm"},
        {"two words", "DEF Cam Perspective ", 4, "CamPerspective", "Cam"},
        {"several separators", "DEF \t Two", 4, "\tTwo", "Two"},
        {"the first DEF only", "x DEF A DEF B ", 6, "ADEFB", "A"},
        {"a failing first DEF hides a later one", "xDEF A DEF B ", -1, nullptr, ""},
        {"no separator after DEF", "DEFAULT Body ", -1, nullptr, ""},
        {"nothing after DEF", "DEF ", 4, nullptr, ""},
        {"a brace where the name starts", "DEF {x", 4, "{x", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        char name[kDefNameSize] = "unchanged";
        const bool found = ExtractDefName(row.text.c_str(), name);
        EXPECT_EQ(found, row.comment != nullptr);
        // The failed EXPECT above does not stop the test, and comparing a std::string with a null
        // pointer is undefined, so both conditions are needed.
        if (found && row.comment != nullptr) {
            EXPECT_EQ(std::string(name), row.comment);
        }
        EXPECT_EQ(FirstDefName(row.text), row.use);
        const std::size_t start = DefNameStart(row.text);
        EXPECT_EQ(start == std::string::npos ? -1 : static_cast<int>(start), row.start);
    }
}

TEST(FindWord, FindsWholeWordsBetweenTheEdgesAsked) {
    struct Row {
        const char* name;
        const char* text;
        const char* word;
        WordEdges edges;
        // Bounds where a match may start, not where it ends: with limit 1, "ALL ALL" still matches
        // at 0, but with limit 2, "x ALL" has its word at 2 and fails.
        int limit;  // characters from the start; -1: none
        int at;     // -1: not found
    };
    const WordEdges sep = WordEdges::Separators;
    // The brace counts as an edge only after the word: "Group{" matches, "{Group" does not.
    const WordEdges brace = WordEdges::SeparatorsOrBrace;
    const WordEdges names = WordEdges::NonNameChars;
    const Row rows[] = {
        {"alone", "Group", "Group", sep, -1, 0},
        {"between blanks", "  Group {", "Group", sep, -1, 2},
        {"inside a longer word", "Groups Group", "Group", sep, -1, 7},
        {"after a letter", "xGroup", "Group", sep, -1, -1},
        {"a brace is no separator", "Group{", "Group", sep, -1, -1},
        {"unless asked for", "Group{", "Group", brace, -1, 0},
        {"not a brace before", "{Group", "Group", brace, -1, -1},
        {"TAB and high bytes separate", "\tUSE\xa0x", "USE", sep, -1, 1},
        {"a bar between names", "(SIDES|TOP)", "TOP", names, -1, 7},
        {"a bar is no separator", "(SIDES|TOP)", "TOP", sep, -1, -1},
        {"an underscore joins", "TOP_X TOP", "TOP", names, -1, 6},
        {"before the limit", "ALL ALL", "ALL", names, 1, 0},
        {"at the limit", "x ALL", "ALL", names, 2, -1},
        {"a later one past the limit", "xALL ALL", "ALL", names, 4, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const char* limit = row.limit < 0 ? nullptr : row.text + row.limit;
        const char* at =
            FindWord(row.text, row.word, std::string(row.word).size(), row.edges, limit);
        EXPECT_EQ(at == nullptr ? -1 : static_cast<int>(at - row.text), row.at);
    }
}

}  // namespace
}  // namespace meshcode
