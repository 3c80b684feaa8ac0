#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/base.h"
#include "support/test_support.h"

namespace meshcode {
namespace {

// Lines of every length from 0 to 600 bytes in a fixed random order, some
// with NUL bytes and carriage returns, about `size` bytes in all.
std::string MixedLines(std::size_t size) {
    std::mt19937 random(24);
    std::string text;
    while (text.size() < size) {
        const std::size_t length = random() % 601;
        for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + random() % 26);
        if (length > 3 && random() % 8 == 0) text[text.size() - 2] = '\0';
        if (length > 3 && random() % 8 == 0) text[text.size() - 3] = '\r';
        text += '\n';
    }
    return text;
}

// The input in memory as a stream that counts the bytes read from it.
struct CountedInput {
    std::string text;
    std::size_t at = 0;
    std::size_t bytesRead = 0;
};

ssize_t ReadCounted(void* cookie, char* to, std::size_t size) {
    CountedInput& input = *static_cast<CountedInput*>(cookie);
    const std::size_t count =
        std::min(size, input.text.size() - std::min(input.at, input.text.size()));
    std::memcpy(to, input.text.data() + input.at, count);
    input.at += count;
    input.bytesRead += count;
    return static_cast<ssize_t>(count);
}

int SeekCounted(void* cookie, off64_t* offset, int whence) {
    CountedInput& input = *static_cast<CountedInput*>(cookie);
    const off64_t base = whence == SEEK_SET   ? 0
                         : whence == SEEK_CUR ? static_cast<off64_t>(input.at)
                                              : static_cast<off64_t>(input.text.size());
    if (base + *offset < 0) return -1;
    input.at = static_cast<std::size_t>(base + *offset);
    *offset = static_cast<off64_t>(input.at);
    return 0;
}

InputCursor* OpenCounted(CountedInput& input, std::size_t blockSize = kInputBlockSize) {
    FILE* file = fopencookie(&input, "rb", {ReadCounted, nullptr, SeekCounted, nullptr});
    if (file != nullptr) std::setvbuf(file, nullptr, _IONBF, 0);
    return OpenInputCursor(file, blockSize);
}

// Each piece as fgets would read it, at the position it was read from,
// through blocks and their refills; every position read again later, in a
// random order, gives the same piece.
TEST(InputCursor, PiecesAndPositionsHoldAcrossBlocks) {
    CountedInput input;
    input.text = MixedLines(3 * kInputBlockSize);
    InputCursor* cursor = OpenCounted(input);
    ASSERT_NE(cursor, nullptr);
    std::vector<FilePosition> positions;
    std::vector<std::string> pieces;
    char buffer[256];
    for (;;) {
        const FilePosition position = TellPosition(cursor);
        const std::size_t length = ReadLinePiece(cursor, buffer);
        if (length == 0) break;
        positions.push_back(position);
        pieces.emplace_back(buffer, length);
    }
    EXPECT_TRUE(InputEnded(cursor));
    EXPECT_FALSE(InputFailed(cursor));
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        ASSERT_EQ(positions[i], static_cast<FilePosition>(joined.size()));
        const std::string& piece = pieces[i];
        EXPECT_TRUE(piece.size() == 255 || piece.back() == '\n' || i + 1 == pieces.size()) << i;
        EXPECT_GE(piece.find('\n'), piece.size() - 1) << i;
        joined += piece;
    }
    EXPECT_EQ(joined, input.text);
    // The whole input was read once, in blocks.
    EXPECT_EQ(input.bytesRead, input.text.size());

