// Programs run from an argument list: what each argument says reaches the
// program unchanged, the streams go where the run says, and a program that
// cannot start is told apart from one that fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"
#include "tools/process.h"

namespace meshcode::testing {
namespace {

// A shell is only the program under test here: it prints what it is given.
const std::string kEcho = "printf '%s|' \"$@\"; printf 'dir=%s' \"$(basename \"$PWD\")\"";

// The word after the script becomes $0 in the shell, so "$@" holds the row's argument and then
// last. printf repeats its format for both: the first row gives two words|last|. The fixed second
// argument shows that an empty one keeps its place, as the output then starts with |last|.
TEST(RunProgram, PassesEveryArgumentUnchangedAndRunsInTheWorkDirectory) {
    struct Row {
        const char* name;
        std::string argument;
    };
    const Row rows[] = {
        {"spaces", "two words"},
        {"shell syntax", "; touch injected && echo $HOME `id` > out"},
        {"quotes", "it's \"quoted\""},
        {"empty", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        ProgramResult run =
            RunCapturing({"sh", "-c", kEcho, "sh", row.argument, "last"}, dir.path);
        EXPECT_EQ(run.status, 0);
        // The script prints the base name of its working directory, so just the part after the
        // last slash is compared; a symbolic link higher up in the temporary path makes no
        // difference.
        const std::size_t slash = dir.path.rfind('/');
        EXPECT_EQ(run.output, row.argument + "|last|dir=" + dir.path.substr(slash + 1));
        // Had a shell parsed the second row's argument, its touch would have left this file in the
        // work directory.
        EXPECT_FALSE(FileExists(dir.File("injected")));
    }
}

// An exit status comes back as it is, here 0 and 3. The shell that kills itself through $$ has
// none to give, so it shares -1 with the programs that cannot be found and with the empty argument
// list.
TEST(RunProgram, ReportsTheExitStatusAndMinusOneWhenNothingStarted) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        int status;
    };
    const Row rows[] = {
        {"success", {"sh", "-c", "exit 0"}, 0},
        {"failure", {"sh", "-c", "exit 3"}, 3},
        {"killed by a signal", {"sh", "-c", "kill -9 $$"}, -1},
        {"no such program", {"meshcode-no-such-program"}, -1},
        {"no such path", {"/nonexistent/program"}, -1},
        {"no arguments", {}, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RunProgram(row.args, "").status, row.status);
        EXPECT_EQ(RunCapturing(row.args, "").status, row.status);
    }
}

TEST(RunProgram, SendsTheStreamsWhereTheRunSays) {
    const std::vector<std::string> args = {"sh", "-c", "printf out; printf err >&2"};
    struct Row {
        const char* name;
        bool sameFile;
        std::string out;
        std::string err;
    };
    const Row rows[] = {
        {"two files", false, "out", "err"},
        {"one file", true, "outerr", "outerr"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        // With one file for both streams, err must land behind out. Two separate openings, both
        // writing from offset 0, would leave err alone.
        ProgramRun run{args, "", dir.File("o"), dir.File(row.sameFile ? "o" : "e"), {}};
        ASSERT_EQ(RunProgram(run).status, 0);
        EXPECT_EQ(ReadFile(run.outPath), row.out);
        EXPECT_EQ(ReadFile(run.errPath), row.err);
    }
    // Captured: both streams, or standard output alone when errors go to a file.
    EXPECT_EQ(RunCapturing(args, "").output, "outerr");
    TempDir dir;
    ProgramResult captured = RunCapturing({args, "", "", dir.File("e"), {}});
    EXPECT_EQ(captured.output, "out");
    EXPECT_EQ(ReadFile(dir.File("e")), "err");
}

TEST(RunProgram, ReplacesAndAddsEnvironmentVariables) {
    ProgramRun run{{"sh", "-c", "printf '%s,%s' \"$HOME\" \"$MESHCODE_ADDED\""}, "", "", "", {}};
    // The first equals sign parts name from value, so a=b arrives whole.
    run.environment = {"HOME=/elsewhere", "MESHCODE_ADDED=a=b"};
    EXPECT_EQ(RunCapturing(run).output, "/elsewhere,a=b");
}

TEST(FindProgram, FindsExecutablesOnThePathOnly) {
    EXPECT_NE(FindProgram("sh"), "");
    EXPECT_EQ(FindProgram("meshcode-no-such-program"), "");
    TempDir dir;
    WriteFile(dir.File("plain"), "not executable");
    EXPECT_EQ(FindProgram(dir.File("plain")), "");
    EXPECT_EQ(FindProgram(dir.File("missing")), "");
}

TEST(WriteGlShim, WritesTheBackslashNamedHeaderInANewDirectory) {
    TempDir dir;
    const std::string plain = dir.File("a/b");
    // Neither a nor b exists yet, so both levels must be made.
    ASSERT_TRUE(WriteGlShim(plain, GlShim::Plain));
    EXPECT_EQ(ReadFile(plain + "/gl\\gl.h"), "#include <GL/gl.h>\n");
    ASSERT_TRUE(WriteGlShim(dir.File("hooks"), GlShim::RendererHooks));
    const std::string hooked = ReadFile(dir.File("hooks/gl\\gl.h"));
    for (const char* call : {"glBegin", "glVertex3f", "glInterleavedArrays", "glDrawArrays"}) {
        SCOPED_TRACE(call);
        // The open parenthesis asks for a macro with parameters and keeps glVertex3fv from passing
        // for glVertex3f.
        EXPECT_NE(hooked.find(std::string("#define ") + call + "("), std::string::npos);
    }
    // A regular file stands where the directory would go, so the call must report failure.
    WriteFile(dir.File("file"), "");
    EXPECT_FALSE(WriteGlShim(dir.File("file"), GlShim::Plain));
}

}  // namespace
}  // namespace meshcode::testing
