// Real models end to end: every file of the shared corpus is converted
// without switches and with -it; each run must end with the code the table
// gives it, and the files of every successful run must compile without a
// warning and draw in a real OpenGL context without a GL error.
#include <algorithm>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "corpus/corpus_reasons.h"
#include "support/compile_check.h"
#include "support/corpus_files.h"
#include "support/gl_harness.h"
#include "support/test_support.h"

namespace meshcode::testing {
namespace {

struct Expectation {
    const char* file;  // relative to the corpus directory
    int code;          // without switches and with -it
    const char* reason;
    const char* err;  // the whole standard error
};

// Every file not listed here converts with 0 and prints nothing.
const Expectation kFailing[] = {
    {"conformance_test.wrl", 3, "oneLineSeparator",
     "3 close braces were not found - corrupt input file?\nError code 3 detected - aborted\n"},
    {"e1m1.wrl", 3, "emptyNormalIndex",
     "Normal index references non-existant normal (0>=0)\nError code 3 detected - aborted\n"},
    {"graz.wrl", 3, "emptyNormalIndex",
     "Face vertex count exceeds 200\nError code 3 detected - aborted\n"},
    {"indexedlineset.wrl", 3, "normalIndexWithoutNormals",
     "Normal index references non-existant normal (6>=0)\nError code 3 detected - aborted\n"},
    {"inlined_pixel_textures.wrl", 3, "braceOnNextLine",
     "1 close brace was not found - corrupt input file?\nError code 3 detected - aborted\n"},
    {"material_per_face_vertex.wrl", 3, "emptySpecularColor",
     "Vertex index references non-existant vertex (0>=0)\nError code 3 detected - aborted\n"},
    {"tnd4211.wrl", 3, "commentInList",
     "Vertex index references non-existant vertex (22>=21)\nError code 3 detected - aborted\n"},
    {"wdcase1.wrl", 3, "commentInList",
     "Vertex index references non-existant vertex (4>=3)\nError code 3 detected - aborted\n"},
    {"vrml97/D3.wrl", 4, "vrml97",
     "VRML versions other than V1.0 are not supported\nError code 4 detected - aborted\n"},
    {"vrml97/Wuson.wrl", 4, "vrml97",
     "VRML versions other than V1.0 are not supported\nError code 4 detected - aborted\n"},
    {"vrml97/bug199-ok.wrl", 4, "vrml97",
     "VRML versions other than V1.0 are not supported\nError code 4 detected - aborted\n"},
    {"vrml97/ras_min_vrml.wrl", 4, "vrml97",
     "VRML versions other than V1.0 are not supported\nError code 4 detected - aborted\n"},
};

const Expectation* FailingRow(const std::string& file);

std::vector<std::string> ConvertingFiles() {
    std::vector<std::string> files = CorpusFiles();
    files.erase(std::remove_if(files.begin(), files.end(),
                               [](const std::string& f) { return FailingRow(f) != nullptr; }),
                files.end());
    return files;
}

const Expectation* FailingRow(const std::string& file) {
    for (const Expectation& row : kFailing) {
        if (file == row.file) return &row;
    }
    return nullptr;
}

bool HasFaces(const std::string& code) {
    return code.find("glBegin(GL_TRIANGLES)") != std::string::npos ||
           code.find("glBegin(GL_QUADS)") != std::string::npos ||
           code.find("glBegin(GL_POLYGON)") != std::string::npos;
}

class CorpusModel : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        if (!CorpusPresent()) GTEST_SKIP() << CorpusMissing();
    }
};

class ConvertingModel : public CorpusModel {};

TEST(CorpusTable, NamesOnlyFilesThatExistWithTheirEvidence) {
    if (!CorpusPresent()) GTEST_SKIP() << CorpusMissing();
    std::vector<std::string> files = CorpusFiles();
    EXPECT_GE(files.size(), 40u);
    for (const Expectation& row : kFailing) {
        SCOPED_TRACE(row.file);
        EXPECT_NE(std::find(files.begin(), files.end(), row.file), files.end());
        EXPECT_EQ(CheckCorpusReason(row.file, row.reason), "");
    }
}