    std::vector<std::size_t> order(pieces.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    order.resize(400);
    for (std::size_t i : order) {
        ASSERT_TRUE(SeekPosition(cursor, positions[i]));
        EXPECT_FALSE(InputEnded(cursor));
        ASSERT_EQ(ReadLinePiece(cursor, buffer), pieces[i].size()) << i;
        EXPECT_EQ(std::string(buffer, pieces[i].size()), pieces[i]) << i;
        EXPECT_EQ(TellPosition(cursor), positions[i] + static_cast<FilePosition>(pieces[i].size()));
    }
    CloseInputCursor(cursor);
}

// A USE read again: the cursor goes back to an early line and returns to
// where it was. The visit reads one short block, the way back and a second
// visit read nothing.
TEST(InputCursor, AVisitElsewhereReadsLittleAndTheWayBackNothing) {
    CountedInput input;
    input.text = MixedLines(2 * kInputBlockSize);
    InputCursor* cursor = OpenCounted(input);
    ASSERT_NE(cursor, nullptr);
    char buffer[256];
    std::vector<std::string> firstLines;
    std::vector<FilePosition> firstPositions;
    for (int i = 0; i < 4; ++i) {
        firstPositions.push_back(TellPosition(cursor));
        const std::size_t length = ReadLinePiece(cursor, buffer);
        ASSERT_NE(length, 0u);
        firstLines.emplace_back(buffer, length);
    }
    const FilePosition early = firstPositions[3];
    // Past the first block's reads, into the large ones.
    while (TellPosition(cursor) <
           static_cast<FilePosition>(kInputBlockSize + kInputBlockSize / 2)) {
        ASSERT_NE(ReadLinePiece(cursor, buffer), 0u);
    }
    const FilePosition here = TellPosition(cursor);
    const std::string lineHere(buffer, ReadLinePiece(cursor, buffer));
    ASSERT_FALSE(lineHere.empty());
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        const std::size_t before = input.bytesRead;
        ASSERT_TRUE(SeekPosition(cursor, early));
        EXPECT_EQ(std::string(buffer, ReadLinePiece(cursor, buffer)), firstLines[3]);
        ASSERT_TRUE(SeekPosition(cursor, here));
        EXPECT_EQ(std::string(buffer, ReadLinePiece(cursor, buffer)), lineHere);
        EXPECT_LE(input.bytesRead - before, visit == 0 ? kInputFirstRead : 0u);
    }
    // A move to a position no block holds starts a short read again.
    const std::size_t before = input.bytesRead;
    ASSERT_TRUE(SeekPosition(cursor, 0));
    EXPECT_EQ(std::string(buffer, ReadLinePiece(cursor, buffer)), firstLines[0]);
    EXPECT_EQ(input.bytesRead - before, kInputFirstRead);
    // Telling the size keeps the position.
    EXPECT_EQ(InputSize(cursor), static_cast<FilePosition>(input.text.size()));
    EXPECT_EQ(std::string(buffer, ReadLinePiece(cursor, buffer)), firstLines[1]);
    CloseInputCursor(cursor);
}

// The pieces of `text` from `position` on, as fgets reads them.
std::vector<std::string> PiecesFrom(const std::string& text, std::size_t position) {
    std::vector<std::string> pieces;
    while (position < text.size()) {
        std::size_t length = std::min<std::size_t>(255, text.size() - position);
        const std::size_t feed = text.find('\n', position);
        if (feed != std::string::npos && feed - position < length) length = feed - position + 1;
        pieces.push_back(text.substr(position, length));
        position += length;
    }
    return pieces;
}

// Reads up to `count` pieces (all when negative) and checks each against
// `expected` from `first` on; the index after the last one read.
std::size_t ReadAndCheck(InputCursor* cursor, const std::vector<std::string>& expected,
                         std::size_t first, int count) {
    char buffer[256];
    std::size_t i = first;
    for (; count < 0 || i < first + static_cast<std::size_t>(count); ++i) {
        const std::size_t length = ReadLinePiece(cursor, buffer);
        if (length == 0) {
            EXPECT_EQ(i, expected.size());
            EXPECT_TRUE(InputEnded(cursor));
            break;
        }
        EXPECT_LT(i, expected.size());
        if (i >= expected.size()) break;
        EXPECT_EQ(std::string(buffer, length), expected[i]) << i;
    }
    return i;
}

