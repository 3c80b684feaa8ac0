// Proof against an independent reader: every model of the corpus, converted
// with -x -it, is drawn by a recording stand-in of GL and compared with the
// triangles Coin3D generates for the same file: bounding box and surface
// area within 1%, and the same number of separate pieces where no curved
// shape makes the tessellation matter; and drawn in OSMesa beside Coin's
// triangles, culled where Coin culls them: the pixels covered in six views
// differ by less than 3% of those Coin covers. Models whose differences come from
// what the translation leaves out, or from a fault of Coin's that a test
// here shows, are listed with a one-word reason. Every
// -x conversion must also compile without a warning and draw in OSMesa
// without a GL error.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "corpus/corpus_reasons.h"
#include "support/coin_reader.h"
#include "support/compile_check.h"
#include "support/corpus_files.h"
#include "support/gl_harness.h"
#include "support/gl_recorder.h"
#include "support/scene_figures.h"
#include "support/test_support.h"

namespace meshcode::testing {
namespace {

struct Difference {
    const char* file;  // relative to the corpus directory
    const char* reason;
};

// Every model of the corpus not listed here draws with -x -it what Coin
// draws, or Coin refuses it, or neither draws anything. The measured
// figures of every model are in the "scene" lines of the comparison test.
const Difference kDiffering[] = {
    {"concave.wrl", "coinRepeatedCorners"},
    {"conformance_test.wrl", "lodRange"},
    {"sample_v1.wrl", "text"},
    {"vrml97/Wuson.wrl", "vrml97"},
    {"vrml97/bug199-ok.wrl", "vrml97"},
    {"vrml97/ras_min_vrml.wrl", "vrml97"},
};

const Difference* DifferenceRow(const std::string& file) {
    for (const Difference& row : kDiffering) {
        if (file == row.file) return &row;
    }
    return nullptr;
}

// One conversion of a model, compiled with warnings on and recorded.
struct Drawn {
    RunResult run;
    CompileResult compiled;
    Recording recording;
    SceneFigures figures;
    std::string drawFunction;
};

// A generated file after its banner, which names the switches.
std::string AfterBanner(const std::string& text) {
    std::size_t end = text.find("*/\n");
    return end == std::string::npos ? text : text.substr(end);
}

bool SameOutput(const TempDir& one, const TempDir& other) {
    for (const char* name : {"code.c", "data.c"}) {
        if (AfterBanner(ReadFile(one.File(name))) != AfterBanner(ReadFile(other.File(name)))) {
            return false;
        }
    }
    return true;
}

// Converts and, unless the code and data files are those of `same` after
// their banners (then its figures hold), compiles and records the drawing.
Drawn ConvertAndRecord(const std::string& input, const std::vector<std::string>& switches,
                       const TempDir& dir, const Drawn* same = nullptr,
                       const TempDir* sameDir = nullptr) {
    Drawn drawn;
    std::vector<std::string> args = switches;
    args.insert(args.end(), {input, "code.c", "head.h", "data.c"});
    drawn.run = RunConverter(args, dir.path);
    if (drawn.run.code != 0) return drawn;
    if (same != nullptr && same->run.code == 0 && SameOutput(dir, *sameDir)) {
        Drawn copy = *same;
        copy.run = drawn.run;
        return copy;
    }
    drawn.compiled = CompileGenerated(dir.path, {"code.c", "data.c"});
    if (!drawn.compiled.ok) return drawn;
    drawn.drawFunction = DrawFunctionName(ReadFile(dir.File("code.c")));
    drawn.recording = RecordDrawing(dir.path, {"code.o", "data.o"}, drawn.drawFunction);
    drawn.figures = MeasureScene(drawn.recording.triangles);
    return drawn;
}

// The generated code was sound: warning-free, linked with the stand-in and
// free of calls GL would refuse.
void ExpectSoundDrawing(const Drawn& drawn) {
    ASSERT_EQ(drawn.run.code, 0) << drawn.run.err;
    EXPECT_TRUE(drawn.compiled.ok) << drawn.compiled.diagnostics;
    EXPECT_EQ(drawn.compiled.diagnostics, "");
    ASSERT_TRUE(drawn.recording.built) << drawn.recording.diagnostics;
    ASSERT_TRUE(drawn.recording.ran) << drawn.recording.diagnostics;
    EXPECT_EQ(drawn.recording.misuses, std::vector<std::string>{});
}

// What a conversion drew, or why it drew nothing, for the failure message.
std::string Describe(const Drawn& drawn) {
    if (drawn.run.code != 0) {
        return "conversion ended with code " + std::to_string(drawn.run.code) + ": " +
               drawn.run.err;
    }
    return DescribeScene(drawn.figures);
}

SceneAgreement Compare(const CoinScene& coin, const SceneFigures& reference, const Drawn& drawn) {
    if (drawn.run.code != 0) return {false, "conversion failed"};
    return CompareScenes(reference, drawn.figures, !HasCurvedShape(coin));
}

std::string ShapeList(const CoinScene& coin) {
    std::vector<std::string> kinds = coin.shapes;
    std::sort(kinds.begin(), kinds.end());
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    std::string list;
    for (const std::string& kind : kinds) list += (list.empty() ? "" : " ") + kind;
    return list.empty() ? "none" : list;
}

class SceneModel : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        if (!CorpusPresent()) GTEST_SKIP() << CorpusMissing();
    }
};