// Each file converts to the expected code, and successful output compiles.
TEST_P(CorpusModel, ConvertsToItsExpectedCodeAndCompiles) {
    const std::string& file = GetParam();
    const Expectation* failing = FailingRow(file);
    for (const std::vector<std::string>& switches : {std::vector<std::string>{}, {"-it"}}) {
        SCOPED_TRACE(switches.empty() ? "no switch" : "-it");
        TempDir dir;
        std::vector<std::string> args = switches;
        args.insert(args.end(), {kCorpus + "/" + file, "code.c", "head.h", "data.c"});
        RunResult result = RunConverter(args, dir.path);
        if (failing != nullptr) {
            EXPECT_EQ(result.code, failing->code);
            EXPECT_EQ(result.err, failing->err);
            continue;
        }
        ASSERT_EQ(result.code, 0) << result.err;
        EXPECT_EQ(result.err, "");
        CompileResult compiled = CompileGenerated(dir.path, {"code.c", "data.c"});
        EXPECT_TRUE(compiled.ok) << compiled.diagnostics;
        EXPECT_EQ(compiled.diagnostics, "");
    }
}

// Successful output drawn in a real OpenGL context.
TEST_P(ConvertingModel, DrawsWithoutGlErrors) {
    const std::string& file = GetParam();
    if (!OsMesaAvailable())
        GTEST_SKIP() << "OSMesa (libosmesa6-dev) missing; generated code not run";
    for (const std::vector<std::string>& switches : {std::vector<std::string>{}, {"-it"}}) {
        SCOPED_TRACE(switches.empty() ? "no switch" : "-it");
        TempDir dir;
        std::vector<std::string> args = switches;
        args.insert(args.end(), {kCorpus + "/" + file, "code.c", "head.h", "data.c"});
        ASSERT_EQ(RunConverter(args, dir.path).code, 0);
        std::string code = ReadFile(dir.File("code.c"));
        DrawResult drawn = DrawWithOsMesa(dir.path, "code.c", "data.c", DrawFunctionName(code));
        ASSERT_TRUE(drawn.built) << drawn.diagnostics;
        ASSERT_TRUE(drawn.ran) << drawn.diagnostics;
        EXPECT_EQ(drawn.glError, 0u);
        if (HasFaces(code)) {
            EXPECT_GT(drawn.litPixels, 0) << "faces drew nothing";
        }
    }
}

// Whole-scene mode changes nothing that already converts into a failure:
// every model the classic translation converts converts under -x too,
// compiles without a warning and draws without a GL error.
TEST_P(ConvertingModel, ConvertsCompilesAndDrawsUnderWholeSceneMode) {
    const std::string& file = GetParam();
    TempDir dir;
    RunResult result =
        RunConverter({"-x", "-it", kCorpus + "/" + file, "code.c", "head.h", "data.c"}, dir.path);
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    CompileResult compiled = CompileGenerated(dir.path, {"code.c", "data.c"});
    EXPECT_TRUE(compiled.ok) << compiled.diagnostics;
    EXPECT_EQ(compiled.diagnostics, "");
    if (!OsMesaAvailable()) GTEST_SKIP() << "OSMesa (libosmesa6-dev) missing; code not run";
    std::string code = ReadFile(dir.File("code.c"));
    DrawResult drawn = DrawWithOsMesa(dir.path, "code.c", "data.c", DrawFunctionName(code));
    ASSERT_TRUE(drawn.ran) << drawn.diagnostics;
    EXPECT_EQ(drawn.glError, 0u);
    if (HasFaces(code) || code.find("glBegin(GL_QUAD_STRIP)") != std::string::npos) {
        EXPECT_GT(drawn.litPixels, 0) << "faces drew nothing";
    }
}

// ---- vertex arrays (-va) ---------------------------------------------------

// The values of every vertex line, and the normal current at each, from
// immediate-mode code: "normal | vertex" per vertex, set by set (each
// begins with its glFrontFace line), in the two orders the arrays hold
// them: `flat`, the rows of each kind of primitive together, the kinds in
// the order they first appear in the set, and the rows of a kind in drawing
// order; `triangles`, every face in drawing order as the triangles of the
// indexed form (a quad as (0, 1, 2) and (0, 2, 3), a polygon as the fan
// (k - 1, k, 0)). (Read without std::regex, whose recursion overflows the
// stack on large files.)
struct ImmediateSet {
    std::vector<std::string> flat;
    std::vector<std::string> triangles;
};