// Three cursors over one input, as the converter has them for an indexed
// set: the first holds from a position on, the others read from there
// ahead of it, back and to the end, and it reads on after them. Every piece
// is as read from the file; held, the input is read once (but for the
// holder's visit elsewhere); a hold that outgrows its ceiling lets go and
// the others read the file again.
TEST(InputCursor, HeldBytesAreLentSoTheInputIsReadOnce) {
    struct Case {
        const char* name;
        std::size_t ceiling;
        std::size_t borrowerBlock;
        bool readOnce;
    };
    const Case cases[] = {
        {"held", kInputHoldCeiling, kInputBlockSize, true},
        {"held, borrowers with small blocks", kInputHoldCeiling, kInputBorrowerBlockSize, true},
        {"ceiling below the node: let go", 3 * kInputBlockSize, kInputBorrowerBlockSize, false},
        {"no hold", 0, kInputBlockSize, false},
    };
    const std::string text = MixedLines(8 * kInputBlockSize);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountedInput input[3];
        InputCursor* cursor[3];
        for (int i = 0; i < 3; ++i) {
            input[i].text = text;
            cursor[i] = OpenCounted(input[i], i == 0 ? kInputBlockSize : c.borrowerBlock);
            ASSERT_NE(cursor[i], nullptr);
        }
        const std::vector<std::string> pieces = PiecesFrom(text, 0);
        const std::size_t start = ReadAndCheck(cursor[0], pieces, 0, 100);
        const FilePosition position = TellPosition(cursor[0]);
        InputCursor* const borrowers[2] = {cursor[1], cursor[2]};
        HoldInput(cursor[0], borrowers, 2, c.ceiling);
        for (int i = 1; i < 3; ++i) ASSERT_TRUE(SeekPosition(cursor[i], position));
        const std::size_t ahead = ReadAndCheck(cursor[1], pieces, start, 2000);
        // The holder visits the input's start and comes back.
        ASSERT_TRUE(SeekPosition(cursor[0], 0));
        ReadAndCheck(cursor[0], pieces, 0, 3);
        ASSERT_TRUE(SeekPosition(cursor[0], position));
        EXPECT_EQ(ReadAndCheck(cursor[2], pieces, start, -1), pieces.size());
        ASSERT_TRUE(SeekPosition(cursor[1], position));
        ReadAndCheck(cursor[1], pieces, start, 10);
        ReadAndCheck(cursor[0], pieces, start, static_cast<int>(ahead - start));
        ReleaseInput(cursor[0], borrowers, 2);
        ASSERT_TRUE(SeekPosition(cursor[1], 0));
        ReadAndCheck(cursor[1], pieces, 0, 10);
        EXPECT_EQ(ReadAndCheck(cursor[0], pieces, ahead, -1), pieces.size());
        std::size_t read = 0;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(cursor[i]->bytesRead, static_cast<FilePosition>(input[i].bytesRead));
            read += input[i].bytesRead;
            CloseInputCursor(cursor[i]);
        }
        // Held, the bytes behind every reader go: the visit reads a short
        // block.
        EXPECT_GE(input[0].bytesRead, text.size());
        EXPECT_LE(input[0].bytesRead, text.size() + kInputFirstRead);
        // After the release the cursor reads its 10 pieces itself.
        if (c.readOnce) {
            EXPECT_EQ(input[0].bytesRead, text.size() + kInputFirstRead);
            EXPECT_EQ(input[1].bytesRead, kInputFirstRead);
            EXPECT_EQ(input[2].bytesRead, 0u);
        } else {
            EXPECT_GT(read, text.size() + text.size() / 2);
        }
    }
}

// A pipe has no position and cannot move; it is read through all the same.
TEST(InputCursor, PipeReadsOnButTellsAndMovesNot) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string text = "one\ntwo\n";
    ASSERT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(ends[1]);
    InputCursor* cursor = OpenInputCursor(fdopen(ends[0], "rb"));
    ASSERT_NE(cursor, nullptr);
    char buffer[256];
    EXPECT_EQ(TellPosition(cursor), -1);
    EXPECT_FALSE(SeekPosition(cursor, 0));
    EXPECT_EQ(InputSize(cursor), -1);
    EXPECT_EQ(ReadLinePiece(cursor, buffer), 4u);
    EXPECT_EQ(std::string(buffer), "one\n");
    EXPECT_EQ(CountLineFeeds(cursor, 100), 1);
    EXPECT_EQ(ReadLinePiece(cursor, buffer), 0u);
    EXPECT_TRUE(InputEnded(cursor));
    // The last text stays in the buffer at the end, as after fgets.
    EXPECT_EQ(std::string(buffer), "one\n");
    CloseInputCursor(cursor);
}

}  // namespace
}  // namespace meshcode
