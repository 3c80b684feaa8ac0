/*
 * Feeds inputs from temporary files and a pipe to an InputCursor and checks the strings ReadLine
 * hands back until it returns false. The table test goes through AllLines, which writes the file,
 * drains it and reports whether the end of the input or a read error stopped it. The other two
 * tests drive a cursor themselves, one on a stream that cannot go back and one whose reads fail.
 * Expected pieces hold at most 255 characters, so inputs are built from runs of counted length
 * that put the cut at a chosen character.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "scan/scan.h"
#include "support/test_support.h"

namespace meshcode {
namespace {

using testing::TempDir;
using testing::WriteFile;

// Every line ReadLine gives for `input`, in order, until it gives none.
std::vector<std::string> AllLines(const std::string& input, bool& endOfFile, bool& readError) {
    // Declared first so that the directory outlives the cursor reading a file in it.
    TempDir dir;
    WriteFile(dir.File("in.wrl"), input);
    InputCursor* cursor = OpenInputCursor(std::fopen(dir.File("in.wrl").c_str(), "rb"));
    EXPECT_NE(cursor, nullptr);
    std::vector<std::string> lines;
    // Without a cursor both flags keep the caller's values, so a caller that starts endOfFile at
    // false sees that check fail too.
    if (cursor == nullptr) return lines;
    char buffer[kLineBufferSize];
    while (ReadLine(buffer, cursor)) lines.emplace_back(buffer);
    // Both states are asked of the cursor, so they are copied out before it is closed.
    endOfFile = InputEnded(cursor);
    readError = InputFailed(cursor);
    CloseInputCursor(cursor);
    return lines;
}

std::string Repeat(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// A caller with a single string has to spell out the vector type, because a braced list of one
// string would also suit the overload above.
std::vector<std::string> Repeat(const std::vector<std::string>& lines, int times) {
    std::vector<std::string> all;
    for (int i = 0; i < times; ++i) all.insert(all.end(), lines.begin(), lines.end());
    return all;
}

// Takes the first list by value so it can append to its own copy and leave the caller's list
// alone.
std::vector<std::string> operator+(std::vector<std::string> first,
                                   const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

TEST(ReadLine, ReturnsLinesWithCommentsCutAndLongLinesInPieces) {
    // The names carry the lengths: a100 and b155 together fill one piece of 255, c45 brings the
    // line to 300, and d254 leaves just one place for the line feed.
    const std::string a100(100, 'a');
    const std::string b155(155, 'b');
    const std::string c45(45, 'c');
    const std::string d254(254, 'd');
    const std::string e255(255, 'e');
    struct Row {
        const char* name;
        std::string input;
        std::vector<std::string> lines;
    };
    // In the row with 249 x's, a blank and 1.2345, a plain cut at 255 would leave 1.234 in the
    // first piece, so the whole token moves on. A token moves only if it fits in one piece: after
    // "y " one of 255 characters moves, while one of 256 is cut after 253. In the row of 100
    // six-character groups, 42 groups take 252 places and the next group would be split, hence 42,
    // 42 and 16.
    const Row rows[] = {
        {"comment cut keeps the blank before it", "point [ 1 2 3, # x y z\n", {"point [ 1 2 3, "}},
        {"comment-only line is empty", "#VRML V1.0 ascii\nSeparator {\n", {"", "Separator {\n"}},
        {"hash inside a quoted string", "string \"Sharp #1\"\n", {"string \"Sharp "}},
        {"carriage return is kept", "a b\r\n}\r\n", {"a b\r\n", "}\r\n"}},
        {"last line without line end", "1 2\n3", {"1 2\n", "3"}},
        {"empty lines", "\n\n", {"\n", "\n"}},
        {"300 characters come back as 255 and 45",
         a100 + b155 + c45 + "\n", {a100 + b155, c45 + "\n"}},
        {"a comment in the first piece does not cover the second",
         a100 + "#" + std::string(154, 'b') + c45 + "\n", {a100, c45 + "\n"}},
        {"a comment in the second piece", a100 + b155 + "cc#c\n", {a100 + b155, "cc"}},
        {"254 characters and the line end fit in one read", d254 + "\n", {d254 + "\n"}},
        {"255 characters leave the line end for the next read", e255 + "\n", {e255, "\n"}},
        {"a number across the cut starts the next piece",
         std::string(249, 'x') + " 1.2345\n", {std::string(249, 'x') + " ", "1.2345\n"}},
        {"a face end across the cut", std::string(251, ' ') + "2, -1, 3\n",
         {std::string(251, ' ') + "2, ", "-1, 3\n"}},
        {"a comma ends a token", std::string(252, ' ') + "12,34\n",
         {std::string(252, ' ') + "12,", "34\n"}},
        {"a bracket ends a token", std::string(253, ' ') + "1]2\n",
         {std::string(253, ' ') + "1]", "2\n"}},
        {"a moved token keeps its comment", std::string(250, 'x') + " ab#cd\n",
         {std::string(250, 'x') + " ", "ab"}},
        {"a token of exactly 255 characters moves whole", "y " + e255 + "\n",
         {"y ", e255, "\n"}},
        {"a token of 256 characters is cut", "y " + e255 + "e\n",
         {"y " + std::string(253, 'e'), "eee\n"}},
        {"a 300-character token after a blank is cut",
         std::string(10, 'y') + " " + std::string(300, 'z') + "\n",
         {std::string(10, 'y') + " " + std::string(244, 'z'), std::string(56, 'z') + "\n"}},
        {"a token at the end of the input moves", std::string(250, ' ') + "123456",
         {std::string(250, ' '), "123456"}},
        {"several cuts in one line", Repeat("12345 ", 100) + "\n",
         {Repeat("12345 ", 42), Repeat("12345 ", 42), Repeat("12345 ", 16) + "\n"}},
        {"a NUL byte ends the line's text", std::string("1 2\0 3 ]\n4\n", 11), {"1 2", "4\n"}},
        // The first read takes 4096 bytes: the cut and the token after it
        // lie beyond it, and later cuts fall across every later read.
        {"a number across a cut beyond the first read",
         Repeat(std::string(99, 'p') + "\n", 40) + std::string(249, 'x') + " 1.2345\n",
         Repeat(std::vector<std::string>{std::string(99, 'p') + "\n"}, 40) +
             std::vector<std::string>{std::string(249, 'x') + " ", "1.2345\n"}},
        {"cuts in many lines over several reads", Repeat(Repeat("12345 ", 100) + "\n", 2000),
         Repeat({Repeat("12345 ", 42), Repeat("12345 ", 42), Repeat("12345 ", 16) + "\n"}, 2000)},
        {"empty input", "", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts at false so that the check for true below proves the end of the input was
        // reached.
        bool endOfFile = false;
        bool readError = false;
        EXPECT_EQ(AllLines(row.input, endOfFile, readError), row.lines);
        EXPECT_TRUE(endOfFile);
        EXPECT_FALSE(readError);
    }
}

// A stream that cannot go back (a pipe) has its long lines cut where the
// piece ends, as if no token went on.
TEST(ReadLine, PipeCutsLongLinesWherePiecesEnd) {
    // The line has 257 characters, so the first piece ends after 1.234 and the second is the 5
    // with its line feed.
    const std::string line = std::string(249, 'x') + " 1.2345\n";
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // The line fits the pipe's buffer, so it is written whole before reading.
    ASSERT_EQ(write(ends[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
    // With the write end still open, a read past the last byte would wait for more data instead of
    // meeting the end of the input.
    close(ends[1]);
    InputCursor* cursor = OpenInputCursor(fdopen(ends[0], "rb"));
    ASSERT_NE(cursor, nullptr);
    std::vector<std::string> lines;
    char buffer[kLineBufferSize];
    while (ReadLine(buffer, cursor)) lines.emplace_back(buffer);
    EXPECT_FALSE(InputFailed(cursor));
    CloseInputCursor(cursor);
    EXPECT_EQ(lines, (std::vector<std::string>{line.substr(0, 255), line.substr(255)}));
}

// A directory opens for reading but every read fails: the caller must see
// the error indicator and an empty, terminated buffer.
TEST(ReadLine, ReadErrorGivesNoLineAndSetsTheErrorIndicator) {
    TempDir dir;
    InputCursor* cursor = OpenInputCursor(std::fopen(dir.path.c_str(), "rb"));
    ASSERT_NE(cursor, nullptr);
    char buffer[kLineBufferSize];
    // Leaves no terminator in the buffer, so the empty string expected below can only come from
    // ReadLine writing one.
    std::fill(buffer, buffer + kLineBufferSize, 'x');
    EXPECT_FALSE(ReadLine(buffer, cursor));
    EXPECT_TRUE(InputFailed(cursor));
    EXPECT_EQ(std::string(buffer), "");
    CloseInputCursor(cursor);
}

}  // namespace
}  // namespace meshcode
