#include "support/build_cache.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "tools/process.h"

namespace meshcode::testing {
namespace {

// A directory as a compile finds it: a code file, its header, the stand-in
// in a folder, an object to link and a picture that is no input.
void WriteInputs(const TempDir& dir) {
    WriteFile(dir.File("code.c"), "int x;\n");
    WriteFile(dir.File("head.h"), "extern int x;\n");
    ASSERT_TRUE(MakeDirectories(dir.File("shim")));
    WriteFile(dir.File("shim/gl\\gl.h"), "#include <GL/gl.h>\n");
    WriteFile(dir.File("code.o"), "object");
    WriteFile(dir.File("views.rgba"), "pixels");
}

TEST(BuildCache, KeyFollowsEveryInputAndNothingElse) {
    const std::vector<std::string> args = {"cc", "-c", "code.c"};
    TempDir base;
    WriteInputs(base);
    const std::string key = BuildKey(args, base.path);
    EXPECT_EQ(BuildKey(args, base.path), key);
    struct Row {
        const char* name;
        const char* file;  // rewritten with other text; nullptr: none
        std::vector<std::string> args;
        bool changes;
    };
    const Row rows[] = {
        {"another flag", nullptr, {"cc", "-O1", "-c", "code.c"}, true},
        {"another compiler", nullptr, {"c89", "-c", "code.c"}, true},
        {"the code file", "code.c", args, true},
        {"the header", "head.h", args, true},
        {"the stand-in in its folder", "shim/gl\\gl.h", args, true},
        {"an object the arguments name", "code.o", {"cc", "-o", "p", "code.o"}, true},
        {"an object no argument names", "code.o", args, false},
        {"a file that is no source", "views.rgba", args, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        WriteInputs(dir);
        // A row with a file compares the key before and after its rewrite,
        // one without compares its arguments' key with the base one.
        const std::string before = BuildKey(row.args, dir.path);
        if (row.file == nullptr) {
            EXPECT_EQ(before != key, row.changes);
            continue;
        }
        WriteFile(dir.File(row.file), "changed\n");
        EXPECT_EQ(BuildKey(row.args, dir.path) != before, row.changes);
    }
}

// A stand-in compiler that counts its runs, says its first argument and
// makes its product with `copy` (by default in.c copied to out.o), or fails
// without a product.
struct FakeCompiler {
    TempDir bin;
    std::string program = bin.File("fakecc");
    std::string count = bin.File("runs");
    explicit FakeCompiler(int status, const std::string& copy = "cp in.c out.o\n") {
        WriteFile(program, "#!/bin/sh\necho run >> '" + count + "'\necho \"said $1\"\n" +
                               (status == 0 ? copy : "") + "exit " + std::to_string(status) + "\n");
        chmod(program.c_str(), 0700);
    }
    int Runs() const { return static_cast<int>(ReadFile(count).size() / 4); }
};

// What a compiler of one file ("... -c FILE -o OBJECT") does: the file
// copied to the object.
const char* const kCopiesTheFile = "while [ $# -gt 4 ]; do shift; done\ncp \"$2\" \"$4\"\n";

TEST(BuildCache, ASecondBuildOfTheSameTextReusesTheFirst) {
    TempDir cache;
    for (int status : {0, 3}) {
        SCOPED_TRACE("compiler status " + std::to_string(status));
        FakeCompiler cc(status);
        const std::vector<std::string> args = {cc.program, "-x"};
        TempDir first, second, other;
        for (const TempDir* dir : {&first, &second}) WriteFile(dir->File("in.c"), "same\n");
        WriteFile(other.File("in.c"), "other\n");
        ProgramResult built = RunCachedBuildIn(cache.path, args, first.path, {"out.o"});
        ProgramResult reused = RunCachedBuildIn(cache.path, args, second.path, {"out.o"});
        EXPECT_EQ(cc.Runs(), 1);
        EXPECT_EQ(built.status, status);
        EXPECT_EQ(reused.status, status);
        EXPECT_EQ(built.output, "said -x\n");
        EXPECT_EQ(reused.output, built.output);
        EXPECT_EQ(FileExists(second.File("out.o")), status == 0);
        if (status == 0) {
            EXPECT_EQ(ReadFile(second.File("out.o")), "same\n");
        }
        RunCachedBuildIn(cache.path, args, other.path, {"out.o"});
        EXPECT_EQ(cc.Runs(), 2);
        if (status == 0) {
            EXPECT_EQ(ReadFile(other.File("out.o")), "other\n");
        }
    }
}

void WriteCompileInputs(const TempDir& dir) {
    WriteFile(dir.File("in.c"), "#include \"named.c\" /* other.c */\n");
    WriteFile(dir.File("in.h"), "the header\n");
    WriteFile(dir.File("named.c"), "a file it includes\n");
    WriteFile(dir.File("other.c"), "another file\n");
    ASSERT_TRUE(MakeDirectories(dir.File("sub")));
    WriteFile(dir.File("sub/other.c"), "the harness's own file\n");
}

// A check with strict warnings and a renderer share one object when their
// flags differ only in what changes the messages; every other difference
// is another object, and each whole command keeps its own messages.
TEST(BuildCache, AnObjectServesEveryCompileThatDiffersOnlyInWarnings) {
    struct Row {
        const char* name;
        std::vector<std::string> first;   // flags of the first compile
        std::vector<std::string> second;  // flags of the second
        const char* rewritten;            // a file rewritten between them, or nullptr
        bool sharesObject;                // the second finds the first's object
        bool sharesMessages;              // the second command's run is the first's
    };
    const Row rows[] = {
        {"the same command", {"-std=c99"}, {"-std=c99"}, nullptr, true, true},
        {"warnings added",
         {"-std=c99"},
         {"-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror", "-w"},
         nullptr,
         true,
         false},
        {"the standard given twice, the last counts",
         {"-std=c89", "-std=c99"},
         {"-std=c99", "-pedantic-errors"},
         nullptr,
         true,
         false},
        {"another standard", {"-std=c99"}, {"-std=c89"}, nullptr, false, false},
        {"a flag passed to the linker", {"-O0"}, {"-O0", "-Wl,-z,now"}, nullptr, false, false},
        {"a definition", {"-O0"}, {"-O0", "-DX=1"}, nullptr, false, false},
        {"the header rewritten", {"-O0"}, {"-O0"}, "in.h", false, false},
        {"the file rewritten", {"-O0"}, {"-O0"}, "in.c", false, false},
        {"a .c file beside it that it includes", {"-O0"}, {"-O0"}, "named.c", false, false},
        {"a .c file beside it that only a comment names", {"-O0"}, {"-O0"}, "other.c", true, true},
        {"a .c file in a folder rewritten", {"-O0"}, {"-O0"}, "sub/other.c", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir cache, first, second;
        FakeCompiler cc(0, kCopiesTheFile);
        WriteCompileInputs(first);
        WriteCompileInputs(second);
        if (row.rewritten != nullptr) WriteFile(second.File(row.rewritten), "rewritten\n");
        std::vector<std::string> args = {cc.program};
        args.insert(args.end(), row.first.begin(), row.first.end());
        const ProgramResult built =
            RunCachedCompileIn(cache.path, args, first.path, "in.c", "in.o");
        ASSERT_EQ(built.status, 0);
        EXPECT_EQ(built.output, "said " + row.first.front() + "\n");
        args = {cc.program};
        args.insert(args.end(), row.second.begin(), row.second.end());
        EXPECT_EQ(FetchCachedObjectIn(cache.path, args, second.path, "in.c", "in.o"),
                  row.sharesObject);
        EXPECT_EQ(FileExists(second.File("in.o")), row.sharesObject);
        if (row.sharesObject) {
            EXPECT_EQ(ReadFile(second.File("in.o")), "#include \"named.c\" /* other.c */\n");
        }
        const ProgramResult again =
            RunCachedCompileIn(cache.path, args, second.path, "in.c", "in.o");
        EXPECT_EQ(again.status, 0);
        EXPECT_EQ(again.output, "said " + row.second.front() + "\n");
        EXPECT_EQ(cc.Runs(), row.sharesMessages ? 1 : 2);
    }
}

// A failed compile keeps its status and messages but no object, so that no
// renderer is built from what a strict check refused.
TEST(BuildCache, AFailedCompileKeepsNoObject) {
    TempDir cache, first, second;
    FakeCompiler cc(1, kCopiesTheFile);
    WriteCompileInputs(first);
    WriteCompileInputs(second);
    const std::vector<std::string> strict = {cc.program, "-Werror"};
    const ProgramResult built = RunCachedCompileIn(cache.path, strict, first.path, "in.c", "in.o");
    const ProgramResult again = RunCachedCompileIn(cache.path, strict, second.path, "in.c", "in.o");
    EXPECT_EQ(cc.Runs(), 1);
    EXPECT_EQ(built.status, 1);
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.output, "said -Werror\n");
    EXPECT_FALSE(FetchCachedObjectIn(cache.path, {cc.program}, second.path, "in.c", "in.o"));
    EXPECT_FALSE(FileExists(second.File("in.o")));
}

// Two tests that start the same build at the same time run it once: the
// second waits for the first's entry. The stand-in is slow so that both
// look before either has kept anything.
TEST(BuildCache, ABuildRunningNowIsAwaitedNotRunAgain) {
    TempDir cache, bin, first, second;
    const std::string program = bin.File("slowcc");
    const std::string count = bin.File("runs");
    WriteFile(program,
              "#!/bin/sh\necho run >> '" + count + "'\nsleep 0.5\necho slow\ncp in.c out.o\n");
    chmod(program.c_str(), 0700);
    for (const TempDir* dir : {&first, &second}) WriteFile(dir->File("in.c"), "same\n");
    ProgramResult results[2];
    std::thread other(
        [&] { results[0] = RunCachedBuildIn(cache.path, {program}, first.path, {"out.o"}); });
    results[1] = RunCachedBuildIn(cache.path, {program}, second.path, {"out.o"});
    other.join();
    EXPECT_EQ(ReadFile(count), "run\n");
    for (const ProgramResult& result : results) {
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.output, "slow\n");
    }
    EXPECT_EQ(ReadFile(second.File("out.o")), "same\n");
    EXPECT_EQ(ReadFile(first.File("out.o")), "same\n");
}

// A lock that a test which died left behind holds nothing up for long.
TEST(BuildCache, ALockLeftByADeadTestIsTakenOver) {
    TempDir cache, dir;
    FakeCompiler cc(0);
    WriteFile(dir.File("in.c"), "same\n");
    const std::string lock = cache.path + "/" + BuildKey({cc.program}, dir.path) + ".lock";
    ASSERT_TRUE(MakeDirectories(lock));
    std::filesystem::last_write_time(
        lock, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    const ProgramResult built = RunCachedBuildIn(cache.path, {cc.program}, dir.path, {"out.o"});
    EXPECT_EQ(built.status, 0);
    EXPECT_EQ(cc.Runs(), 1);
    EXPECT_FALSE(FileExists(lock));
}

TEST(BuildCache, IsNotUsedWhenTurnedOffOrWithoutAFolder) {
    TempDir cache;
    FakeCompiler cc(0);
    TempDir dir;
    WriteFile(dir.File("in.c"), "same\n");
    RunCachedBuildIn("", {cc.program}, dir.path, {"out.o"});
    RunCachedBuildIn("", {cc.program}, dir.path, {"out.o"});
    EXPECT_EQ(cc.Runs(), 2);
    setenv("MESHCODE_NO_BUILD_CACHE", "1", 1);
    RunCachedBuildIn(cache.path, {cc.program}, dir.path, {"out.o"});
    RunCachedBuildIn(cache.path, {cc.program}, dir.path, {"out.o"});
    unsetenv("MESHCODE_NO_BUILD_CACHE");
    EXPECT_EQ(cc.Runs(), 4);
    RunCachedBuildIn(cache.path, {cc.program}, dir.path, {"out.o"});
    RunCachedBuildIn(cache.path, {cc.program}, dir.path, {"out.o"});
    EXPECT_EQ(cc.Runs(), 5);
}

}  // namespace
}  // namespace meshcode::testing
