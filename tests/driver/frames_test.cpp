/*
 * Tests the fixed text written around the translated scene: the banners, includes, defines and
 * closing lines of the code, header and data files. Some tests run the whole converter in a
 * temporary directory and compare its files with stored goldens or search them for a passage.
 * Others fill a BannerInfo by hand and call WriteOpeningFrames and then WriteClosingFrames on
 * in-memory streams, which lets them set odd names or a failed file directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "support/test_support.h"

namespace meshcode {
namespace {

using testing::ReadFile;
using testing::RunConverter;
using testing::TempDir;
using testing::WriteFile;

constexpr const char* kHeaderOnly = "#VRML V1.0 ascii\n";

// Reads an expected file from the source tree, so the goldens are found whatever directory the run
// works in.
std::string Golden(const std::string& caseName, const std::string& file) {
    return ReadFile(std::string(MESHCODE_SOURCE_DIR) + "/tests/driver/golden/" + caseName + "/" +
                    file);
}

struct GoldenRow {
    const char* name;
    std::vector<std::string> args;
    std::string input;          // where the scene is written, relative to the run directory
    // The order must match goldenNames, because the two are paired by index.
    std::string outputs[3];     // the files the run must write: code, header, data
};

// A scene without nodes gives an empty drawing function between the frames.
TEST(Frames, WholeFilesMatchTheGoldens) {
    const GoldenRow rows[] = {
        {"plain", {"scene.wrl", "code.c", "head.h", "data.c"}, "scene.wrl",
         {"code.c", "head.h", "data.c"}},
        {"switches",
         {"-it", "-f4", "-b2", "-rf", "-rn", "-c", "-cx2", "-cy-1.25", "scene.wrl", "code.c",
          "head.h", "data.c"},
         "scene.wrl",
         {"code.c", "head.h", "data.c"}},
        {"base0", {"-b0", "scene.wrl", "code.c", "head.h", "data.c"}, "scene.wrl",
         {"code.c", "head.h", "data.c"}},
        // On this platform a backslash is an ordinary character of a file
        // name, but it still ends a directory in the banners.
        {"directories",
         {"models/scene.wrl", "out/gl/Model.c", "out/Model Hdr.h", "out\\win\\Model-Dat.c"},
         "models/scene.wrl",
         {"out/gl/Model.c", "out/Model Hdr.h", "out\\win\\Model-Dat.c"}},
    };
    // Goldens keep these names whatever the run calls its outputs. In the row "directories",
    // outputs[1] is "out/Model Hdr.h" and is compared with directories/head.h.
    const char* goldenNames[3] = {"code.c", "head.h", "data.c"};
    for (const GoldenRow& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        // The row "directories" reads from models and writes below out; the other rows leave both
        // folders unused.
        std::filesystem::create_directories(dir.File("models"));
        std::filesystem::create_directories(dir.File("out/gl"));
        WriteFile(dir.File(row.input), kHeaderOnly);
        testing::RunResult result = RunConverter(row.args, dir.path);
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(goldenNames[i]);
            EXPECT_EQ(ReadFile(dir.File(row.outputs[i])), Golden(row.name, goldenNames[i]));
        }
    }
}

// The frame writers on their own, from a banner filled by hand.
BannerInfo SampleBanner() {
    // switchesText is not set here; a test that needs it fills it in on its own copy.
    BannerInfo banner;
    banner.programTitle = kProgramTitle;
    banner.inputName = "in.wrl";
    banner.outputNames[0] = "code.c";
    banner.outputNames[1] = "head.h";
    banner.outputNames[2] = "data.c";
    banner.dateText = testing::kFixedDate;
    banner.headerGuard = "_HEAD_H";
    banner.drawFunctionName = "DrawIn";
    return banner;
}

TEST(Frames, TextFromTheCommandLineCannotCloseABannerComment) {
    BannerInfo banner = SampleBanner();
    banner.switchesText = "-cx1*/ -cy*/*/ -cz/\\";
    // The carriage return becomes a blank, and that blank already keeps the star and the slash
    // apart: "in* /x.wrl".
    banner.inputName = "in*\r/x.wrl";
    banner.outputNames[0] = "co/*de\n.c";
    testing::TestRun test(kHeaderOnly);
    ASSERT_EQ(WriteOpeningFrames(test.run.output, banner, "\t"), Ok);
    const std::string code = test.Code();
    EXPECT_NE(code.find("** co/ *de .c - OpenGL C Code, File 1 of 3\n"
                        "**\tGenerated on Sun Dec 20 14:03:09 2026 from \"in* /x.wrl\" by\n"),
              std::string::npos);
    EXPECT_NE(code.find("\n**\tThe following command line switches were applied:\n"
                        "**\t-cx1* / -cy* / * / -cz/ \n"),
              std::string::npos);
    // The only comment end in the banner is its last line.
    const std::string bannerEnd = std::string(77, '*') + "/\n";
    // The closing line is 77 stars and a slash, so its star-slash pair starts 76 characters in. An
    // earlier pair anywhere in the file would make the first search return a smaller position.
    EXPECT_EQ(code.find("*/"), code.find(bannerEnd) + 76);
    // The data banner names the code file the same way.
    const std::string data = test.Data();
    EXPECT_NE(data.find("**\tSee co/ *de .c for more details.\n"), std::string::npos);
}