TEST(SceneCompareTable, NamesOnlyFilesThatExistWithTheirEvidence) {
    if (!CorpusPresent()) GTEST_SKIP() << CorpusMissing();
    std::vector<std::string> files = CorpusFiles();
    for (const Difference& row : kDiffering) {
        SCOPED_TRACE(row.file);
        EXPECT_NE(std::find(files.begin(), files.end(), row.file), files.end());
        EXPECT_EQ(CheckCorpusReason(row.file, row.reason), "");
    }
}

// The code also draws in a real OpenGL context without a GL error; the
// views it drew, empty without OSMesa.
DrawResult ExpectRealDrawing(const TempDir& dir, const Drawn& drawn) {
    DrawResult real;
    if (!OsMesaAvailable() || drawn.run.code != 0 || !drawn.compiled.ok) return real;
    real = DrawWithOsMesa(dir.path, "code.c", "data.c", drawn.drawFunction);
    EXPECT_TRUE(real.ran) << real.diagnostics;
    EXPECT_EQ(real.glError, 0u);
    if (drawn.figures.triangles > 0) {
        EXPECT_GT(real.litPixels, 0) << "faces drew nothing";
    }
    return real;
}

// Covered pixels of the six views may differ by less than this share of
// those Coin covers.
constexpr double kPixelShare = 0.03;