std::vector<ImmediateSet> ImmediateSets(const std::string& code) {
    std::vector<ImmediateSet> sets(1);
    std::vector<std::pair<std::string, std::vector<std::string>>> kinds;  // of the open set
    std::string mode;                                                     // of the open glBegin
    std::vector<std::string> face;                                        // its open face
    const auto endFace = [&]() {
        std::vector<std::string>& out = sets.back().triangles;
        if (mode == "GL_TRIANGLES" && face.size() == 3)
            out.insert(out.end(), face.begin(), face.end());
        if (mode == "GL_QUADS" && face.size() == 4) {
            for (int corner : {0, 1, 2, 0, 2, 3}) out.push_back(face[corner]);
        }
        for (std::size_t k = 2; mode == "GL_POLYGON" && k < face.size(); ++k) {
            out.insert(out.end(), {face[k - 1], face[k], face[0]});
        }
        face.clear();
    };
    const auto endSet = [&]() {
        endFace();
        for (const auto& kind : kinds)
            sets.back().flat.insert(sets.back().flat.end(), kind.second.begin(), kind.second.end());
        kinds.clear();
        sets.emplace_back();
    };
    std::string normal;
    std::vector<std::string>* open = nullptr;
    for (std::size_t at = code.find("gl"); at != std::string::npos; at = code.find("gl", at + 1)) {
        if (code.compare(at, 12, "glFrontFace(") == 0) {
            endSet();
            open = nullptr;
            continue;
        }
        if (code.compare(at, 6, "glEnd(") == 0) {
            endFace();
            continue;
        }
        if (code.compare(at, 8, "glBegin(") == 0) {
            endFace();
            mode = code.substr(at + 8, code.find(')', at) - at - 8);
            open = nullptr;
            for (auto& k : kinds) {
                if (k.first == mode) open = &k.second;
            }
            if (open == nullptr) {
                kinds.push_back({mode, {}});
                open = &kinds.back().second;
            }
            continue;
        }
        const bool isNormal = code.compare(at, 11, "glNormal3f(") == 0;
        if (!isNormal && code.compare(at, 11, "glVertex3f(") != 0) continue;
        std::string values = code.substr(at + 11, code.find(')', at) - at - 11);
        if (isNormal) {
            normal = values;
        } else if (open != nullptr) {
            open->push_back(normal + " | " + values);
            face.push_back(open->back());
            if ((mode == "GL_TRIANGLES" && face.size() == 3) ||
                (mode == "GL_QUADS" && face.size() == 4))
                endFace();
        } else {
            sets.back().flat.push_back("a vertex outside glBegin: " + values);
        }
    }
    endSet();
    return sets;
}

// The rows an index array that follows a vertex array at `at` names, in
// its order; the array's rows themselves where no index array follows.
std::vector<std::string> IndexedRows(const std::string& data, std::size_t at,
                                     const std::vector<std::string>& arrayRows, bool& indexed) {
    at = data.find_first_not_of("\n", at);
    indexed = false;
    for (const char* type : {"GLubyte elem", "GLushort elem", "GLuint elem"}) {
        indexed =
            indexed || (at != std::string::npos && data.compare(at, std::strlen(type), type) == 0);
    }
    if (!indexed) return arrayRows;
    std::vector<std::string> rows;
    const std::size_t end = data.find("\n};", at);
    for (std::size_t p = data.find("{\n", at) + 2; p < end;) {
        p = data.find_first_of("0123456789", p);
        if (p >= end) break;
        const std::size_t index = std::stoul(data.substr(p, 12));
        rows.push_back(index < arrayRows.size() ? arrayRows[index] : "an index past the rows");
        p = data.find_first_not_of("0123456789", p);
    }
    return rows;
}

// The rows of each vertex array in the data file, in the same form, an
// indexed array's as its indices name them; the arrays of lines without
// normals carry the zero normal of immediate mode.
struct ArraySetRows {
    std::vector<std::string> rows;
    bool indexed = false;
};

std::vector<ArraySetRows> ArraySets(const std::string& data) {
    std::vector<ArraySetRows> sets;
    const std::string head = "GLfloat vert";
    for (std::size_t at = data.find(head); at != std::string::npos; at = data.find(head, at)) {
        const std::size_t end = data.find("\n};", at);
        std::size_t line = data.find("{\n", at) + 2;
        at = end;
        std::vector<std::string> arrayRows;
        while (line < end) {
            std::size_t lineEnd = std::min(data.find('\n', line), end);
            std::string values = data.substr(line + 1, lineEnd - line - 1);  // past the TAB
            if (!values.empty() && values.back() == ',') values.pop_back();
            std::vector<std::string> parts;
            for (std::size_t p = 0; p != std::string::npos;) {
                std::size_t next = values.find(", ", p);
                parts.push_back(values.substr(p, next == std::string::npos ? next : next - p));
                p = next == std::string::npos ? next : next + 2;
            }
            if (parts.size() == 3) parts.insert(parts.begin(), {"0.0", "0.0", "0.0"});
            if (parts.size() != 6) {
                return {{{"a row of " + std::to_string(parts.size()) + " values"}, false}};
            }
            arrayRows.push_back(parts[0] + ", " + parts[1] + ", " + parts[2] + " | " + parts[3] +
                                ", " + parts[4] + ", " + parts[5]);
            line = lineEnd + 1;
        }
        sets.emplace_back();
        sets.back().rows = IndexedRows(data, end + 3, arrayRows, sets.back().indexed);
    }
    return sets;
}

