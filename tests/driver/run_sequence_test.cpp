/*
 * Tests a conversion as a whole: which checks come before the outputs are opened, which exit code
 * and message a failure gives, and what is left on disk afterwards. Most tests build a small
 * directory, pass the input and the code, header and data names to RunConverter, then compare the
 * code, both streams and the directory listing. A failed run must leave earlier files unchanged
 * and add none, and a successful one must put its three files in place. The last tests cover the
 * computed centre, the example cube and the line named in a layout refusal.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "support/test_support.h"

namespace meshcode {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::RunConverter;
using testing::TempDir;
using testing::WriteFile;

constexpr const char* kHeaderOnly = "#VRML V1.0 ascii\n";

// Lists the entries directly inside a directory, folders and links included, without descending.
// The iterator gives no fixed order, so the names are sorted to compare with a literal list;
// capitals sort before small letters. Since unexpected names are kept too, a forgotten temporary
// file makes a comparison fail.
std::vector<std::string> FilesIn(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Failures found before any output is opened leave only the input behind.
TEST(RunSequence, EarlyFailuresCreateNoOutput) {
    struct Row {
        const char* name;
        // When false, the directory starts empty and must still be empty after the run.
        bool writeInput;
        std::string input;
        std::vector<std::string> args;
        int code;
        std::string err;
    };
    // The blanks put the version text at offset 250 of the first line. The row that uses it
    // expects the same message as for a line with no version text.
    const std::string longFirstLine = std::string(250, ' ') + "VRML V1.0 ascii\n";
    // A lone argument is taken as the input name even when it looks like a switch, so "-d" ends up
    // in the message about opening the input. Rows that name just the input use default output
    // names, and those must not appear on disk either.
    const Row rows[] = {
        {"missing input",
         false,
         "",
         {"missing.wrl", "a.c", "b.h", "c.c"},
         2,
         "Error opening input file missing.wrl\nError code 2 detected - aborted\n"},
        {"one argument is the input name",
         false,
         "",
         {"-d"},
         2,
         "Error opening input file -d\nError code 2 detected - aborted\n"},
        {"other VRML version",
         true,
         "#VRML V2.0 utf8\nShape {}\n",
         {"scene.wrl"},
         4,
         "VRML versions other than V1.0 are not supported\nError code 4 detected - aborted\n"},
        {"no header",
         true,
         "Separator {\n}\n",
         {"scene.wrl", "a.c", "b.h", "c.c"},
         4,
         "Could not find or recognize VRML version string in first line\n"
         "Error code 4 detected - aborted\n"},
        {"header beyond one read of the first line",
         true,
         longFirstLine,
         {"scene.wrl"},
         4,
         "Could not find or recognize VRML version string in first line\n"
         "Error code 4 detected - aborted\n"},
        {"empty input",
         true,
         "",
         {"scene.wrl", "a.c", "b.h", "c.c"},
         7,
         "Error reading input file\nError code 7 detected - aborted\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        if (row.writeInput) WriteFile(dir.File("scene.wrl"), row.input);
        testing::RunResult result = RunConverter(row.args, dir.path);
        EXPECT_EQ(result.code, row.code);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, row.err);
        // The listing depends on writeInput alone. For "scene.wrl" as the sole argument it would
        // also reveal SceneOGL.c, SceneHdr.h or SceneDat.c, had one been created before the check
        // failed.
        const std::vector<std::string> expected =
            row.writeInput ? std::vector<std::string>{"scene.wrl"} : std::vector<std::string>{};
        EXPECT_EQ(FilesIn(dir.path), expected);
    }
}

// With just an input name, the outputs take their names from its title: "scene" becomes "Scene",
// and the endings OGL.c, Hdr.h and Dat.c are added.
TEST(RunSequence, HeaderAnywhereInTheFirstLineIsAccepted) {
    TempDir dir;
    WriteFile(dir.File("scene.wrl"), "  # VRML V1.0 ascii, written by hand");  // no line end
    testing::RunResult result = RunConverter({"scene.wrl"}, dir.path);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(FilesIn(dir.path),
              (std::vector<std::string>{"SceneDat.c", "SceneHdr.h", "SceneOGL.c", "scene.wrl"}));
}

// An output name that is the input, by any path, stops the run before any
// output file is created or truncated.
TEST(RunSequence, TheInputIsNeverOverwritten) {
    struct Row {
        const char* name;
        std::vector<std::string> outputs;
        // The message repeats the name as typed on the command line, not the file it leads to.
        std::string reported;
    };
    // When two outputs lead to the input, as in "the first of two", the earlier one in the order
    // code, header, data is reported: link.h and not scene.wrl.
    const Row rows[] = {
        {"as the header file", {"a.c", "scene.wrl", "c.c"}, "scene.wrl"},
        {"through a symbolic link", {"a.c", "link.h", "c.c"}, "link.h"},
        {"through a hard link", {"a.c", "b.h", "hard.c"}, "hard.c"},
        {"through another path", {"./sub/../scene.wrl", "b.h", "c.c"}, "./sub/../scene.wrl"},
        {"the first of two", {"a.c", "link.h", "scene.wrl"}, "link.h"},
        {"as code file", {"scene.wrl", "head.h", "data.c"}, "scene.wrl"},
        {"as header file, other spelling", {"code.c", "./scene.wrl", "data.c"}, "./scene.wrl"},
        {"as data file, through a link", {"code.c", "head.h", "link.c"}, "link.c"},
    };
    const std::string input =
        "#VRML V1.0 ascii\nSeparator {\nCoordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
        "IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }\n}\n";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        WriteFile(dir.File("scene.wrl"), input);
        // The path "./sub/../scene.wrl" resolves on this platform only if sub exists, since the
        // lookup passes through it.
        std::filesystem::create_directory(dir.File("sub"));
        // A relative link target is resolved from the directory of the link, so these links work
        // whatever the current directory is.
        std::filesystem::create_symlink("scene.wrl", dir.File("link.h"));
        std::filesystem::create_symlink("scene.wrl", dir.File("link.c"));
        // A hard link has no target path to follow. Comparing resolved names cannot show that it
        // is the input; the identity of the file has to be compared.
        std::filesystem::create_hard_link(dir.File("scene.wrl"), dir.File("hard.c"));
        std::vector<std::string> args = {"scene.wrl"};
        args.insert(args.end(), row.outputs.begin(), row.outputs.end());
        testing::RunResult result = RunConverter(args, dir.path);
        EXPECT_EQ(result.code, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "Error opening " + row.reported +
                                  " for writing\nError code 2 detected - aborted\n");
        EXPECT_EQ(ReadFile(dir.File("scene.wrl")), input);
        // This is the set of entries made above. An a.c or b.h here would mean that an output was
        // created before a later name was refused.
        EXPECT_EQ(FilesIn(dir.path),
                  (std::vector<std::string>{"hard.c", "link.c", "link.h", "scene.wrl", "sub"}));
    }
}

// An output that cannot be opened ends the run before anything is
// written: the outputs opened before it are not created.
TEST(RunSequence, AnOutputThatCannotBeOpened) {
    struct Row {
        const char* name;
        std::vector<std::string> outputs;
        std::string reported;
    };
    // The folder nodir is not created by the test, and the run must not create it either. In the
    // data file row two outputs were accepted before the failing one, and neither may appear.
    const Row rows[] = {
        {"code file", {"nodir/a.c", "b.h", "c.c"}, "nodir/a.c"},
        {"data file", {"a.c", "b.h", "nodir/c.c"}, "nodir/c.c"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        WriteFile(dir.File("scene.wrl"), kHeaderOnly);
        std::vector<std::string> args = {"scene.wrl"};
        args.insert(args.end(), row.outputs.begin(), row.outputs.end());
        testing::RunResult result = RunConverter(args, dir.path);
        EXPECT_EQ(result.code, 2);
        EXPECT_EQ(result.err, "Error opening " + row.reported +
                                  " for writing\nError code 2 detected - aborted\n");
        EXPECT_EQ(FilesIn(dir.path), std::vector<std::string>{"scene.wrl"});
    }
}

// Every write to /dev/full fails when the buffer is handed over, which for
// these small files is only at the close. The run fails, so the other two
// outputs are not created either.
TEST(RunSequence, WritesThatFailAtTheCloseFailTheRun) {
    // The device exists on Linux but not on every system, so the test is skipped where it is
    // absent.
    if (!FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    struct Row {
        const char* name;
        std::vector<std::string> outputs;
        int code;
        std::string text;
    };
    // The codes do not follow the order of the files on the command line: the header file gives 10
    // and the data file 9. The position of /dev/full therefore decides both the code and the text.
    const Row rows[] = {
        {"code file", {"/dev/full", "b.h", "c.c"}, 8, "Error writing to OpenGL file\n"},
        {"header file", {"a.c", "/dev/full", "c.c"}, 10, "Error writing to header file\n"},
        {"data file", {"a.c", "b.h", "/dev/full"}, 9, "Error writing to data file\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        WriteFile(dir.File("scene.wrl"), kHeaderOnly);
        std::vector<std::string> args = {"scene.wrl"};
        args.insert(args.end(), row.outputs.begin(), row.outputs.end());
        testing::RunResult result = RunConverter(args, dir.path);
        EXPECT_EQ(result.code, row.code);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err,
                  row.text + "Error code " + std::to_string(row.code) + " detected - aborted\n");
        // The two ordinary outputs had accepted their text by the time the device failed, yet they
        // must not show up under their final names.
        EXPECT_EQ(FilesIn(dir.path), std::vector<std::string>{"scene.wrl"});
    }
}

// Two outputs that both fail at the close (one device opened twice, which
// the run itself refuses to do): the first failed file gives the code.
TEST(RunSequence, TheFirstFileThatFailsAtTheCloseGivesTheCode) {
    if (!FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    TempDir dir;
    OutputStreams streams;
    ASSERT_EQ(OpenOutputFile(streams.file[CodeFile], dir.File("a.c").c_str(), CodeWriteError), Ok);
    ASSERT_EQ(OpenOutputFile(streams.file[HeaderFile], "/dev/full", HeaderWriteError), Ok);
    ASSERT_EQ(OpenOutputFile(streams.file[DataFile], "/dev/full", DataWriteError), Ok);
    // The short text stays in the buffer, so these writes report Ok even for /dev/full. The error
    // comes when the buffer is handed over at the close.
    for (OutputFile& file : streams.file) ASSERT_EQ(WriteText(file, "int x;\n"), Ok);
    testing::TestRun test("#VRML V1.0 ascii\n");
    // The swap gives the run the three files opened here and takes its own streams in exchange, so
    // that both sets get closed: the run's by CloseOutputStreams, the others by the loop below.
    for (int i = 0; i < 3; ++i) std::swap(test.run.output.file[i], streams.file[i]);
    // Ok is passed in as the result so far, so a close error can become the result. Header and
    // data both fail, and the header comes first in file order.
    EXPECT_EQ(CloseOutputStreams(test.run, Ok), HeaderWriteError);
    for (OutputFile& file : streams.file) EXPECT_EQ(CloseOutputFile(file), Ok);
    EXPECT_EQ(ReadFile(dir.File("a.c")), "int x;\n");
}

// Three output names that lead to fewer than three files would write the
// streams over each other. The first name that repeats an earlier one is
// refused before any output is created or truncated.
TEST(RunSequence, TheThreeOutputsAreDistinctFiles) {
    struct Row {
        const char* name;
        std::vector<std::string> outputs;
        std::string reported;
    };
    // The reported name is the second of the clashing pair, in its own spelling: for "c.c" and
    // "./c.c" it is "./c.c". Where three names clash, the second one already stops the run.
    // "{dir}" stands for the temporary directory, whose path is not known until the loop creates
    // it.
    const Row rows[] = {
        {"one name three times", {"a.c", "a.c", "a.c"}, "a.c"},
        {"code and data file", {"a.c", "h.h", "a.c"}, "a.c"},
        {"header and data file", {"a.c", "h.h", "h.h"}, "h.h"},
        {"dot and dot-dot spellings", {"c.c", "./c.c", "sub/../c.c"}, "./c.c"},
        {"repeated separators", {"sub/c.c", "h.h", "sub//c.c"}, "sub//c.c"},
        {"absolute and relative", {"a.c", "{dir}/a.c", "d.c"}, "{dir}/a.c"},
        {"through a directory link", {"sub/c.c", "h.h", "linkdir/c.c"}, "linkdir/c.c"},
        {"an existing file through a link", {"old.c", "h.h", "oldlink.c"}, "oldlink.c"},
        {"an existing file through a hard link", {"old.c", "oldhard.c", "d.c"}, "oldhard.c"},
        {"a device named twice", {"a.c", "/dev/null", "/dev/null"}, "/dev/null"},
        {"an output and a link to it", {"code.c", "head.h", "out.c"}, "out.c"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        WriteFile(dir.File("scene.wrl"), kHeaderOnly);
        // This file exists before the run, so the link and hard link rows can clash on a real
        // file, and its text shows whether a refused run truncated it.
        WriteFile(dir.File("old.c"), "kept\n");
        std::filesystem::create_directory(dir.File("sub"));
        std::filesystem::create_directory_symlink("sub", dir.File("linkdir"));
        std::filesystem::create_symlink("old.c", dir.File("oldlink.c"));
        std::filesystem::create_hard_link(dir.File("old.c"), dir.File("oldhard.c"));
        // The target code.c does not exist when the names are compared, so there is no file
        // identity to look up. The clash can be seen only by following the link to the name it
        // leads to.
        std::filesystem::create_symlink("code.c", dir.File("out.c"));  // dangling until written
        // Taken after the fixtures are in place and before the run, so an entry added or removed
        // by the run shows as a difference.
        const std::vector<std::string> before = FilesIn(dir.path);
        std::vector<std::string> args = {"scene.wrl"};
        for (std::string output : row.outputs) {
            // The search from position 0 matches only at the start of the name. The marker is five
            // characters long, so substr(5) of "{dir}/a.c" keeps "/a.c", which is appended to the
            // directory path.
            if (output.rfind("{dir}", 0) == 0) output = dir.path + output.substr(5);
            args.push_back(output);
        }
        std::string reported = row.reported;
        if (reported.rfind("{dir}", 0) == 0) reported = dir.path + reported.substr(5);
        testing::RunResult result = RunConverter(args, dir.path);
        EXPECT_EQ(result.code, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err,
                  "Error opening " + reported + " for writing\nError code 2 detected - aborted\n");
        EXPECT_EQ(FilesIn(dir.path), before);
        // FilesIn does not descend, so sub needs its own check; some rows name outputs in it,
        // directly or through linkdir.
        EXPECT_TRUE(FilesIn(dir.File("sub")).empty());
        EXPECT_EQ(ReadFile(dir.File("old.c")), "kept\n");
    }
}

// Names that look alike but lead to three files are all written.
TEST(RunSequence, DistinctOutputsThatLookAlikeAreWritten) {
    TempDir dir;
    WriteFile(dir.File("scene.wrl"), "#VRML V1.0 ascii\nSeparator {\n}\n");
    std::filesystem::create_directory(dir.File("sub"));
    // The outputs are c.c for code, sub/c.c for the header and C.c for data. The first and last
    // differ only in case, so the test relies on a file system that tells them apart.
    testing::RunResult result = RunConverter({"scene.wrl", "c.c", "sub/c.c", "C.c"}, dir.path);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(FilesIn(dir.File("sub")), std::vector<std::string>{"c.c"});
    // Each search looks for text that belongs to the kind of file expected under that name. The
    // data file includes "c.c" because the header sub/c.c is named without its directory.
    EXPECT_NE(ReadFile(dir.File("c.c")).find("void DrawScene(void)"), std::string::npos);
    EXPECT_NE(ReadFile(dir.File("sub/c.c")).find("#define _CULL_FACE"), std::string::npos);
    EXPECT_NE(ReadFile(dir.File("C.c")).find("#include \"c.c\""), std::string::npos);
}

// A run that fails after its outputs were opened leaves the files of the
// run before it byte for byte, and no temporary beside them; the code and
// messages are those of the failure.
TEST(RunSequence, AFailedRunLeavesTheOutputsAsTheyWere) {
    struct Row {
        const char* name;
        std::string scene;
        std::vector<std::string> outputs;
        int code;
        std::string err;
    };
    const std::string closeBrace = "Found more close braces than open braces (syntax error?)\n";
    // A vector and not an array, because the device rows are added only where /dev/full exists.
    std::vector<Row> rows = {
        {"a syntax error",
         "#VRML V1.0 ascii\n}\n",
         {"code.c", "head.h", "data.c"},
         3,
         closeBrace + "Error code 3 detected - aborted\n"},
        {"an unclosed level",
         "#VRML V1.0 ascii\nSeparator {\n",
         {"code.c", "head.h", "data.c"},
         3,
         "1 close brace was not found - corrupt input file?\nError code 3 detected - aborted\n"},
    };
    if (FileExists("/dev/full")) {
        rows.push_back({"a full device as the header file",
                        "#VRML V1.0 ascii\nSeparator {\n}\n",
                        {"code.c", "/dev/full", "data.c"},
                        10,
                        "Error writing to header file\nError code 10 detected - aborted\n"});
        // The syntax error is what is reported, not the full device.
        rows.push_back({"a syntax error and a full device",
                        "#VRML V1.0 ascii\n}\n",
                        {"/dev/full", "head.h", "data.c"},
                        3,
                        closeBrace + "Error code 3 detected - aborted\n"});
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        WriteFile(dir.File("scene.wrl"), row.scene);
        // The old files carry their own name in their text, so a file that was truncated, replaced
        // or swapped with another is noticed. In the device rows one of the three is not an output
        // at all, and it must stay as it is too.
        for (const char* name : {"code.c", "head.h", "data.c"}) {
            WriteFile(dir.File(name), std::string("good ") + name + "\n");
        }
        const std::vector<std::string> before = FilesIn(dir.path);
        std::vector<std::string> args = {"scene.wrl"};
        args.insert(args.end(), row.outputs.begin(), row.outputs.end());
        testing::RunResult result = RunConverter(args, dir.path);
        EXPECT_EQ(result.code, row.code);
        EXPECT_EQ(result.err, row.err);
        // Equal listings before and after mean that no temporary file was left beside the outputs.
        EXPECT_EQ(FilesIn(dir.path), before);
        for (const char* name : {"code.c", "head.h", "data.c"}) {
            EXPECT_EQ(ReadFile(dir.File(name)), std::string("good ") + name + "\n");
        }
    }
}

// A successful run puts each output in place: over an existing file (which
// keeps its permission bits), through a symbolic link (which stays a link),
// into a folder that held none, and straight into a device.
TEST(RunSequence, ASuccessfulRunReplacesItsOutputs) {
    TempDir dir;
    WriteFile(dir.File("scene.wrl"), "#VRML V1.0 ascii\nSeparator {\n}\n");
    std::filesystem::create_directory(dir.File("sub"));
    std::filesystem::create_directory(dir.File("real"));
    WriteFile(dir.File("code.c"), "old code\n");
    // The bits 0640 differ from the 0644 that a new file gets under the common umask 022, so a
    // replacement that did not carry the old bits over would be seen.
    ASSERT_EQ(chmod(dir.File("code.c").c_str(), 0640), 0);
    WriteFile(dir.File("real/head.h"), "old header\n");
    // The link and its target are in different folders. That shows whether the new text goes to
    // real/head.h or a plain file takes the place of the link.
    std::filesystem::create_symlink("real/head.h", dir.File("head.h"));
    testing::RunResult result =
        RunConverter({"scene.wrl", "code.c", "head.h", "sub/data.c"}, dir.path);
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_NE(ReadFile(dir.File("code.c")).find("void DrawScene(void)"), std::string::npos);
    struct stat status;
    ASSERT_EQ(stat(dir.File("code.c").c_str(), &status), 0);
    // The mask drops the file type bits of st_mode and keeps the permission, set-id and sticky
    // bits.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("head.h")));
    EXPECT_NE(ReadFile(dir.File("real/head.h")).find("#define _CULL_FACE"), std::string::npos);
    EXPECT_NE(ReadFile(dir.File("sub/data.c")).find("#include \"head.h\""), std::string::npos);
    EXPECT_EQ(FilesIn(dir.path),
              (std::vector<std::string>{"code.c", "head.h", "real", "scene.wrl", "sub"}));
    // The folder of the link's target is listed as well, because a temporary file for the header
    // could have been left there and not beside the link.
    EXPECT_EQ(FilesIn(dir.File("real")), std::vector<std::string>{"head.h"});
    EXPECT_EQ(FilesIn(dir.File("sub")), std::vector<std::string>{"data.c"});
    if (FileExists("/dev/null")) {
        // The second run goes over the files of the first, with the header sent to the device. The
        // name /dev/null must still exist afterwards.
        result = RunConverter({"scene.wrl", "code.c", "/dev/null", "sub/data.c"}, dir.path);
        EXPECT_EQ(result.code, 0) << result.err;
        EXPECT_TRUE(FileExists("/dev/null"));
    }
}

// An existing output that may not be written is refused as it would be by
// opening it, not replaced; a folder where no temporary can be made is
// refused with the output's own name. Neither leaves a file behind.
TEST(RunSequence, OutputsThatMayNotBeWrittenAreRefused) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    TempDir dir;
    WriteFile(dir.File("scene.wrl"), kHeaderOnly);
    WriteFile(dir.File("locked.h"), "locked\n");
    // The file is read-only but its folder is writable. Renaming a new file over it would succeed
    // on this platform, so the refusal has to come from a check of the file's own permission.
    ASSERT_EQ(chmod(dir.File("locked.h").c_str(), 0444), 0);
    std::filesystem::create_directory(dir.File("shut"));
    // With 0555 the folder can be listed and entered, but no entry can be created in it. FilesIn
    // can therefore still read it below.
    ASSERT_EQ(chmod(dir.File("shut").c_str(), 0555), 0);
    struct Row {
        std::vector<std::string> outputs;
        std::string reported;
    };
    const Row rows[] = {
        {{"a.c", "locked.h", "d.c"}, "locked.h"},
        {{"a.c", "h.h", "shut/d.c"}, "shut/d.c"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reported);
        std::vector<std::string> args = {"scene.wrl"};
        args.insert(args.end(), row.outputs.begin(), row.outputs.end());
        testing::RunResult result = RunConverter(args, dir.path);
        EXPECT_EQ(result.code, 2);
        EXPECT_EQ(result.err, "Error opening " + row.reported +
                                  " for writing\nError code 2 detected - aborted\n");
        // The same directory serves both rows, so a file left by the first would also upset the
        // second.
        EXPECT_EQ(FilesIn(dir.path), (std::vector<std::string>{"locked.h", "scene.wrl", "shut"}));
        EXPECT_TRUE(FilesIn(dir.File("shut")).empty());
        EXPECT_EQ(ReadFile(dir.File("locked.h")), "locked\n");
    }
    // The write bit is given back while dir still exists, since entries cannot be removed from a
    // folder without it.
    chmod(dir.File("shut").c_str(), 0755);
}

// The pre-pass reads the input once; the translation then reads it again
// from the start, exactly as with the same centre given by hand.
TEST(RunSequence, ComputedCentreIsSubtractedLikeAGivenOne) {
    // The expected centre is the middle of the extent on each axis, not the mean of the points: x
    // runs from 0 to 2 and gives 1, y from 0 to 2.5 gives 1.25, z from -4 to -2 gives -3. The mean
    // in x would be 2/3.
    const std::string scene =
        "#VRML V1.0 ascii\n"
        "Separator {\n"
        "  Coordinate3 { point [ 0 0 -4, 2 2.5 -2, 0 2.5 -4 ] }\n"
        "  IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }\n"
        "}\n";
    // The computed centre takes the place of the 7 given by -cx7, yet the banner still lists both
    // switches as typed.
    testing::Conversion computed(scene, {"-cx7", "-c"});
    EXPECT_EQ(computed.result.code, 0);
    EXPECT_EQ(computed.result.out, "Computed object center: (1.0000, 1.2500, -3.0000)\n");
    EXPECT_EQ(computed.result.err, "");
    EXPECT_NE(computed.code.find("**\t-cx7 -c\n"
                                 "**\tThe following object center was subtracted:\n"
                                 "**\t(1.0000, 1.2500, -3.0000)\n"),
              std::string::npos);
    testing::Conversion given(scene, {"-cx1", "-cy1.25", "-cz-3"});
    EXPECT_EQ(given.result.code, 0);
    EXPECT_EQ(given.result.out, "");
    // Without this check, two empty bodies would satisfy the comparison that follows.
    EXPECT_NE(testing::DrawingBody(given.code), "");
    // Only the drawing bodies are compared, because the banners differ in the switches they list.
    EXPECT_EQ(testing::DrawingBody(computed.code), testing::DrawingBody(given.code));
}

TEST(RunSequence, ExampleCubeConverts) {
    TempDir dir;
    // The input is read from the source tree by its full path, while the outputs go to the
    // temporary directory. The banner must still show plain "cube.wrl".
    const std::string cube = std::string(MESHCODE_SOURCE_DIR) + "/examples/cube.wrl";
    testing::RunResult result =
        RunConverter({cube, "CubeOGL.c", "CubeHdr.h", "CubeDat.c"}, dir.path);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.err, "");
    const std::string code = ReadFile(dir.File("CubeOGL.c"));
    // The function name comes from the title of the input file, "cube" turned into "Cube".
    EXPECT_NE(code.find("void DrawCube(void)\n"), std::string::npos);
    EXPECT_NE(code.find("from \"cube.wrl\" by\n"), std::string::npos);
}

// A layout that stopped at a ceiling names the input line where it stopped;
// otherwise, without a laid-out copy, the fault is on the first line.
TEST(RunSequence, TheInputLineOfALayoutRefusalIsWhereTheLayoutStopped) {
    for (const std::int64_t refused : {std::int64_t{0}, std::int64_t{7}}) {
        SCOPED_TRACE(refused);
        testing::TestRun test("#VRML V1.0 ascii\nSeparator {\n}\n");
        test.run.input.lines.refusedLine = refused;
        ReportInputLine(test.run, "model.wrl");
        EXPECT_EQ(test.Err(),
                  refused == 0 ? "at line 1 of model.wrl\n" : "at line 7 of model.wrl\n");
    }
}

}  // namespace
}  // namespace meshcode
