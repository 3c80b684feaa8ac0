/*
 * Checks how an Info node becomes C comments in the drawing code. The first two tests send a scene
 * through a whole Conversion and compare what DrawingBody returns. The others call HandleInfo
 * through CallInfo, so that its return code, raw output and debug message can be seen. The direct
 * route has to read the keyword line first, because the handler starts from a line already in the
 * buffer and reads further lines itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "appearance/appearance.h"
#include "base/run.h"
#include "support/test_support.h"
#include "translate/translate.h"

namespace meshcode {
namespace {

using testing::Conversion;
using testing::DrawingBody;
using testing::TestRun;

const std::string kHeader = "#VRML V1.0 ascii\n";

// An empty line inside the string still gives an empty comment, but a last line holding only the
// closing quote gives none. In the hash row the text kept is "Sharp " with its blank, so two
// blanks stand before the comment end. A star and slash in the text are parted by a blank, since
// together they would close the generated C comment early.
TEST(InfoNode, WritesOneCommentPerLineOfItsString) {
    struct Row {
        const char* name;
        const char* input;  // after the header line
        const char* body;
    };
    const Row rows[] = {
        {"one line", "Info { string \"Hello\" }\n", "\t/* Hello */\n"},
        {"named node stands between its DEF comments", "DEF Note Info { string \"Hello\" }\n",
         "\t/*** Start of DEF: Note (Info) { ***/\n\t/* Hello */\n"
         "\t/*** End of DEF: Note (Info) } ***/\n"},
        {"three lines", "Info {\n  string \"first line\n  middle line\nlast\" }\n",
         "\t/* first line */\n\t/*   middle line */\n\t/* last */\n"},
        {"closing quote at the start of the third line",
         "Info {\n  string \"first\nsecond\n\"\n}\n", "\t/* first */\n\t/* second */\n"},
        {"carriage return and line feed both go",
         "Info {\r\n  string \"first\r\nlast\"\r\n}\r\n", "\t/* first */\n\t/* last */\n"},
        {"empty line inside the string", "Info {\n string \"a\n\nb\"\n}\n",
         "\t/* a */\n\t/*  */\n\t/* b */\n"},
        {"empty string writes nothing", "Info { string \"\" }\n", ""},
        {"node without a string", "Info {}\n", ""},
        {"only one string per line", "Info { string \"one\" \"two\" }\n", "\t/* one */\n"},
        {"strings on later lines", "Info {\n string \"one\"\n string \"two\"\n}\n",
         "\t/* one */\n\t/* two */\n"},
        {"backslash has no special meaning", "Info { string \"a\\\" }\n", "\t/* a\\ */\n"},
        {"a hash cuts the line; the text keeps its blank",
         "Info {\n string \"Sharp #1\n more\" }\n",
         "\t/* Sharp  */\n\t/*  more */\n"},
        {"a hash right after the opening quote gives no comment for that line",
         "Info {\n string \"#x\n tail\"\n}\n", "\t/*  tail */\n"},
        {"a closing brace inside the string ends the node",
         "Info { string \"a } b\"\nInfo { string \"next\" }\n",
         "\t/* a } b */\n\t/* next */\n"},
        {"a comment end inside the text is neutralised",
         "Info {\n string \"x */ y\nz*/\" }\n", "\t/* x * / y */\n\t/* z* / */\n"},
        {"a comment end in a DEF name is neutralised", "DEF a*/b Info { }\n",
         "\t/*** Start of DEF: a* /b (Info) { ***/\n\t/*** End of DEF: a* /b (Info) } ***/\n"},
        {"text after the closing quote is not written", "Info { string \"a\" tail }\n",
         "\t/* a */\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Conversion run(kHeader + row.input);
        EXPECT_EQ(run.result.code, 0);
        EXPECT_EQ(run.result.err, "");
        EXPECT_EQ(DrawingBody(run.code), row.body);
    }
}

// A line longer than the line reader's 255 characters comes in two pieces;
// the first has no line end and keeps every character.
TEST(InfoNode, PiecesWithoutALineEndKeepAllTheirCharacters) {
    const std::string longText(300, 'x');
    Conversion run(kHeader + "Info {\nstring \"" + longText + "\n\" }");
    EXPECT_EQ(run.result.code, 0);
    // Of the 255 characters in the first piece 8 come before the text, so 247 x go into the first
    // comment and the remaining 53 into the second.
    const std::string first(255 - 8, 'x');  // after `string "` on the first piece
    const std::string second(300 - first.size(), 'x');
    EXPECT_EQ(DrawingBody(run.code), "\t/* " + first + " */\n\t/* " + second + " */\n");
}

// Passes no DEF name, so no Start and End comments surround the text. None of the callers expects
// ReadError, so a keyword line that could not be read shows up as a failed test.
ErrorCode CallInfo(TestRun& test) {
    char line[kLineBufferSize] = {};
    if (!testing::ReadKeywordLine(test.run, line, "Info")) return ReadError;
    return HandleInfo(test.run, *test.state, PropertyKind, line, nullptr);
}

// Text read before the input ends is already in the code output when UnexpectedEof comes back, so
// the output is compared in the failing rows too.
TEST(InfoNode, EndsWithTheCodeOfWhatStoppedIt) {
    struct Row {
        const char* name;
        const char* input;
        ErrorCode code;
        const char* written;
    };
    const Row rows[] = {
        {"input ends inside the string", "Info { string \"open\n more", UnexpectedEof,
         "\t/* open */\n\t/*  more */\n"},
        {"input ends inside the node", "Info {\n string \"done\"\n", UnexpectedEof,
         "\t/* done */\n"},
        {"complete node", "Info { string \"done\" }\n", Ok, "\t/* done */\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestRun test(row.input);
        EXPECT_EQ(CallInfo(test), row.code);
        EXPECT_EQ(test.Code(), row.written);
        EXPECT_EQ(test.Err(), "");
    }
}

TEST(InfoNode, AFailedWriteIsACodeWriteError) {
    TestRun test("Info { string \"Hello\" }\n");
    // The flag has to be set before the call, as the handler writes while it reads.
    test.run.output.file[CodeFile].failed = true;
    EXPECT_EQ(CallInfo(test), CodeWriteError);
}

TEST(InfoNode, AnnouncesItselfWithTheDebugSwitch) {
    Options debug;
    debug.debugOutput = true;
    // The node has no string, so the announcement is tested without any comment text being needed.
    TestRun test("Info { }\n", debug);
    EXPECT_EQ(CallInfo(test), Ok);
    EXPECT_EQ(test.Out(), "Info Found!\n");
}

}  // namespace
}  // namespace meshcode
