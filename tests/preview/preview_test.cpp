// The preview program, run as a separate process: it converts a model,
// compiles the generated code with its renderer and writes a PNG. Each
// run gets a TMPDIR of its own, so the test can see that the program's
// temporary directory is gone afterwards.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "support/test_support.h"
#include "tools/process.h"

#ifdef MESHCODE_PREVIEW
#include <png.h>
#endif

namespace meshcode::testing {
namespace {

#ifdef MESHCODE_PREVIEW

const std::string kUsage =
    "usage: meshcode-preview MODEL.wrl OUT.png [--size=WIDTHxHEIGHT] [--view=AZIMUTH,ELEVATION]\n"
    "                        [converter switches such as -x, -va, -it, -c, -rf, -rn]\n"
    "a real model, as a viewer draws it, in vertex arrays: meshcode-preview model.wrl model.png -x -va\n";

struct PreviewRun {
    int status = -1;
    std::string out;
    std::string err;
};

struct Setting {
    std::string name;
    std::string value;
};

PreviewRun RunPreview(std::vector<std::string> args, const TempDir& work, const TempDir& tmpdir,
                      std::vector<Setting> settings = {}) {
    args.insert(args.begin(), MESHCODE_PREVIEW);
    settings.push_back({"TMPDIR", tmpdir.path});
    ProgramRun program{args, "", work.File("preview.out"), work.File("preview.err"), {}};
    for (const Setting& setting : settings) {
        program.environment.push_back(setting.name + "=" + setting.value);
    }
    PreviewRun run;
    run.status = RunProgram(program).status;
    run.out = ReadFile(program.outPath);
    run.err = ReadFile(program.errPath);
    return run;
}

bool IsEmptyDirectory(const std::string& path) {
    return std::filesystem::is_empty(std::filesystem::path(path));
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(int x, int y) const { return &rgb[3 * (std::size_t(y) * width + x)]; }
};

bool ReadPicture(const std::string& path, Picture& picture) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
}

bool SameColour(const unsigned char* a, const unsigned char* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// Where the model shows: every pixel unlike the top-left one.
struct Coverage {
    long pixels = 0;
    int left = 0, right = -1, top = 0, bottom = -1;
    long reddish = 0;   // red clearly above green and blue
    long greenish = 0;  // green clearly above red and blue
};

Coverage Measure(const Picture& picture) {
    Coverage cover;
    cover.left = picture.width;
    cover.top = picture.height;
    const unsigned char* background = picture.At(0, 0);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const unsigned char* p = picture.At(x, y);
            if (SameColour(p, background)) continue;
            ++cover.pixels;
            cover.left = std::min(cover.left, x);
            cover.right = std::max(cover.right, x);
            cover.top = std::min(cover.top, y);
            cover.bottom = std::max(cover.bottom, y);
            if (p[0] > p[1] + 60 && p[0] > p[2] + 60) ++cover.reddish;
            if (p[1] > p[0] + 40 && p[1] > p[2] + 40) ++cover.greenish;
        }
    }
    return cover;
}

TEST(Preview, ColourCubePictureHasTheAskedSizeAndShowsItsFaceColours) {
    TempDir work, tmpdir;
    const std::string picturePath = work.File("cube.png");
    PreviewRun run = RunPreview({std::string(MESHCODE_SOURCE_DIR) + "/examples/colour_cube.wrl",
                                 picturePath, "--size=160x120"},
                                work, tmpdir);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(IsEmptyDirectory(tmpdir.path));
    Picture picture;
    ASSERT_TRUE(ReadPicture(picturePath, picture));
    EXPECT_EQ(picture.width, 160);
    EXPECT_EQ(picture.height, 120);
    Coverage cover = Measure(picture);
    // The framed cube fills a good part of the picture; its front face is
    // red and its right face green (one material per face).
    EXPECT_GT(cover.pixels, 160L * 120 / 5);
    EXPECT_GT(cover.reddish, 160L * 120 / 20);
    EXPECT_GT(cover.greenish, 160L * 120 / 50);
}