// The geometry agrees, and so do the pixels the faces cover where both
// pictures could be drawn: a face culled on one side only shows here.
SceneAgreement ComparePictures(const CoinScene& coin, const DrawResult& drawn,
                               SceneAgreement geometry, std::string& pixels) {
    if (!drawn.ran || coin.triangles.empty()) return geometry;
    TempDir coinDir;
    const DrawResult reference = DrawCoinScene(coin, coinDir.path);
    if (!reference.ran) {
        ADD_FAILURE() << "Coin's triangles did not draw: " << reference.diagnostics;
        return geometry;
    }
    const CoverageDifference d = CompareCoverage(reference.image, drawn.image);
    const double share = d.covered > 0 ? static_cast<double>(d.differing) / d.covered : 0;
    pixels = " pixels " + std::to_string(d.differing) + " of " + std::to_string(d.covered) +
             " differ (" + std::to_string(static_cast<int>(100 * share + 0.5)) + "%)";
    if (geometry.same && share >= kPixelShare) return {false, "pixels"};
    return geometry;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The comparison, with the measured figures of both readers in one line that
// says how each translation fares; all lines of a run, for the table:
//   meshcode_tests --gtest_filter='*WholeSceneDrawsWhatCoinDraws*' | grep '^scene '
TEST_P(SceneModel, WholeSceneDrawsWhatCoinDraws) {
    const std::string& file = GetParam();
    const std::string input = kCorpus + "/" + file;
    const Difference* row = DifferenceRow(file);
    TempDir wholeDir, classicDir;
    Drawn whole = ConvertAndRecord(input, {"-x", "-it"}, wholeDir);
    DrawResult wholePicture;
    if (whole.run.code == 0) {
        ExpectSoundDrawing(whole);
        wholePicture = ExpectRealDrawing(wholeDir, whole);
    }
    if (!CoinReaderAvailable()) {
        GTEST_SKIP() << "Coin3D (libcoin-dev) missing: meshcode_coin_triangles not built; "
                        "the drawing is not compared";
    }
    CoinScene coin = ReadWithCoin(input);
    if (!coin.read) {
        std::cout << "scene " << file << " | Coin refuses the file: " << FirstLine(coin.diagnostics)
                  << " | -x -it: " << Describe(whole) << "\n";
        EXPECT_EQ(row, nullptr) << "a file Coin refuses is not compared; its row goes";
        return;
    }
    SceneFigures reference = MeasureScene(coin.triangles);
    Drawn classic = ConvertAndRecord(input, {"-it"}, classicDir, &whole, &wholeDir);
    std::string pixels;
    SceneAgreement wholeAgrees =
        ComparePictures(coin, wholePicture, Compare(coin, reference, whole), pixels);
    SceneAgreement classicAgrees = Compare(coin, reference, classic);
    std::string report =
        "scene " + file + " | Coin (" + ShapeList(coin) + "): " + DescribeScene(reference) +
        " | -x -it: " + Describe(whole) + pixels + " -> " +
        (wholeAgrees.same ? "same" : "differs: " + wholeAgrees.why) +
        " | -it: " + (classicAgrees.same ? "same" : "differs: " + classicAgrees.why);
    std::cout << report << "\n";
    if (row == nullptr) {
        EXPECT_TRUE(wholeAgrees.same) << report;
    } else {
        EXPECT_FALSE(wholeAgrees.same)
            << "listed as differing (" << row->reason << ") but draws what Coin draws\n" << report;
    }
    // The whole-scene mode never loses a model the classic translation drew right.
    if (classicAgrees.same) {
        EXPECT_TRUE(wholeAgrees.same) << report;
    }
}

// -x alone (which includes the transformations) writes code that compiles
// cleanly and draws without a GL error; a conversion it refuses is refused
// with the same code without -x (the message may differ where -x reads the
// node otherwise).
TEST_P(SceneModel, WholeSceneAloneCompilesAndDraws) {
    const std::string input = kCorpus + "/" + GetParam();
    TempDir dir;
    RunResult whole = RunConverter({"-x", input, "code.c", "head.h", "data.c"}, dir.path);
    if (whole.code != 0) {
        TempDir classicDir;
        RunResult classic = RunConverter({input, "code.c", "head.h", "data.c"}, classicDir.path);
        EXPECT_EQ(whole.code, classic.code) << whole.err << classic.err;
        return;
    }
    CompileResult compiled = CompileGenerated(dir.path, {"code.c", "data.c"});
    EXPECT_TRUE(compiled.ok) << compiled.diagnostics;
    EXPECT_EQ(compiled.diagnostics, "");
    if (!OsMesaAvailable()) {
        GTEST_SKIP() << "OSMesa (libosmesa6-dev) missing; generated code not run";
    }
    std::string code = ReadFile(dir.File("code.c"));
    DrawResult real = DrawWithOsMesa(dir.path, "code.c", "data.c", DrawFunctionName(code));
    ASSERT_TRUE(real.ran) << real.diagnostics;
    EXPECT_EQ(real.glError, 0u);
}

// Small scenes of known figures, measured by both readers on their own, so
// that neither side of the comparison can be wrong in the same way.
struct KnownScene {
    const char* name;
    const char* body;  // inside the root Separator, after the unit square's points
    std::size_t triangles;
    double area;
    double low[3], high[3];
    int pieces;
};

const char* const kUnitSquare =
    "Coordinate3 {\n point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0, 2 0 0, 2 1 0 ]\n}\n";

const KnownScene kKnownScenes[] = {
    {"unit square", "IndexedFaceSet {\n coordIndex [ 0, 1, 2, 3, -1 ]\n}\n",
     2, 1, {0, 0, 0}, {1, 1, 0}, 1},
    {"two squares sharing an edge",
     "IndexedFaceSet {\n coordIndex [ 0, 1, 2, 3, -1, 1, 4, 5, 2, -1 ]\n}\n",
     4, 2, {0, 0, 0}, {2, 1, 0}, 1},
    {"pentagon",
     "Coordinate3 {\n point [ 0 0 0, 2 0 0, 2 1 0, 1 2 0, 0 1 0 ]\n}\n"
     "IndexedFaceSet {\n coordIndex [ 0, 1, 2, 3, 4, -1 ]\n}\n",
     3, 3, {0, 0, 0}, {2, 2, 0}, 1},
    {"squares kept apart by a translation between Separators",
     "Separator {\nIndexedFaceSet {\n coordIndex [ 0, 1, 2, 3, -1 ]\n}\n}\n"
     "Translation {\n translation 3 0 0\n}\n"
     "Separator {\nIndexedFaceSet {\n coordIndex [ 0, 1, 2, 3, -1 ]\n}\n}\n",
     4, 2, {0, 0, 0}, {4, 1, 0}, 2},
    {"translated, rotated and scaled square",
     "Transform {\n translation 0 0 5\n rotation 0 0 1 1.5707963\n scaleFactor 2 3 1\n}\n"
     "IndexedFaceSet {\n coordIndex [ 0, 1, 2, 3, -1 ]\n}\n",
     2, 6, {-3, 0, 5}, {0, 2, 5}, 1},
    {"matrix moving a square",
     "MatrixTransform {\n matrix 1 0 0 0 0 1 0 0 0 0 1 0 1 2 3 1\n}\n"
     "IndexedFaceSet {\n coordIndex [ 0, 1, 2, 3, -1 ]\n}\n",
     2, 1, {1, 2, 3}, {2, 3, 3}, 1},
};

void ExpectKnownFigures(const KnownScene& row, const SceneFigures& f) {
    EXPECT_EQ(f.triangles, row.triangles);
    EXPECT_NEAR(f.area, row.area, 1e-3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(f.low[i], row.low[i], 1e-3) << "axis " << i;
        EXPECT_NEAR(f.high[i], row.high[i], 1e-3) << "axis " << i;
    }
    EXPECT_EQ(f.pieces, row.pieces);
}

TEST(SceneCompareReaders, MeasureTheKnownFiguresOfSmallScenes) {
    for (const KnownScene& row : kKnownScenes) {
        SCOPED_TRACE(row.name);
        std::string vrml = std::string("#VRML V1.0 ascii\nSeparator {\n") + kUnitSquare + row.body +
                           "}\n";
        TempDir dir;
        WriteFile(dir.File("known.wrl"), vrml);
        Drawn drawn = ConvertAndRecord(dir.File("known.wrl"), {"-it"}, dir);
        ExpectSoundDrawing(drawn);
        SCOPED_TRACE("Meshcode with -it");
        ExpectKnownFigures(row, drawn.figures);
        if (!CoinReaderAvailable()) continue;
        CoinScene coin = ReadWithCoin(dir.File("known.wrl"));
        ASSERT_TRUE(coin.read) << coin.diagnostics;
        SCOPED_TRACE("Coin");
        ExpectKnownFigures(row, MeasureScene(coin.triangles));
    }
}

// Layouts of the text that a VRML 1.0 reader reads as it reads any other:
// each small file draws with -x -it what Coin draws from it, in OSMesa too,
// while the classic reading of the same text draws otherwise or refuses it.
struct ReadingForm {
    const char* name;
    const char* body;  // after the header line
};

const ReadingForm kReadingForms[] = {
    {"a comment line and a blank line inside a point list",
     "Separator {\n Coordinate3 { point [ 0 0 0, 1 0 0,\n # second row\n\n"
     "  1 1 0, 0 1 0 ]\n }\n IndexedFaceSet { coordIndex [ 0, 1, 2, 3, -1 ] }\n}\n"},
    {"empty lists on their field's line and over two lines",
     "Separator {\n Material { specularColor [] }\n"
     " Coordinate3 { point [ 0 0 0, 2 0 0, 2 1 0, 0 1 0 ] }\n"
     " IndexedFaceSet {\n  coordIndex [ 0, 1, 2, 3, -1 ]\n  materialIndex [\n  ]\n }\n"
     " Translation { translation 0 0 4 }\n IndexedFaceSet { coordIndex [\n ] }\n"
     " Cube { }\n}\n"},
    {"nodes on one line and nested on one line",
     "Separator { Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] } "
     "IndexedFaceSet { coordIndex [ 0, 1, 2, 3, -1 ] } }\n"
     "Separator { Translation { translation 4 0 0 } Cube { } } Cube { depth 5 }\n"},
    {"an opening brace on the line after its keyword",
     "Separator\n{\n Translation\n {\n  translation 3 0 0\n }\n Cube\n {\n }\n}\n"
     "Cube { width 1 }\n"},
    {"a hash and an escaped quote inside strings",
     "Separator {\n Info { string \"part #10 \\\" of } 2\" }\n Cube { height 6 }\n}\n"},
    {"names that are node keywords, on lines of their own",
     "DEF Material\nMaterial { diffuseColor 1 0 0 }\nDEF Sphere\n"
     "Separator { Cube { width 1 } }\nTranslation { translation 3 0 0 }\n"
     "USE Sphere\nUSE Material\nTranslation { translation 3 0 0 }\nUSE Sphere\n"},
    {"a last face and polyline without their -1",
     "Separator {\n Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0, 3 0 0, 3 2 0, 2 2 0 ] }\n"
     " IndexedFaceSet { coordIndex [ 0, 1, 2, 3, -1, 4, 5, 6 ] }\n"
     " IndexedLineSet { coordIndex [ 0, 2 ] }\n}\n"},
};

// Constructs whose VRML 1.0 meaning the classic translation does not draw.
const ReadingForm kDrawingRules[] = {
    {"a TransformSeparator restores the matrix and keeps the rest",
     "Separator {\n TransformSeparator {\n  Translation { translation 5 0 0 }\n"
     "  Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] }\n }\n"
     " IndexedFaceSet { coordIndex [ 0, 1, 2, 3, -1 ] }\n}\n"},
    {"an LOD of shapes draws its first child",
     "LOD {\n range [ 10 ]\n Cube { width 4 }\n Cube { height 7 }\n Cube { depth 9 }\n}\n"},
    {"whichChild -2 takes the choice of the Switch around it",
     "Switch {\n whichChild 1\n Cube { width 5 }\n Switch {\n  whichChild -2\n"
     "  Cube { height 7 }\n  Cube { depth 9 }\n }\n}\n"},
    {"material indices per vertex, and given per vertex without a binding",
     "Material { diffuseColor [ 1 0 0, 0 1 0, 0 0 1 ] }\n"
     "Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] }\n"
     "Separator {\n MaterialBinding { value PER_VERTEX_INDEXED }\n"
     " IndexedFaceSet { coordIndex [ 0, 1, 2, 3, -1 ] materialIndex [ 0, 1, 2, 0, -1 ] }\n}\n"
     "Translation { translation 0 0 3 }\n"
     "IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] materialIndex [ 2, 1, 0, -1 ] }\n"},
    {"one normal per face, indexed and in order",
     "Normal { vector [ 0 0 1, 0 0 -1 ] }\nCoordinate3 { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] }\n"
     "NormalBinding { value PER_FACE_INDEXED }\n"
     "IndexedFaceSet { coordIndex [ 0, 1, 2, -1, 0, 2, 3, -1 ] normalIndex [ 1, 0 ] }\n"
     "Translation { translation 0 0 3 }\nNormalBinding { value PER_FACE }\n"
     "IndexedFaceSet { coordIndex [ 0, 1, 2, 3, -1 ] normalIndex [ 1, 1, 1, 1, -1 ] }\n"},
    {"only solid shapes lose their back faces",
     "Separator {\n Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] }\n"
     " IndexedFaceSet { coordIndex [ 0, 1, 2, 3, -1 ] }\n"
     " Translation { translation 2 0 0 }\n"
     " ShapeHints { vertexOrdering COUNTERCLOCKWISE shapeType SOLID }\n"
     " IndexedFaceSet { coordIndex [ 0, 1, 2, 3, -1 ] }\n}\n"
     "Translation { translation 0 0 4 }\nCone { parts SIDES }\n"},
    {"one node drawn again in a solid and a plain context",
     "DEF Sq Separator {\n Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] }\n"
     " IndexedFaceSet { coordIndex [ 0, 1, 2, 3, -1 ] }\n}\n"
     "Translation { translation 2 0 0 }\n"
     "Separator {\n ShapeHints { vertexOrdering COUNTERCLOCKWISE shapeType SOLID }\n USE Sq\n}\n"
     "Translation { translation 2 0 0 }\nUSE Sq\n"},
    {"normal indices without a Normal node",
     "Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] }\n"
     "IndexedFaceSet { coordIndex [ 0, 1, 2, 3, -1 ] normalIndex [ 0, 1, 2, 3, -1 ] }\n"},
    {"faces that may be concave: a notched pentagon, an L shape, a point on an edge",
     "ShapeHints { faceType UNKNOWN_FACE_TYPE }\n"
     "Coordinate3 { point [ 0 0 0, 4 0 0, 4 4 0, 2 1 0, 0 4 0, 5 0 0, 7 0 0, 7 1 0, 6 1 0,\n"
     " 6 3 0, 5 3 0, 8 0 0, 9 0 0, 10 0 0, 10 2 0, 9 1 0, 8 2 0 ] }\n"
     "IndexedFaceSet { coordIndex [ 0, 1, 2, 3, 4, -1, 5, 6, 7, 8, 9, 10, -1,\n"
     " 11, 12, 13, 14, 15, 16, -1 ] }\n"},
};

// The form, written after a header line, drawn with -x -it, with Coin and
// in OSMesa; the classic translation of it must not agree.
void ExpectDrawnAsCoinDrawsIt(const ReadingForm& form) {
    {
        SCOPED_TRACE(form.name);
        TempDir dir, classicDir;
        WriteFile(dir.File("form.wrl"), std::string("#VRML V1.0 ascii\n") + form.body);
        const CoinScene coin = ReadWithCoin(dir.File("form.wrl"));
        ASSERT_TRUE(coin.read) << coin.diagnostics;
        const SceneFigures reference = MeasureScene(coin.triangles);
        ASSERT_GT(reference.triangles, 0u);
        Drawn whole = ConvertAndRecord(dir.File("form.wrl"), {"-x", "-it"}, dir);
        ExpectSoundDrawing(whole);
        std::string pixels, classicPixels;
        const SceneAgreement agrees = ComparePictures(coin, ExpectRealDrawing(dir, whole),
                                                      Compare(coin, reference, whole), pixels);
        EXPECT_TRUE(agrees.same) << agrees.why << "\nCoin: " << DescribeScene(reference)
                                 << "\n-x -it: " << Describe(whole) << pixels;
        Drawn classic = ConvertAndRecord(dir.File("form.wrl"), {"-it"}, classicDir);
        const SceneAgreement classicAgrees =
            ComparePictures(coin, ExpectRealDrawing(classicDir, classic),
                            Compare(coin, reference, classic), classicPixels);
        EXPECT_FALSE(classicAgrees.same) << "the form shows no fault" << classicPixels;
    }
}

TEST(SceneCompareReadingForms, EachFormDrawsWhatCoinDraws) {
    if (!CoinReaderAvailable()) GTEST_SKIP() << "Coin3D (libcoin-dev) missing";
    for (const ReadingForm& form : kReadingForms) ExpectDrawnAsCoinDrawsIt(form);
}

TEST(SceneCompareDrawingRules, EachRuleDrawsWhatCoinDraws) {
    if (!CoinReaderAvailable()) GTEST_SKIP() << "Coin3D (libcoin-dev) missing";
    for (const ReadingForm& form : kDrawingRules) ExpectDrawnAsCoinDrawsIt(form);
}

// Where Coin's triangles are not what Coin draws. Its triangle callbacks
// cut a face of five or more vertices with corners kept as given, and the
// face of concave.wrl (an L of area 1.47, its corner (2.5, 0.5) given four
// times, (0, 0.15) twice) then covers more than the face; with each corner
// once, or one corner twice, it does not. A face of four vertices reaches
// the callbacks as a quad, cut from its first vertex whatever its shape
// (Coin's rendering cuts the faces of such a set as polygons). -x draws
// each face as it is.
TEST(SceneCompareCoinFaults, CoinsTrianglesOfSomeConcaveFacesCoverMoreThanTheFace) {
    if (!CoinReaderAvailable()) GTEST_SKIP() << "Coin3D (libcoin-dev) missing";
    const std::string concave =
        "0 0.5 0, 2.5 0.5 0, 2.5 0.5 0, 2.5 0.5 0, 2.5 0.5 0, 2.5 1.85 0, 2.85 1.85 0,"
        " 2.85 0.15 0, 0 0.15 0, 0 0.15 0";
    const std::string arrowhead = "0 0 0, 4 2 0, 0 4 0, 1 2 0";
    struct Row {
        const char* name;
        const std::string& points;
        const char* coordIndex;
        double area;
        bool coinRight;
    };
    const double lArea = 2.85 * 0.35 + 0.35 * 1.35;
    const Row rows[] = {
        {"each corner once", concave, "0, 1, 5, 6, 7, 8, -1", lArea, true},
        {"one corner twice", concave, "0, 1, 2, 5, 6, 7, 8, -1", lArea, true},
        {"two corners twice, as concave.wrl", concave, "0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1", lArea,
         false},
        {"a concave quad", arrowhead, "0, 1, 2, 3, -1", 6, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        WriteFile(dir.File("face.wrl"),
                  "#VRML V1.0 ascii\nShapeHints { faceType UNKNOWN_FACE_TYPE }\n"
                  "Coordinate3 { point [ " +
                      row.points + " ] }\nIndexedFaceSet { coordIndex [ " + row.coordIndex +
                      " ] }\n");
        const CoinScene coin = ReadWithCoin(dir.File("face.wrl"));
        ASSERT_TRUE(coin.read) << coin.diagnostics;
        const double coinArea = MeasureScene(coin.triangles).area;
        if (row.coinRight) {
            EXPECT_NEAR(coinArea, row.area, 1e-4);
        } else {
            EXPECT_GT(coinArea, 1.5 * row.area);
        }
        Drawn whole = ConvertAndRecord(dir.File("face.wrl"), {"-x", "-it"}, dir);
        ExpectSoundDrawing(whole);
        EXPECT_NEAR(whole.figures.area, row.area, 1e-4);
    }
}

// The stand-in turns every primitive form into the triangles GL draws and
// names the calls GL would refuse.
TEST(SceneCompareRecorder, TurnsEveryPrimitiveIntoTrianglesAndNamesMisuses) {
    struct Row {
        const char* name;
        const char* body;
        std::size_t triangles;
        double area;
        double low[3], high[3];
        std::vector<std::string> misuses;
    };
    const Row rows[] = {
        {"quad strip",
         "glBegin(GL_QUAD_STRIP); glVertex3f(0, 0, 0); glVertex3f(0, 1, 0); glVertex3f(1, 0, 0);"
         " glVertex3f(1, 1, 0); glVertex3f(2, 0, 0); glVertex3f(2, 1, 0); glEnd();",
         4, 2, {0, 0, 0}, {2, 1, 0}, {}},
        {"triangle strip and fan",
         "glBegin(GL_TRIANGLE_STRIP); glVertex3f(0, 0, 0); glVertex3f(1, 0, 0);"
         " glVertex3f(0, 1, 0); glVertex3f(1, 1, 0); glEnd();"
         " glBegin(GL_TRIANGLE_FAN); glVertex3f(0, 0, 1); glVertex3f(2, 0, 1);"
         " glVertex3f(2, 2, 1); glVertex3f(0, 2, 1); glEnd();",
         4, 5, {0, 0, 0}, {2, 2, 1}, {}},
        {"matrix stack",
         "glPushMatrix(); glTranslatef(10, 0, 0); glRotatef(90, 0, 0, 1);"
         " glBegin(GL_TRIANGLES); glVertex3f(0, 0, 0); glVertex3f(1, 0, 0); glVertex3f(0, 1, 0);"
         " glEnd(); glPopMatrix(); glBegin(GL_TRIANGLES); glVertex3f(0, 0, -1);"
         " glVertex3f(1, 0, -1); glVertex3f(0, 1, -1); glEnd();",
         2, 1, {0, 0, -1}, {10, 1, 0}, {}},
        {"scale and matrix",
         "static const GLfloat m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};"
         " glScalef(2, 2, 2); glMultMatrixf(m); glBegin(GL_QUADS); glVertex3f(0, 0, 0);"
         " glVertex3f(1, 0, 0); glVertex3f(1, 1, 0); glVertex3f(0, 1, 0); glEnd();"
         " glLoadIdentity();",
         2, 4, {2, 4, 6}, {4, 6, 6}, {}},
        {"vertex arrays",
         "static const GLfloat v[] = {0, 0, 0, 3, 0, 0, 0, 2, 0};"
         " glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT); glEnableClientState(GL_VERTEX_ARRAY);"
         " glVertexPointer(3, GL_FLOAT, 0, v); glDrawArrays(GL_TRIANGLES, 0, 3);"
         " glPopClientAttrib(); glDrawArrays(GL_TRIANGLES, 0, 3);",
         1, 3, {0, 0, 0}, {3, 2, 0}, {"glDrawArrays without an enabled vertex array"}},
        {"interleaved normals and vertices",
         "static const GLfloat v[] = {0, 0, 1, 0, 0, 0, 0, 0, 1, 4, 0, 0, 0, 0, 1, 0, 1, 0};"
         " glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT); glInterleavedArrays(GL_N3F_V3F, 0, v);"
         " glDrawArrays(GL_TRIANGLES, 0, 3); glPopClientAttrib();",
         1, 2, {0, 0, 0}, {4, 1, 0}, {}},
        {"glEnd without glBegin", "glEnd();", 0, 0, {0, 0, 0}, {0, 0, 0},
         {"glEnd without glBegin"}},
        {"push between glBegin and glEnd", "glBegin(GL_TRIANGLES); glPushMatrix(); glEnd();", 0, 0,
         {0, 0, 0}, {0, 0, 0},
         {"glPushMatrix between glBegin and glEnd", "1 matrices left pushed"}},
        {"attribute stack deeper than GL's 16",
         "int i; for (i = 0; i < 17; ++i) glPushAttrib(GL_ALL_ATTRIB_BITS);"
         " for (i = 0; i < 17; ++i) glPopAttrib();",
         0, 0, {0, 0, 0}, {0, 0, 0},
         {"glPushAttrib beyond a stack of 16", "glPopAttrib on an empty stack"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        WriteFile(dir.File("code.c"), std::string("#include <gl\\gl.h>\nvoid DrawTest(void)\n{\n") +
                                          row.body + "\n}\n");
        WriteFile(dir.File("data.c"), "#include <gl\\gl.h>\nGLfloat unusedTest[] = {0.0f};\n");
        CompileResult compiled = CompileGenerated(dir.path, {"code.c", "data.c"});
        ASSERT_TRUE(compiled.ok) << compiled.diagnostics;
        Recording recording = RecordDrawing(dir.path, {"code.o", "data.o"}, "DrawTest");
        ASSERT_TRUE(recording.ran) << recording.diagnostics;
        EXPECT_EQ(recording.misuses, row.misuses);
        SceneFigures f = MeasureScene(recording.triangles);
        EXPECT_EQ(f.triangles, row.triangles);
        EXPECT_NEAR(f.area, row.area, 1e-9);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(f.low[i], row.low[i], 1e-6) << "axis " << i;
            EXPECT_NEAR(f.high[i], row.high[i], 1e-6) << "axis " << i;
        }
    }
}

TEST(SceneCompareRecorder, FailsToLinkAGlCallItDoesNotKnow) {
    TempDir dir;
    WriteFile(dir.File("code.c"),
              "#include <gl\\gl.h>\nvoid DrawTest(void)\n{\nglClearDepth(1.0);\n}\n");
    ASSERT_TRUE(CompileGenerated(dir.path, {"code.c"}).ok);
    Recording recording = RecordDrawing(dir.path, {"code.o"}, "DrawTest");
    EXPECT_FALSE(recording.built);
    EXPECT_NE(recording.diagnostics.find("glClearDepth"), std::string::npos)
        << recording.diagnostics;
}

// Coin's triangles are drawn culled where Coin culls them, and the coverage
// of two pictures is compared pixel by pixel.
TEST(SceneComparePictures, DrawCoinsTrianglesAsCoinCullsThemAndCountDifferingPixels) {
    if (!OsMesaAvailable()) GTEST_SKIP() << "OSMesa (libosmesa6-dev) missing";
    constexpr long kView = 64 * 64;
    const Triangle counterclockwise{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}};
    const Triangle clockwise{{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}};
    struct Row {
        const char* name;
        Triangle triangle;
        CoinSides sides;
        bool frontCovered, backCovered;  // seen from the front and from behind (third view)
    };
    const Row rows[] = {
        {"both sides", counterclockwise, CoinBothSides, true, true},
        {"counterclockwise fronts", counterclockwise, CoinFrontCcw, true, false},
        {"clockwise fronts", clockwise, CoinFrontCw, true, false},
        {"a clockwise face where counterclockwise ones are fronts", clockwise, CoinFrontCcw, false,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CoinScene scene;
        scene.read = true;
        scene.triangles = {row.triangle};
        scene.sides = {row.sides};
        TempDir dir;
        const DrawResult drawn = DrawCoinScene(scene, dir.path);
        ASSERT_TRUE(drawn.ran) << drawn.diagnostics;
        EXPECT_EQ(drawn.glError, 0u);
        const std::string front = drawn.image.substr(0, 4 * kView);
        const std::string back = drawn.image.substr(8 * kView, 4 * kView);
        const std::string none(4 * kView, '\0');
        EXPECT_EQ(CompareCoverage(front, none).covered > 0, row.frontCovered);
        EXPECT_EQ(CompareCoverage(back, none).covered > 0, row.backCovered);
        // Against an empty picture every covered pixel differs; against itself none.
        const std::string& seen = row.frontCovered ? front : back;
        const long covered = CompareCoverage(seen, none).covered;
        EXPECT_EQ(CompareCoverage(seen, none).differing, covered);
        EXPECT_EQ(CompareCoverage(none, seen).differing, covered);
        EXPECT_EQ(CompareCoverage(none, seen).covered, 0);
        EXPECT_EQ(CompareCoverage(seen, seen).differing, 0);
    }
}

// Two triangles: (0,0,0) (1,0,0) (0,1,0), and the same moved by `dx`.
std::vector<Triangle> TwoTriangles(double dx) {
    return {Triangle{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
            Triangle{{{dx, 0, 0}, {1 + dx, 0, 0}, {dx, 1, 0}}}};
}

TEST(SceneCompareFigures, CountPiecesThroughSharedCornersAndCompareWithinOnePercent) {
    EXPECT_EQ(MeasureScene(TwoTriangles(1)).pieces, 1);  // they share the corner (1, 0, 0)
    EXPECT_EQ(MeasureScene(TwoTriangles(1.01)).pieces, 2);
    EXPECT_EQ(MeasureScene({}).pieces, 0);
    SceneFigures reference = MeasureScene(TwoTriangles(1));
    struct Row {
        const char* name;
        std::vector<Triangle> drawn;
        bool comparePieces;
        bool same;
        const char* why;
    };
    const Row rows[] = {
        {"the same triangles", TwoTriangles(1), true, true, ""},
        {"box 0.5% wider, pieces differ but not compared", TwoTriangles(1.01), false, true, ""},
        {"pieces differ", TwoTriangles(1.01), true, false, "pieces"},
        {"box 3% wider", TwoTriangles(1.09), false, false, "bounding box"},
        {"one triangle of two", {TwoTriangles(1)[0], Triangle{{{1, 0, 0}, {2, 0, 0}, {1, 0, 0}}}},
         false, false, "area"},
        {"nothing drawn", {}, false, false, "draws nothing"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SceneAgreement agreement =
            CompareScenes(reference, MeasureScene(row.drawn), row.comparePieces);
        EXPECT_EQ(agreement.same, row.same);
        EXPECT_EQ(agreement.why, row.why);
    }
    EXPECT_TRUE(CompareScenes(MeasureScene({}), MeasureScene({}), true).same);
}

INSTANTIATE_TEST_SUITE_P(Corpus, SceneModel,
                         ::testing::ValuesIn(CorpusCases(CorpusFiles())), TestName);

}  // namespace
}  // namespace meshcode::testing