// The rows the arrays hold, set by set, and the immediate-mode rows of the
// same sets in the order of each set's form (sets that draw nothing write
// no array).
void ExpectTheSameRows(const std::string& code, const std::string& data) {
    const std::vector<ImmediateSet> immediate = ImmediateSets(code);
    std::vector<std::string> expected, actual;
    std::size_t s = 0;
    int indexedSets = 0;
    for (const ArraySetRows& set : ArraySets(data)) {
        while (s < immediate.size() && immediate[s].flat.empty()) ++s;
        actual.insert(actual.end(), set.rows.begin(), set.rows.end());
        if (s == immediate.size()) continue;
        const std::vector<std::string>& rows =
            set.indexed ? immediate[s].triangles : immediate[s].flat;
        expected.insert(expected.end(), rows.begin(), rows.end());
        indexedSets += set.indexed ? 1 : 0;
        ++s;
    }
    for (; s < immediate.size(); ++s)
        expected.insert(expected.end(), immediate[s].flat.begin(), immediate[s].flat.end());
    EXPECT_EQ(expected, actual) << indexedSets << " of the sets indexed";
}

// -va writes the same vertices and normals in the same order, its code
// compiles without a warning under -pedantic, and it draws the same picture
// under lighting, pixel for pixel, with no GL error; without and with -it.
TEST_P(ConvertingModel, VertexArraysDrawTheSamePicture) {
    const std::string& file = GetParam();
    for (const std::vector<std::string>& switches : {std::vector<std::string>{}, {"-it"}}) {
        SCOPED_TRACE(switches.empty() ? "no switch" : "-it");
        TempDir immediate, arrays;
        std::vector<std::string> args = switches;
        args.insert(args.end(), {kCorpus + "/" + file, "code.c", "head.h", "data.c"});
        ASSERT_EQ(RunConverter(args, immediate.path).code, 0);
        args.insert(args.begin(), "-va");
        RunResult result = RunConverter(args, arrays.path);
        ASSERT_EQ(result.code, 0) << result.err;
        EXPECT_EQ(result.err, "");
        const std::string code = ReadFile(immediate.File("code.c"));
        const std::string arrayCode = ReadFile(arrays.File("code.c"));
        EXPECT_EQ(arrayCode.find("glBegin"), std::string::npos);
        ExpectTheSameRows(code, ReadFile(arrays.File("data.c")));
        const std::string flags = std::string(kDefaultCompileFlags) + " -pedantic";
        CompileResult compiled = CompileGenerated(arrays.path, {"code.c", "data.c"}, "cc", flags);
        EXPECT_TRUE(compiled.ok) << compiled.diagnostics;
        EXPECT_EQ(compiled.diagnostics, "");
        if (!OsMesaAvailable()) GTEST_SKIP() << "OSMesa (libosmesa6-dev) missing; no pictures";
        const std::string function = DrawFunctionName(code);
        DrawResult expected = DrawWithOsMesa(immediate.path, "code.c", "data.c", function, true);
        DrawResult drawn = DrawWithOsMesa(arrays.path, "code.c", "data.c", function, true);
        ASSERT_TRUE(expected.ran) << expected.diagnostics;
        ASSERT_TRUE(drawn.ran) << drawn.diagnostics;
        EXPECT_EQ(drawn.glError, 0u);
        EXPECT_EQ(expected.glError, 0u);
        EXPECT_EQ(drawn.litPixels, expected.litPixels);
        EXPECT_EQ(drawn.image.size(), 6u * 64 * 64 * 4);
        EXPECT_TRUE(drawn.image == expected.image) << "the pictures differ";
    }
}

