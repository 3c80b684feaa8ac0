// Every prefix of a few real models, cut at each line end and at byte
// offsets inside lines, must end with a documented code and message: a
// model cut short is the commonest broken input there is. Most useful in
// the sanitizer build, where a read past a buffer stops the test.
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "corpus/documented_messages.h"
#include "support/corpus_files.h"
#include "support/test_support.h"

namespace meshcode::testing {
namespace {

const std::string kSource = MESHCODE_SOURCE_DIR;

// Cut positions: after every line end, and every `step` bytes.
std::vector<std::size_t> CutPositions(const std::string& text, std::size_t step) {
    std::set<std::size_t> cuts;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') cuts.insert(i + 1);
        if (i % step == 0) cuts.insert(i);
    }
    return std::vector<std::size_t>(cuts.begin(), cuts.end());
}

void ConvertEveryPrefix(const std::string& text, const std::vector<std::string>& switches) {
    TempDir dir;
    for (std::size_t cut : CutPositions(text, 5)) {
        WriteFile(dir.File("cut.wrl"), text.substr(0, cut));
        std::vector<std::string> args = switches;
        args.insert(args.end(), {"cut.wrl", "code.c", "head.h", "data.c"});
        RunResult result = RunConverter(args, dir.path);
        EXPECT_EQ(CheckRunEnding(result.code, result.err), "") << "cut at byte " << cut;
        if (::testing::Test::HasFailure()) return;  // one report per model is enough
    }
}

// The example cube, and the corpus models cut; each model is a test of its
// own so that they run side by side.
const char* const kExampleCube = "examples/cube.wrl";
const char* const kRealModels[] = {
    "cube.wrl",      "indexedlineset.wrl", "lod.wrl",     "info.wrl", "matrixtransform.wrl",
    "transform.wrl", "material_state.wrl", "normals.wrl", "def.wrl",  "test_switch.wrl"};

std::vector<std::string> RealModels() {
    std::vector<std::string> models = {kExampleCube};
    if (CorpusPresent() && FileExists(kCorpus + "/cube.wrl")) {
        models.insert(models.end(), std::begin(kRealModels), std::end(kRealModels));
    }
    return models;
}

class RealModel : public ::testing::TestWithParam<std::string> {};

TEST_P(RealModel, EveryPrefixEndsWithADocumentedCodeAndMessage) {
    const std::string& model = GetParam();
    const bool example = model == kExampleCube;
    if (example && !(CorpusPresent() && FileExists(kCorpus + "/cube.wrl"))) {
        std::printf("%s; only the sample cube is cut\n", CorpusMissing().c_str());
    }
    const std::string text = ReadFile((example ? kSource : kCorpus) + "/" + model);
    ASSERT_FALSE(text.empty());
    const std::vector<std::vector<std::string>> switchSets = {
        {}, {"-it", "-c"}, {"-it", "-rf", "-rn"}};
    for (const std::vector<std::string>& switches : switchSets) {
        SCOPED_TRACE(switches.empty() ? std::string("no switch") : switches[0] + " " + switches[1]);
        ConvertEveryPrefix(text, switches);
    }
}

INSTANTIATE_TEST_SUITE_P(Prefixes, RealModel, ::testing::ValuesIn(RealModels()), TestName);

// A scene of its own, then corpus models with USE and Switch.
const char* const kUseAndSwitchScene = "scene";
const char* const kUseAndSwitchModels[] = {
    "def.wrl",         "kings_head.wrl", "material_state.wrl",
    "test_switch.wrl", "fake_wall.wrl",  "lights.wrl"};

std::vector<std::string> UseAndSwitchModels() {
    std::vector<std::string> models = {kUseAndSwitchScene};
    for (const char* file : kUseAndSwitchModels) {
        if (CorpusPresent() && FileExists(kCorpus + "/" + file)) models.push_back(file);
    }
    return models;
}

class ModelWithUseAndSwitch : public ::testing::TestWithParam<std::string> {};

// Whole-scene mode reads USE'd nodes again from the input and chooses Switch
// children; a model cut inside a USE'd node or a Switch must end as cleanly.
TEST_P(ModelWithUseAndSwitch, EveryPrefixEndsWithADocumentedCodeAndMessage) {
    const std::string& model = GetParam();
    const std::string text =
        model == kUseAndSwitchScene
            ? "#VRML V1.0 ascii\n"
              "DEF Red Material {\n diffuseColor 1 0 0\n}\n"
              "DEF Pts Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
              "DEF Tri IndexedFaceSet {\n coordIndex [ 0, 1, 2, -1 ]\n materialIndex [ 0 ]\n}\n"
              "DEF Body Separator {\n USE Red\n USE Pts\n USE Tri\n}\n"
              "Switch {\n whichChild 1\n USE Body\n Separator {\n  USE Body\n  USE Missing\n }\n}\n"
              "LOD {\n range [ 1 ]\n USE Body\n USE Body\n}\n"
            : ReadFile(kCorpus + "/" + model);
    for (const std::vector<std::string>& switches :
         {std::vector<std::string>{"-x", "-it"}, {"-x", "-rf"}}) {
        SCOPED_TRACE(switches[1]);
        ConvertEveryPrefix(text, switches);
    }
}

INSTANTIATE_TEST_SUITE_P(Prefixes, ModelWithUseAndSwitch, ::testing::ValuesIn(UseAndSwitchModels()),
                         TestName);

// The primitive shapes of -x: their fields cut anywhere, also inside a
// field spread over lines.
TEST(Prefixes, EveryPrefixOfAModelOfPrimitiveShapesEndsWellUnderWholeSceneMode) {
    std::vector<std::string> texts = {
        "#VRML V1.0 ascii\nSeparator {\n Material { diffuseColor [ 1 0 0, 0 1 0 ] }\n"
        " MaterialBinding {\n  value PER_PART\n }\n DEF A Cylinder {\n  radius\n  0.5\n"
        "  parts (SIDES |\n TOP)\n }\n Cone { height 3 bottomRadius 2 }\n"
        " Sphere { radius 1e2 }\n Cube { width 1 height 2 depth 3 }\n}\n"};
    const std::string model = kCorpus + "/materials_parts_primitives.wrl";
    if (CorpusPresent() && FileExists(model)) texts.push_back(ReadFile(model));
    for (const std::string& text : texts) {
        for (const std::vector<std::string>& switches :
             {std::vector<std::string>{"-x"}, {"-x", "-it", "-rf"}}) {
            SCOPED_TRACE(text.substr(0, 40) + " with " + switches.back());
            ConvertEveryPrefix(text, switches);
        }
    }
}

// The layouts whole-scene mode reads as VRML 1.0 readers do, and the
// nodes it draws by their VRML 1.0 meaning, cut anywhere.
TEST(Prefixes, EveryPrefixOfTheWholeSceneReadingFormsEndsWell) {
    const std::string text =
        "#VRML V1.0 ascii\n"
        "DEF Material\nMaterial { diffuseColor [ 1 0 0, 0 1 0 ] specularColor [\n ] }\n"
        "Separator\n{\n Info { string \"#10 \\\" {\" }\n"
        " Coordinate3 { point [ 0 0 0, 1 0 0,\n # row\n\n 1 1 0, 0 1 0 ] }\n"
        " MaterialBinding { value PER_VERTEX_INDEXED } NormalBinding { value PER_FACE }\n"
        " IndexedFaceSet { coordIndex [ 0, 1, 2, 3 ] materialIndex [ 0, 1, 0, 1 ] }\n"
        " IndexedLineSet { coordIndex [ 0, 2 ] }\n"
        "} TransformSeparator { Translation { translation 1 0 0 } Cube { } }\n"
        "Switch { whichChild 0 Switch { whichChild -2 Sphere { } } }\n"
        "LOD { range [ 1 ] Cube { } Cone { } } USE Material\n";
    for (const std::vector<std::string>& switches :
         {std::vector<std::string>{"-x"}, {"-x", "-va", "-it"}}) {
        SCOPED_TRACE(switches.back());
        ConvertEveryPrefix(text, switches);
    }
}

// Faces that may be concave (with repeated corners) and the normal and
// material bindings read by point and by segment, cut anywhere: a cut face
// is cut into triangles as it is.
TEST(Prefixes, EveryPrefixOfTheConcaveFacesSeedEndsWell) {
    const std::string text = ReadFile(kSource + "/fuzz/seeds/whole_scene_concave_faces.wrl");
    ASSERT_NE(text.find("UNKNOWN_FACE_TYPE"), std::string::npos);
    for (const std::vector<std::string>& switches :
         {std::vector<std::string>{"-x"}, {"-x", "-va", "-it"}}) {
        SCOPED_TRACE(switches.back());
        ConvertEveryPrefix(text, switches);
    }
}

// The checker the test relies on must refuse what is not documented.
TEST(Prefixes, RunEndingCheckerRefusesUndocumentedEndings) {
    struct Row {
        const char* name;
        int code;
        const char* err;
        bool documented;
    };
    const Row rows[] = {
        {"clean success", 0, "", true},
        {"DEF warning on success", 0,
         "Warning: Maximum number of DEFs per indent reached ignoring: Arm\n", true},
        {"USE warnings on success", 0,
         "Warning: USE of an undefined name ignored: Arm\n"
         "Warning: Maximum number of DEFs per indent reached ignoring: Arm\n",
         true},
        {"USE inside its own definition", 3,
         "USE Arm stands inside its own definition (endless recursion)\n"
         "Error code 3 detected - aborted\n",
         true},
        {"message on success", 0, "Face vertex count exceeds 200\n", false},
        {"structure error", 3,
         "2 close braces were not found - corrupt input file?\nError code 3 detected - aborted\n", true},
        {"echoed line", 3,
         "Expected closing brace ('}') at the end of the line:\n   } x\n (120)Error code 3 detected - aborted\n",
         true},
        {"number out of range", 3, "Number out of range: 1D999\nError code 3 detected - aborted\n",
         true},
        {"end of input", 12, "End of file unexpected\nError code 12 detected - aborted\n", true},
        {"code without its text", 12, "Error code 12 detected - aborted\n", false},
        {"code without a message", 3, "Error code 3 detected - aborted\n", false},
        {"message of another code", 5,
         "Face vertex count exceeds 200\nError code 5 detected - aborted\n", false},
        {"no final line", 3, "Face vertex count exceeds 200\n", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CheckRunEnding(row.code, row.err).empty(), row.documented);
    }
}

}  // namespace
}  // namespace meshcode::testing
