// Input made to break the converter: each case must end with a clear error
// or a sound result, never a crash, a read out of bounds, code escaping a
// comment, a damaged input file, or output that does not compile.
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "corpus/documented_messages.h"
#include "support/compile_check.h"
#include "support/test_support.h"

namespace meshcode::testing {
namespace {

const std::string kHeader = "#VRML V1.0 ascii\n";
const std::string kTriangle =
    "Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
    "IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }\n";

std::string Repeat(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

std::string Nested(int levels, const std::string& inside) {
    return kHeader + Repeat("Separator {\n", levels) + inside + Repeat("}\n", levels);
}

std::string Line(const std::string& numbers) {
    return kHeader + "Separator {\n" + numbers + "}\n";
}

// Inputs refused with one exact message.
TEST(MaliciousInput, RefusedWithAClearError) {
    struct Row {
        const char* name;
        std::string input;
        int code;
        std::string err;
    };
    const std::string structure = "Error code 3 detected - aborted\n";
    const Row rows[] = {
        {"100 nested Separators", Nested(100, ""), 3,
         "Separator nodes nested deeper than 99 levels are not supported\n" + structure},
        {"101 nested Separators", Nested(101, ""), 3,
         "Separator nodes nested deeper than 99 levels are not supported\n" + structure},
        {"vertex index 2147483648",
         Line("Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
              "IndexedFaceSet { coordIndex [ 0, 1, 2147483648, -1 ] }\n"),
         3, "Vertex index references non-existant vertex (2147483647>=3)\n" + structure},
        {"vertex index -2147483649",
         Line("Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
              "IndexedFaceSet { coordIndex [ 0, -2147483649, 2, -1 ] }\n"),
         3, "Vertex index references non-existant vertex (-2147483648<0)\n" + structure},
        {"material index 2147483648",
         Line("Material { diffuseColor [ 1 0 0, 0 1 0 ] }\n"
              "Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
              "IndexedFaceSet {\n coordIndex [ 0, 1, 2, -1 ]\n materialIndex [\n 2147483648 ]\n}\n"),
         3, "Material index references non-existant material (2147483647>=2)\n" + structure},
        {"normal index -2147483649",
         Line("Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
              "Normal { vector [ 0 0 1 ] }\n"
              "IndexedFaceSet {\n coordIndex [ 0, 1, 2, -1 ]\n normalIndex [\n 0, -2147483649, 0, -1 ]\n}\n"),
         3, "Normal index references non-existant normal (-2147483648<0)\n" + structure},
        {"NUL inside a keyword", kHeader + "Sep" + std::string(1, '\0') + "arator {\n}\n", 3,
         "Found more close braces than open braces (syntax error?)\n" + structure},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Conversion run(row.input);
        EXPECT_EQ(run.result.code, row.code);
        EXPECT_EQ(run.result.err, row.err);
    }
}

// Every comment in the code file is closed exactly once, at its line's end.
std::string CommentFault(const std::string& code) {
    std::istringstream lines(code);
    std::string line;
    bool inBanner = true;  // the file banner spans lines
    while (std::getline(lines, line)) {
        if (inBanner) {
            inBanner = line.find("*/") == std::string::npos;
            continue;
        }
        std::size_t open = line.find("/*");
        if (open == std::string::npos) {
            if (line.find("*/") != std::string::npos) return "close without open: " + line;
            continue;
        }
        std::size_t close = line.find("*/", open + 2);
        if (close == std::string::npos || close + 2 != line.size()) return "escaped: " + line;
    }
    return std::string();
}

// Inputs with a sound result: the run succeeds and its files compile.
TEST(MaliciousInput, ConvertedSoundly) {
    struct Row {
        const char* name;
        std::string input;
        const char* expectedInCode;  // a line the code file must hold
    };
    const std::string longNumbers = Repeat("1.25 ", 2400);
    const Row rows[] = {
        {"99 nested Separators with a face at the deepest", Nested(99, kTriangle),
         "\n\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t"
         "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t"
         "\t\t\t\t\t\t\t\t\t\t\t\t\tglVertex3f(0.0000, 0.0000, 0.0000);\n"},
        {"comment closers in DEF names and Info strings",
         kHeader + "DEF A*/int_x;/* Separator {\n"
                   "Info { string \"end */ int y; /* more\" }\n"
                   "DEF M*/z Material { diffuseColor 1 0 0 }\n" + kTriangle + "}\n",
         "\t\t/* end * / int y; / * more */\n"},
        {"a line of 12000 characters in a point list",
         Line("Coordinate3 { point [\n" + longNumbers + "\n] }\n"
              "IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }\n"),
         "\t\t\tglVertex3f(1.2500, 1.2500, 1.2500);\n"},
        {"a DEF name of 10000 characters",
         kHeader + "DEF " + std::string(10000, 'N') + " Separator {\n" + kTriangle + "}\n",
         "\t\t\tglVertex3f(1.0000, 0.0000, 0.0000);\n"},
        {"an Info string of 10000 characters",
         kHeader + "Info { string \"" + std::string(10000, 'x') + "\" }\n" + kTriangle,
         "\t\tglVertex3f(0.0000, 1.0000, 0.0000);\n"},
        {"NUL bytes in a point list",
         Line("Coordinate3 { point [ 0 0 0, 1 0 0," + std::string(1, '\0') + " 7 7 7\n 0 1 0 ] }\n"
              "IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }\n"),
         "\t\t\tglVertex3f(0.0000, 1.0000, 0.0000);\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Conversion run(row.input);
        ASSERT_EQ(run.result.code, 0) << run.result.err;
        EXPECT_NE(run.code.find(row.expectedInCode), std::string::npos) << run.code.substr(0, 3000);
        EXPECT_EQ(CommentFault(run.code), "");
        CompileResult compiled = CompileGenerated(run.dir.path, {"code.c", "data.c"});
        EXPECT_TRUE(compiled.ok) << compiled.diagnostics;
    }
}

// A number beyond the range of a double would be written as "inf", which is
// no C: it is refused where it is read, with its text.
TEST(MaliciousInput, NumbersBeyondTheRangeOfADoubleAreRefused) {
    struct Row {
        const char* name;
        std::string input;
        std::vector<std::string> switches;
        std::string number;
    };
    const Row rows[] = {
        {"point 1e999", Line("Coordinate3 { point [ 0 0 0, 1e999 0 0, 0 1 0 ] }\n"
                             "IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }\n"), {}, "1e999"},
        {"normal -1e999", Line("Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
                               "Normal { vector [ 0 0 -1e999 ] }\n" + kTriangle), {}, "-1e999"},
        {"colour 1D999", Line("Material { diffuseColor 1D999 0 0 }\n" + kTriangle), {}, "1D999"},
        {"transparency", Line("Material { transparency [ 0.5, 2e308 ] }\n" + kTriangle), {},
         "2e308"},
        {"shininess", Line("Material {\n shininess 9e999\n}\n" + kTriangle), {}, "9e999"},
        {"translation", Line("Translation { translation 0 1e400 0 }\n" + kTriangle), {"-it"},
         "1e400"},
        {"pre-pass point", Line("Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 -1e999 ] }\n"), {"-c"},
         "-1e999"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Conversion run(row.input, row.switches);
        EXPECT_EQ(run.result.code, 3);
        EXPECT_EQ(run.result.err,
                  "Number out of range: " + row.number + "\nError code 3 detected - aborted\n");
        EXPECT_EQ(run.code.find("inf"), std::string::npos);
        EXPECT_EQ(run.data.find("inf"), std::string::npos);
    }
}

// "/*" from the input is written "/ *": the comment ends where the converter
// ends it, and the compiler has nothing to warn about (-Wcomment).
TEST(MaliciousInput, CommentOpenersInTextStayInsideTheirComment) {
    Conversion run(kHeader + "DEF A/*x Separator {\nInfo { string \"a /* b\" }\n" + kTriangle + "}\n");
    ASSERT_EQ(run.result.code, 0) << run.result.err;
    EXPECT_NE(run.code.find("\t\t/*** Start of DEF: A/ *x { ***/\n"), std::string::npos);
    EXPECT_NE(run.code.find("\t\t/* a / * b */\n"), std::string::npos);
    CompileResult compiled = CompileGenerated(run.dir.path, {"code.c", "data.c"});
    EXPECT_TRUE(compiled.ok) << compiled.diagnostics;
    EXPECT_EQ(compiled.diagnostics, "");
}

// Text from the input or the command line inside a comment of the code file
// can neither end the comment nor join the next line to it, whatever way
// the compiler reads line ends and trigraphs: every row compiles with gcc
// and clang with every warning an error, and after preprocessing none of
// its text is left.
TEST(MaliciousInput, CommentTextCannotEscapeItsComment) {
    struct Variant {
        const char* name;
        std::string text;  // each holds the call that must never be compiled
    };
    const Variant variants[] = {
        {"lone carriage return", "a\rInjected(1);"},
        {"line feed", "a\nInjected(1);"},
        {"backslash and carriage return inside a closing mark", "a*\\\r/Injected(1);/*"},
        {"trigraph backslash and carriage return inside a closing mark",
         "a*?\?/\r/Injected(1);/*"},
        {"opening mark", "a/*Injected(1);"},
        {"closing and opening mark on one slash", "a*/*Injected(1);"},
        {"star run before a slash", "a**/Injected(1);/*"},
    };
    struct Row {
        std::string name;
        std::string input;
        std::vector<std::string> switches;
    };
    std::vector<Row> rows;
    for (const Variant& v : variants) {
        // A line feed ends the input line, so no DEF name can hold one.
        if (v.text.find('\n') == std::string::npos) {
            rows.push_back({std::string("DEF name, ") + v.name,
                            kHeader + "DEF " + v.text + " Separator {\n" + kTriangle + "}\n", {}});
        }
        rows.push_back({std::string("Info text, ") + v.name,
                        kHeader + "Info { string \"" + v.text + "\" }\n" + kTriangle, {}});
        rows.push_back({std::string("-cx text, ") + v.name, kHeader + kTriangle, {"-cx1" + v.text}});
    }
    // The switches line ends right after the text: a final backslash, also
    // as a trigraph, would join the next banner line and its "**" to a "/".
    rows.push_back({"-cx text ending in a backslash", kHeader + kTriangle, {"-cx1Injected/\\"}});
    rows.push_back({"-cx text ending in a trigraph backslash", kHeader + kTriangle,
                    {"-cx1Injected/?\?/"}});
    const char* const compilers[] = {"gcc", "clang"};
    const std::string flags = "-std=c99 -Wall -Wextra -pedantic -trigraphs -Werror";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Conversion run(row.input, row.switches);
        EXPECT_EQ(run.result.code, 0) << run.result.err;
        // The text reached its comment, on one line.
        EXPECT_NE(run.code.find("Injected"), std::string::npos);
        EXPECT_EQ(run.code.find('\r'), std::string::npos);
        EXPECT_EQ(run.code.find("\nInjected"), std::string::npos);
        for (const char* compiler : compilers) {
            SCOPED_TRACE(compiler);
            CompileResult compiled =
                CompileGenerated(run.dir.path, {"code.c", "data.c"}, compiler, flags);
            EXPECT_TRUE(compiled.ok) << compiled.diagnostics;
        }
        CompileResult preprocessed = PreprocessGenerated(run.dir.path, "code.c", "cc", flags);
        EXPECT_TRUE(preprocessed.ok);
        EXPECT_EQ(preprocessed.diagnostics.find("Injected"), std::string::npos);
        EXPECT_NE(preprocessed.diagnostics.find("glVertex3f"), std::string::npos);
    }
}

TEST(MaliciousInput, DirectoryAsInputIsAReadError) {
    TempDir dir;
    ASSERT_EQ(mkdir(dir.File("scene.wrl").c_str(), 0700), 0);
    RunResult result = RunConverter({"scene.wrl", "code.c", "head.h", "data.c"}, dir.path);
    EXPECT_EQ(result.code, 7);
    EXPECT_EQ(result.err, "Error reading input file\nError code 7 detected - aborted\n");
    EXPECT_FALSE(FileExists(dir.File("code.c")));
}

// A FIFO cannot be read at three places: the first indexed set cannot take
// its position and the run ends with 13.
TEST(MaliciousInput, FifoAsInputEndsAtTheFirstIndexedSet) {
    TempDir dir;
    const std::string fifo = dir.File("scene.wrl");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&fifo] {
        FILE* pipe = std::fopen(fifo.c_str(), "w");
        if (pipe == nullptr) return;
        std::string model = kHeader + "Separator {\n" + kTriangle + "}\n";
        std::fwrite(model.data(), 1, model.size(), pipe);
        std::fflush(pipe);
        usleep(300000);  // stay open until the converter has opened all cursors
        std::fclose(pipe);
    });
    RunResult result = RunConverter({"scene.wrl", "code.c", "head.h", "data.c"}, dir.path);
    writer.join();
    EXPECT_EQ(result.code, 13);
    EXPECT_EQ(result.err, "Error getting file position\nError code 13 detected - aborted\n");
}

TEST(MaliciousInput, InputNamedAsAnOutputIsRefusedAndKept) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        const char* refused;
    };
    const Row rows[] = {
        {"as code file", {"scene.wrl", "scene.wrl", "head.h", "data.c"}, "scene.wrl"},
        {"as header file, other spelling", {"scene.wrl", "code.c", "./scene.wrl", "data.c"}, "./scene.wrl"},
        {"as data file, through a link", {"scene.wrl", "code.c", "head.h", "link.c"}, "link.c"},
    };
    const std::string model = kHeader + "Separator {\n" + kTriangle + "}\n";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        WriteFile(dir.File("scene.wrl"), model);
        ASSERT_EQ(symlink("scene.wrl", dir.File("link.c").c_str()), 0);
        RunResult result = RunConverter(row.args, dir.path);
        EXPECT_EQ(result.code, 2);
        EXPECT_EQ(result.err, std::string("Error opening ") + row.refused +
                                  " for writing\nError code 2 detected - aborted\n");
        EXPECT_EQ(ReadFile(dir.File("scene.wrl")), model);
    }
}

}  // namespace
}  // namespace meshcode::testing