// A small triangle far from the origin, moved further by a Translation:
// the camera must frame where the vertices are drawn, transformations
// included, in immediate mode or from vertex arrays, or the picture stays
// empty.
TEST(Preview, CameraFramesTheDrawnVerticesWhereverTheTransformsPutThem) {
    const std::string model =
        "#VRML V1.0 ascii\n"
        "Separator {\n"
        "    Translation { translation 500 -300 40 }\n"
        "    Coordinate3 {\n"
        "        point [ 100 100 100, 100.02 100 100, 100 100.02 100 ]\n"
        "    }\n"
        "    IndexedFaceSet {\n"
        "        coordIndex [ 0, 1, 2, -1 ]\n"
        "    }\n"
        "}\n";
    struct Row {
        const char* name;
        std::vector<std::string> switches;
    };
    const Row rows[] = {
        {"transformations skipped", {}},
        {"transformations included", {"-it"}},
        // Vertex arrays are measured as the rows that glDrawArrays takes.
        {"vertex arrays", {"-va"}},
        {"vertex arrays, transformations included", {"-it", "-va"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir work, tmpdir;
        WriteFile(work.File("far.wrl"), model);
        std::vector<std::string> args{work.File("far.wrl"), work.File("far.png"), "--size=100x100",
                                      "--view=0,0"};
        args.insert(args.end(), row.switches.begin(), row.switches.end());
        PreviewRun run = RunPreview(args, work, tmpdir);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        Picture picture;
        ASSERT_TRUE(ReadPicture(work.File("far.png"), picture));
        Coverage cover = Measure(picture);
        EXPECT_GT(cover.pixels, 100L * 100 / 10);
        // Seen head-on, the framed triangle reaches past the picture's middle.
        EXPECT_LT(cover.left, 50);
        EXPECT_GT(cover.right, 50);
        EXPECT_LT(cover.top, 50);
        EXPECT_GT(cover.bottom, 50);
    }
}

std::string ConverterUsage() {
    return std::string(kProgramTitle) + " " + kAttribution + "\n" +
           "Usage: Meshcode [-?] | [[-it] [-c | [-cxVAL -cyVAL -czVAL]] [-rf] [-rn]\n"
           "                [-ft | -f0<=VAL<8] [-bt | -b0<=VAL<8] [-d] [-va] [-x]\n"
           "                vrmlFile [oglFile hdrFile datFile]]\n";
}

TEST(Preview, FailuresEndWithTheirStatusAndMessageAndLeaveNoPictureNorTemporaryFiles) {
    const std::string cube = std::string(MESHCODE_SOURCE_DIR) + "/examples/colour_cube.wrl";
    struct Row {
        const char* name;
        std::vector<std::string> args;  // "OUT" stands for the picture path
        int status;
        std::string err;
    };
    const std::string missing = "/nonexistent/model.wrl";
    const Row rows[] = {
        {"no picture name", {cube}, 1, kUsage},
        {"argument that is no switch", {cube, "OUT", "extra"}, 1,
         "meshcode-preview: cannot use the argument extra\n" + kUsage},
        {"size without height", {cube, "OUT", "--size=100"}, 1,
         "meshcode-preview: cannot use the argument --size=100\n" + kUsage},
        {"size too large", {cube, "OUT", "--size=4000x100"}, 1,
         "meshcode-preview: cannot use the argument --size=4000x100\n" + kUsage},
        {"model cannot be opened", {missing, "OUT"}, 2,
         "Error opening input file " + missing + "\nError code 2 detected - aborted\n"
         "meshcode-preview: the converter failed with code 2\n"},
        {"converter shows its usage only", {cube, "OUT", "-f9"}, 2,
         ConverterUsage() + "meshcode-preview: the converter wrote no code\n"},
        {"a picture name without .png", {cube, "JPG"}, 1,
         "meshcode-preview: the picture is written as PNG: its name must end in .png\n" + kUsage},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir work, tmpdir;
        std::vector<std::string> args = row.args;
        for (std::string& arg : args) {
            if (arg == "OUT") arg = work.File("out.png");
            if (arg == "JPG") arg = work.File("c.jpg");
        }
        PreviewRun run = RunPreview(args, work, tmpdir);
        EXPECT_EQ(run.status, row.status);
        EXPECT_EQ(run.err, row.err);
        EXPECT_FALSE(FileExists(work.File("out.png")));
        EXPECT_FALSE(FileExists(work.File("c.jpg")));
        EXPECT_TRUE(IsEmptyDirectory(tmpdir.path));
    }
}

TEST(Preview, HelpAndVersionEndWithZero) {
    TempDir work, tmpdir;
    PreviewRun help = RunPreview({"--help"}, work, tmpdir);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, kUsage);
    PreviewRun version = RunPreview({"--version"}, work, tmpdir);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "meshcode-preview 1.0 (Meshcode V1.0)\n");
    EXPECT_EQ(version.err, "");
}

// The compiler is found on PATH; a stand-in shows how its failure and its
// absence are reported. Its message is passed on unchanged.
TEST(Preview, CompilerFailureShowsTheCompilersMessageAndAMissingCompilerIsNamed) {
    struct Row {
        const char* name;
        const char* compiler;  // script installed as "cc" (or "mycc" with CC), or none
        int status;
        std::string err;
        const char* cc;  // the CC setting, BIN standing for the script's folder; "" none
    };
    const char* const rejecting =
        "#!/bin/sh\necho 'code.c:7:1: error: expected declaration' >&2\nexit 1\n";
    const std::string rejected =
        "meshcode-preview: the generated code does not compile; the compiler said:\n"
        "code.c:7:1: error: expected declaration\n";
    const Row rows[] = {
        {"compiler rejects the code", rejecting, 3, rejected, ""},
        {"no compiler on PATH", nullptr, 5, "meshcode-preview: cannot run the C compiler cc\n", ""},
        // $CC names the compiler (with flags after it); then cc is not looked for.
        {"the compiler that CC names", rejecting, 3, rejected, "BIN/mycc -O1"},
        {"a CC that names no program", nullptr, 5,
         "meshcode-preview: cannot run the C compiler BIN/nocc\n", "BIN/nocc"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir work, tmpdir, bin;
        const std::string installed = std::string(row.cc).empty() ? "cc" : "mycc";
        if (row.compiler != nullptr) {
            WriteFile(bin.File(installed), row.compiler);
            ASSERT_EQ(chmod(bin.File(installed).c_str(), 0700), 0);
        }
        std::string cc = row.cc;
        if (!cc.empty()) cc.replace(0, 3, bin.path);
        const std::vector<Setting> settings = {{"PATH", bin.path}, {"CC", cc}};
        std::string err = row.err;
        if (err.find("BIN") != std::string::npos) err.replace(err.find("BIN"), 3, bin.path);
        PreviewRun run = RunPreview(
            {std::string(MESHCODE_SOURCE_DIR) + "/examples/colour_cube.wrl", work.File("out.png")}, work,
            tmpdir, settings);
        EXPECT_EQ(run.status, row.status);
        EXPECT_EQ(run.err, err);
        EXPECT_FALSE(FileExists(work.File("out.png")));
        EXPECT_TRUE(IsEmptyDirectory(tmpdir.path));
    }
}

#else

TEST(Preview, NotBuilt) {
    GTEST_SKIP() << "meshcode-preview is not built here: pkg-config found no osmesa or no libpng";
}

#endif

}  // namespace
}  // namespace meshcode::testing
