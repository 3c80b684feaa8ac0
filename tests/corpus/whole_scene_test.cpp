// Whole-scene mode on the real models: where a model holds nothing that -x
// draws differently, its output is the output without -x; where it uses USE
// or Switch, the code drawn with -x compiles and runs in a real OpenGL.
#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <sstream>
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

// Words of the nodes that -x draws differently.
const char* const kWholeSceneWords[] = {"USE",      "Switch",          "Cube",
                                        "Sphere",   "Cone",            "Cylinder",
                                        "MaterialBinding", "NormalBinding", "WWWAnchor",
                                        "scaleOrientation", "TransformSeparator", "LOD"};

std::vector<std::string> Models() {
    std::vector<std::string> files;
    if (DIR* dir = CorpusPresent() ? opendir(kCorpus.c_str()) : nullptr) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".wrl") == 0) {
                files.push_back(name);
            }
        }
        closedir(dir);
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool HoldsAny(const std::string& text, bool (*keep)(const char*)) {
    for (const char* word : kWholeSceneWords) {
        if (keep(word) && text.find(word) != std::string::npos) return true;
    }
    return false;
}

// Under -x a keyword against its brace ("Group{") names its node.
bool HoldsKeywordAgainstBrace(const std::string& text) {
    for (std::size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1)) {
        if (at > 0 && std::isalnum(static_cast<unsigned char>(text[at - 1]))) return true;
    }
    return false;
}

// Under -x an empty normal or material index array counts as no field.
bool HoldsEmptyIndexArray(const std::string& text) {
    for (std::size_t at = text.find("Index"); at != std::string::npos;
         at = text.find("Index", at + 1)) {
        std::size_t next = text.find_first_not_of(" \t", at + 5);
        if (next == std::string::npos || text[next] != '[') continue;
        next = text.find_first_not_of(" \t", next + 1);
        if (next != std::string::npos && text[next] == ']') return true;
    }
    return false;
}

// Models whose text -x reads as a VRML 1.0 reader does, and the classic
// translation otherwise.
struct ReadOtherwise {
    const char* file;
    const char* reason;
};
const ReadOtherwise kReadOtherwise[] = {
    {"concave.wrl", "commentInList"}, {"empty.wrl", "bracesOnOneLine"},
    {"info.wrl", "escapedQuote"},     {"tnd4211.wrl", "commentInList"},
    {"wdcase1.wrl", "commentInList"},
};

const ReadOtherwise* ReadOtherwiseRow(const std::string& model) {
    for (const ReadOtherwise& row : kReadOtherwise) {
        if (model == row.file) return &row;
    }
    return nullptr;
}

struct Outputs {
    RunResult result;
    std::string files[3];
};

Outputs Convert(const std::string& model, const std::vector<std::string>& switches,
                const TempDir& dir) {
    std::vector<std::string> args = switches;
    args.insert(args.end(), {kCorpus + "/" + model, "code.c", "head.h", "data.c"});
    Outputs outputs;
    outputs.result = RunConverter(args, dir.path);
    outputs.files[0] = ReadFile(dir.File("code.c"));
    outputs.files[1] = ReadFile(dir.File("head.h"));
    outputs.files[2] = ReadFile(dir.File("data.c"));
    return outputs;
}

// The banners name the switches; that line is the one -x must change.
std::string WithoutSwitchLine(std::string text) {
    const std::string lead = "The following command line switches were applied:\n";
    const std::size_t at = text.find(lead);
    if (at == std::string::npos) return text;
    const std::size_t line = at + lead.size();
    text.erase(line, text.find('\n', line) + 1 - line);
    return text;
}

// The code without the lines of face and line sets that draw nothing: a
// front-face line and the material lines after it that no glBegin follows.
// Whole-scene mode writes none of them.
std::string WithoutDeadSetLines(const std::string& code) {
    std::istringstream lines(code);
    std::string kept, pending;
    for (std::string line; std::getline(lines, line);) {
        const bool frontFace = line.find("glFrontFace(") != std::string::npos;
        const bool material = line.find("glMaterialf") != std::string::npos;
        if (frontFace || (!pending.empty() && material)) {
            if (frontFace) pending.clear();  // an earlier front face drew nothing
            pending += line + "\n";
            continue;
        }
        if (line.find("glBegin(") != std::string::npos) kept += pending;
        pending.clear();
        kept += line + "\n";
    }
    return kept + pending;
}

// The -x code without the lines after each front face that say which sides
// of the faces are drawn (culling and two-sided lighting), which the classic
// translation leaves to the frame.
std::string WithoutFaceSideLines(const std::string& code) {
    std::istringstream lines(code);
    std::string kept;
    bool afterFrontFace = false;
    for (std::string line; std::getline(lines, line);) {
        const bool sides = line.find("able(GL_CULL_FACE);") != std::string::npos ||
                           line.find("glLightModeli(GL_LIGHT_MODEL_TWO_SIDE") != std::string::npos;
        if (afterFrontFace && sides) continue;
        afterFrontFace = line.find("glFrontFace(") != std::string::npos;
        kept += line + "\n";
    }
    return kept;
}