TEST(Frames, SwitchesInTheBannerFromAWholeRun) {
    TempDir dir;
    WriteFile(dir.File("scene.wrl"), kHeaderOnly);
    // The centre is read as 1 although other characters follow the digit, while the banner still
    // shows the switch as typed, apart from the added blank.
    testing::RunResult result =
        RunConverter({"-cx1*/", "scene.wrl", "code.c", "head.h", "data.c"}, dir.path);
    ASSERT_EQ(result.code, 0);
    const std::string code = ReadFile(dir.File("code.c"));
    // The text runs on to the closing line of the banner, so a line slipped in after the centre
    // would also fail the search.
    const std::string expected =
        "**\tThe following command line switches were applied:\n"
        "**\t-cx1* /\n"
        "**\tThe following object center was subtracted:\n"
        "**\t(1.0000, 0.0000, 0.0000)\n"
        "*****************************************************************************/\n";
    EXPECT_NE(code.find(expected), std::string::npos) << code;
}

// Each frame stops at the first file that cannot take its text.
TEST(Frames, AFailedFileStopsTheLaterFrames) {
    struct Row {
        const char* name;
        int failing;
        ErrorCode opening;
        ErrorCode closing;
    };
    // A failed data file still expects Ok from the closing frames, whereas the code and header
    // files report their own write error from both calls.
    const Row rows[] = {
        {"code file", CodeFile, CodeWriteError, CodeWriteError},
        {"header file", HeaderFile, HeaderWriteError, HeaderWriteError},
        {"data file", DataFile, DataWriteError, Ok},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testing::TestRun test(kHeaderOnly);
        // Setting the flag by hand puts the stream in the failed state without needing a device
        // that refuses writes.
        test.run.output.file[row.failing].failed = true;
        const BannerInfo banner = SampleBanner();
        EXPECT_EQ(WriteOpeningFrames(test.run.output, banner, "\t"), row.opening);
        // Files are filled in the order code, header, data. With the header failing, the loop
        // checks the data file; with the data file failing, it has nothing to check.
        for (int later = row.failing + 1; later < 3; ++later) {
            EXPECT_EQ(test.run.output.file[later].used, 0u) << "file " << later;
        }
        EXPECT_EQ(WriteClosingFrames(test.run.output, banner, "\t"), row.closing);
        // The header is empty after both calls just when the code file fails first. In the data
        // file row it has taken its text before the failure.
        if (row.failing == CodeFile) {
            EXPECT_EQ(test.Header(), "");
        }
    }
}

}  // namespace
}  // namespace meshcode
