#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/base.h"
#include "support/test_support.h"

namespace meshcode {
namespace {

using testing::ReadFile;
using testing::RunConverter;
using testing::TempDir;
using testing::WriteFile;

constexpr FilePosition kBeyond2GiB = (FilePosition{1} << 31) + 4096;

// Writes `head`, then `tail` from byte `tailAt` on; the bytes between are a
// hole (zeros) that takes no disk space. False when the file cannot be made.
bool WriteSparseFile(const std::string& path, const std::string& head, FilePosition tailAt,
                     const std::string& tail) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(head.data(), 1, head.size(), file) == head.size() &&
              SeekPosition(file, tailAt) &&
              std::fwrite(tail.data(), 1, tail.size(), file) == tail.size();
    return std::fclose(file) == 0 && ok;
}

TEST(FilePosition, TellsAndSeeksBeyond2GiB) {
    TempDir dir;
    const std::string path = dir.File("sparse.bin");
    if (!WriteSparseFile(path, "head", kBeyond2GiB, "tail")) GTEST_SKIP() << "no sparse file here";
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(SeekPosition(file, kBeyond2GiB));
    EXPECT_EQ(TellPosition(file), kBeyond2GiB);
    EXPECT_EQ(std::fgetc(file), 't');
    ASSERT_TRUE(SeekRelative(file, -2));
    EXPECT_EQ(TellPosition(file), kBeyond2GiB - 1);
    EXPECT_EQ(std::fgetc(file), 0);
    EXPECT_EQ(std::fgetc(file), 't');
    ASSERT_TRUE(SeekPosition(file, 0));
    EXPECT_EQ(std::fgetc(file), 'h');
    std::fclose(file);
}

// The scene stands past 2 GiB of zero bytes (read as empty lines): its
// definitions, the USE that replays one and the index cursors all take
// positions beyond what 32 bits hold, and the code is the code of the same
// scene without the gap.
TEST(FilePosition, WholeSceneBeyond2GiBConvertsAsWithoutTheGap) {
    const std::string header = "#VRML V1.0 ascii\n";
    const std::string scene =
        "\nDEF Tri Separator {\n"
        "  Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
        "  IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }\n"
        "}\n"
        "Translation { translation 2 0 0 }\n"
        "USE Tri\n";
    // One input name in two folders: the same object name, so the same code.
    TempDir far, near;
    if (!WriteSparseFile(far.File("scene.wrl"), header, kBeyond2GiB, scene)) {
        GTEST_SKIP() << "no sparse file here";
    }
    WriteFile(near.File("scene.wrl"), header + scene);
    for (const TempDir* dir : {&far, &near}) {
        const testing::RunResult result =
            RunConverter({"-x", "-it", "scene.wrl", "code.c", "head.h", "data.c"}, dir->path);
        ASSERT_EQ(result.code, 0) << dir->path << ": " << result.err;
    }
    const std::string farCode = ReadFile(far.File("code.c"));
    const std::string nearCode = ReadFile(near.File("code.c"));
    const std::string drawn = testing::ExpandedDrawingBody(farCode);
    std::size_t vertices = 0;
    for (std::size_t at = drawn.find("glVertex3f"); at != std::string::npos;
         at = drawn.find("glVertex3f", at + 1)) {
        ++vertices;
    }
    EXPECT_EQ(vertices, 6u);
    EXPECT_NE(drawn.find("USE"), std::string::npos);
    // The banner names the input's size nowhere: everything after it is equal.
    const std::string bannerEnd = "*/\n";
    EXPECT_EQ(farCode.substr(farCode.find(bannerEnd)), nearCode.substr(nearCode.find(bannerEnd)));
}

}  // namespace
}  // namespace meshcode
