// Every model in examples/ converted with no switch and the default output
// names gives, byte for byte, the three files kept beside it, so that folder
// shows the output format by example; two of them, a model of primitive
// shapes and USEs and a mesh, also give the files kept in
// examples/whole-scene (-x -it) and examples/vertex-arrays (-va -it). The
// run uses the tests' fixed clock. With MESHCODE_UPDATE_EXAMPLES=1 in the
// environment the test rewrites those files first
// (tests/examples/update_goldens.sh); read their diff before committing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace meshcode::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(MESHCODE_SOURCE_DIR) / "examples";

bool UpdateRequested() {
    const char* value = std::getenv("MESHCODE_UPDATE_EXAMPLES");
    return value != nullptr && std::string(value) == "1";
}

std::vector<std::string> FileNamesIn(const fs::path& directory, const std::string& extension) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
        if (entry.is_regular_file() && entry.path().extension() == extension) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The files a run wrote into its otherwise empty directory, besides the model.
std::vector<std::string> WrittenFiles(const TempDir& dir, const std::string& model) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path)) {
        const std::string name = entry.path().filename().string();
        if (name != model) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The folders of expected files: the switches of their runs and their models.
struct GoldenFolder {
    const char* folder;  // under examples/; "" for examples/ itself
    std::vector<std::string> switches;
    std::vector<std::string> models;  // empty: every model
};

const GoldenFolder kGoldenFolders[] = {
    {"", {}, {}},
    {"whole-scene", {"-x", "-it"}, {"colour_cube.wrl", "table_set.wrl"}},
    {"vertex-arrays", {"-va", "-it"}, {"colour_cube.wrl", "table_set.wrl"}},
};

// Converts each model of the folder and compares the files it writes with
// the expected ones; the names of the expected files.
std::set<std::string> CompareFolder(const GoldenFolder& golden, bool update) {
    const fs::path folder = kExamples / golden.folder;
    const std::vector<std::string> models =
        golden.models.empty() ? FileNamesIn(kExamples, ".wrl") : golden.models;
    std::set<std::string> expectedFiles;
    if (update) fs::create_directories(folder);
    for (const std::string& model : models) {
        SCOPED_TRACE(model);
        TempDir dir;
        WriteFile(dir.File(model), ReadFile((kExamples / model).string()));
        std::vector<std::string> args = golden.switches;
        args.push_back(model);
        const RunResult result = RunConverter(args, dir.path);
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
        const std::vector<std::string> written = WrittenFiles(dir, model);
        EXPECT_EQ(written.size(), 3u);
        for (const std::string& name : written) {
            SCOPED_TRACE(name);
            expectedFiles.insert(name);
            const std::string output = ReadFile(dir.File(name));
            const fs::path expected = folder / name;
            if (update) WriteFile(expected.string(), output);
            if (!FileExists(expected.string())) {
                ADD_FAILURE() << "no expected file " << expected;
                continue;
            }
            EXPECT_EQ(output, ReadFile(expected.string()));
        }
    }
    return expectedFiles;
}

TEST(Examples, EachModelGivesTheFilesBesideIt) {
    ASSERT_FALSE(FileNamesIn(kExamples, ".wrl").empty()) << "no model in " << kExamples;
    const bool update = UpdateRequested();
    for (const GoldenFolder& golden : kGoldenFolders) {
        SCOPED_TRACE(std::string("examples/") + golden.folder);
        const std::set<std::string> expectedFiles = CompareFolder(golden, update);
        // A file left from a renamed or removed model would document nothing.
        for (const char* extension : {".c", ".h"}) {
            for (const std::string& name : FileNamesIn(kExamples / golden.folder, extension)) {
                EXPECT_EQ(expectedFiles.count(name), 1u)
                    << (fs::path("examples") / golden.folder / name).string() << " has no model";
            }
        }
    }
}

}  // namespace
}  // namespace meshcode::testing