// Under -x as well, -va code compiles without a warning as C89 and C99 and
// draws the immediate-mode picture: unlit pixel for pixel; lit, a scaled
// primitive's renormalised normal may round one colour step away in a few
// pixels (at most one step, in at most 0.5% of the bytes).
TEST_P(ConvertingModel, WholeSceneVertexArraysDrawTheSamePicture) {
    const std::string& file = GetParam();
    TempDir immediate, arrays;
    std::vector<std::string> args = {"-x", kCorpus + "/" + file, "code.c", "head.h", "data.c"};
    RunResult plain = RunConverter(args, immediate.path);
    if (plain.code != 0) GTEST_SKIP() << "does not convert under -x: " << plain.err;
    args.insert(args.begin(), "-va");
    RunResult result = RunConverter(args, arrays.path);
    ASSERT_EQ(result.code, 0) << result.err;
    const std::string arrayCode = ReadFile(arrays.File("code.c"));
    EXPECT_EQ(arrayCode.find("glBegin"), std::string::npos);
    for (const char* standard : {" -std=c89", " -std=c99"}) {
        const std::string flags =
            std::string(kDefaultCompileFlags) + " -pedantic -Werror" + standard;
        CompileResult compiled = CompileGenerated(arrays.path, {"code.c", "data.c"}, "cc", flags);
        EXPECT_TRUE(compiled.ok) << standard << ": " << compiled.diagnostics;
    }
    if (!OsMesaAvailable()) GTEST_SKIP() << "OSMesa (libosmesa6-dev) missing; no pictures";
    const std::string function = DrawFunctionName(arrayCode);
    for (bool lighting : {false, true}) {
        SCOPED_TRACE(lighting ? "lit" : "unlit");
        DrawResult expected =
            DrawWithOsMesa(immediate.path, "code.c", "data.c", function, lighting);
        DrawResult drawn = DrawWithOsMesa(arrays.path, "code.c", "data.c", function, lighting);
        ASSERT_TRUE(expected.ran) << expected.diagnostics;
        ASSERT_TRUE(drawn.ran) << drawn.diagnostics;
        EXPECT_EQ(drawn.glError, expected.glError);
        EXPECT_EQ(drawn.litPixels, expected.litPixels);
        ASSERT_EQ(drawn.image.size(), expected.image.size());
        long differing = 0;
        int largest = 0;
        for (std::size_t i = 0; i < drawn.image.size(); ++i) {
            int step = static_cast<unsigned char>(drawn.image[i]) -
                       static_cast<unsigned char>(expected.image[i]);
            if (step < 0) step = -step;
            if (step != 0) ++differing;
            largest = std::max(largest, step);
        }
        if (!lighting) {
            EXPECT_EQ(differing, 0) << "the unlit pictures differ";
        } else {
            EXPECT_LE(largest, 1);
            EXPECT_LE(differing, static_cast<long>(drawn.image.size() / 200));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusModel, ::testing::ValuesIn(CorpusCases(CorpusFiles())),
                         TestName);
INSTANTIATE_TEST_SUITE_P(Corpus, ConvertingModel,
                         ::testing::ValuesIn(CorpusCases(ConvertingFiles())), TestName);

// The harness itself: it must see pixels of a quad and a GL error of a
// misplaced call, or the checks above could never fail.
TEST(GlHarness, CountsPixelsOfAQuadAndReportsAMisplacedCall) {
    if (!OsMesaAvailable())
        GTEST_SKIP() << "OSMesa (libosmesa6-dev) missing; generated code not run";
    struct Row {
        const char* name;
        const char* body;
        unsigned glError;
        bool lit;
    };
    const Row rows[] = {
        {"quad far from the origin",
         "glBegin(GL_QUADS); glVertex3f(100.0f, 100.0f, 5.0f); glVertex3f(102.0f, 100.0f, 5.0f);"
         " glVertex3f(102.0f, 102.0f, 5.0f); glVertex3f(100.0f, 102.0f, 5.0f); glEnd();",
         0, true},
        {"glEnd without glBegin", "glEnd();", 0x0502, false},  // GL_INVALID_OPERATION
        {"nothing drawn", "glFlush();", 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        WriteFile(dir.File("code.c"), std::string("#include <gl\\gl.h>\nvoid DrawTest(void)\n{\n") +
                                          row.body + "\n}\n");
        WriteFile(dir.File("data.c"), "#include <gl\\gl.h>\nGLfloat unusedTest[] = {0.0f};\n");
        DrawResult drawn = DrawWithOsMesa(dir.path, "code.c", "data.c", "DrawTest");
        ASSERT_TRUE(drawn.ran) << drawn.diagnostics;
        EXPECT_EQ(drawn.glError, row.glError);
        EXPECT_EQ(drawn.litPixels > 0, row.lit) << drawn.litPixels;
    }
}

}  // namespace
}  // namespace meshcode::testing