TEST(WholeScene, ChangesNothingInModelsWithoutUseSwitchOrPrimitives) {
    int compared = 0;
    for (const std::string& model : Models()) {
        const std::string text = ReadFile(kCorpus + "/" + model);
        if (HoldsAny(text, [](const char*) { return true; }) || HoldsEmptyIndexArray(text) ||
            HoldsKeywordAgainstBrace(text)) {
            continue;
        }
        SCOPED_TRACE(model);
        TempDir plainDir, sceneDir;
        const Outputs plain = Convert(model, {"-it", "-d"}, plainDir);
        const Outputs scene = Convert(model, {"-x", "-it", "-d"}, sceneDir);
        if (const ReadOtherwise* row = ReadOtherwiseRow(model)) {
            EXPECT_EQ(CheckCorpusReason(row->file, row->reason), "");
            EXPECT_FALSE(WithoutSwitchLine(WithoutFaceSideLines(scene.files[0])) ==
                             WithoutSwitchLine(plain.files[0]) &&
                         scene.result.code == plain.result.code &&
                         scene.result.out == plain.result.out)
                << "listed as read otherwise (" << row->reason << ") but converts the same";
            ++compared;
            continue;
        }
        EXPECT_EQ(scene.result.code, plain.result.code);
        EXPECT_TRUE(scene.result.out == plain.result.out) << "progress lines differ";
        EXPECT_EQ(scene.result.err, plain.result.err);
        for (int i = 0; i < 3; ++i) {
            // Whole files are too long to print: the test names the model and file.
            const std::string plainFile =
                i == 0 ? WithoutDeadSetLines(plain.files[i]) : plain.files[i];
            const std::string sceneFile =
                i == 0 ? WithoutFaceSideLines(scene.files[i]) : scene.files[i];
            EXPECT_TRUE(WithoutSwitchLine(sceneFile) == WithoutSwitchLine(plainFile))
                << "output file " << i << " differs";
        }
        // A refused model leaves no code file to compare.
        if (plain.result.code == 0) {
            EXPECT_NE(scene.files[0], plain.files[0]) << "the banner names -x";
        }
        ++compared;
    }
    if (compared == 0) GTEST_SKIP() << CorpusMissing();
    EXPECT_GE(compared, 10);
}

bool HoldsUseOrSwitch(const std::string& model) {
    const std::string text = ReadFile(kCorpus + "/" + model);
    return HoldsAny(text, [](const char* word) {
        return std::string(word) == "USE" || std::string(word) == "Switch";
    });
}

// The models of the corpus folder that use USE or Switch, one test each so
// that they run side by side.
std::vector<std::string> ModelsWithUseOrSwitch() {
    std::vector<std::string> models = Models();
    models.erase(std::remove_if(models.begin(), models.end(),
                                [](const std::string& m) { return !HoldsUseOrSwitch(m); }),
                 models.end());
    return models;
}

class ModelWithUseOrSwitch : public ::testing::TestWithParam<std::string> {};

// Models that use USE or Switch: what -x writes for them compiles without a
// warning and draws without a GL error.
TEST_P(ModelWithUseOrSwitch, CodeCompilesAndDraws) {
    const std::string& model = GetParam();
    if (!CorpusPresent()) GTEST_SKIP() << CorpusMissing();
    TempDir dir;
    const Outputs scene = Convert(model, {"-x", "-it"}, dir);
    if (scene.result.code != 0) {
        GTEST_SKIP() << "ends with code " << scene.result.code
                     << ", the same ending as without -x, tested elsewhere";
    }
    EXPECT_EQ(scene.result.err.find("Error"), std::string::npos) << scene.result.err;
    const CompileResult compiled = CompileGenerated(dir.path, {"code.c", "data.c"});
    EXPECT_TRUE(compiled.ok) << compiled.diagnostics;
    EXPECT_EQ(compiled.diagnostics, "");
    if (!OsMesaAvailable()) GTEST_SKIP() << "OSMesa (libosmesa6-dev) missing; code not run";
    const DrawResult result =
        DrawWithOsMesa(dir.path, "code.c", "data.c", DrawFunctionName(scene.files[0]));
    ASSERT_TRUE(result.built) << result.diagnostics;
    ASSERT_TRUE(result.ran) << result.diagnostics;
    EXPECT_EQ(result.glError, 0u);
    if (scene.files[0].find("glBegin(GL_") != std::string::npos) {
        EXPECT_GT(result.litPixels, 0) << "the shapes drew nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(WholeScene, ModelWithUseOrSwitch,
                         ::testing::ValuesIn(CorpusCases(ModelsWithUseOrSwitch())), TestName);

}  // namespace
}  // namespace meshcode::testing
