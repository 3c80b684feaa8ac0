// Read handles on the input that read it in large blocks.
#include <algorithm>
#include <cstring>
#include <new>

#include "base/base.h"

namespace meshcode {

namespace {

constexpr std::size_t kPieceLength = 255;  // what fgets reads into 256 bytes

// An empty block that starts at `position`; its first read is a short one.
void StartBlock(InputBlock& block, FilePosition position) {
    block.start = position;
    block.used = 0;
    block.nextRead = kInputFirstRead;
    block.reachedEnd = false;
}

FilePosition BlockEnd(const InputBlock& block) {
    return block.start + static_cast<FilePosition>(block.used);
}

bool HoldsPosition(const InputBlock& block, FilePosition position) {
    return block.start >= 0 && position >= block.start && position <= BlockEnd(block);
}

void LetGo(InputCursor* cursor) { cursor->heldBlock = -1; }

// The held block keeps what its readers may still take: the holder from a
// piece before its reading position on (a piece may end before its last
// token), each borrower from the end of its own block on.
void DropBytesBehind(InputCursor* holder, InputBlock& block) {
    FilePosition keep = BlockEnd(block);
    const bool reading = holder->current == holder->heldBlock;
    if (reading) keep = std::min(keep, TellPosition(holder) - FilePosition{kPieceLength});
    for (int i = 0; i < holder->borrowerCount; ++i) {
        const InputCursor* borrower = holder->borrowers[i];
        keep = std::min(keep, BlockEnd(borrower->block[borrower->current]));
    }
    if (keep <= block.start) return;
    const std::size_t drop = static_cast<std::size_t>(keep - block.start);
    std::memmove(block.bytes.get(), block.bytes.get() + drop, block.used - drop);
    block.start = keep;
    block.used -= drop;
    if (reading) holder->next -= drop;
}

// Room for the held block's next read: the bytes no reader needs go, then
// the block grows a step, within bytes made once up to the ceiling (only
// those used take memory); false, with the hold let go, when it may not.
bool MakeHeldRoom(InputCursor* holder, InputBlock& block) {
    if (block.used + block.nextRead <= block.room) return true;
    DropBytesBehind(holder, block);
    while (block.used + block.nextRead > block.room) {
        if (block.room >= holder->holdCeiling) {
            LetGo(holder);
            return false;
        }
        if (block.capacity < holder->holdCeiling) {
            char* bytes = new (std::nothrow) char[holder->holdCeiling];
            if (bytes == nullptr) {
                LetGo(holder);
                return false;
            }
            std::memcpy(bytes, block.bytes.get(), block.used);
            block.bytes.reset(bytes);
            block.capacity = holder->holdCeiling;
        }
        block.room = std::min(block.room + kInputBlockSize, holder->holdCeiling);
    }
    return true;
}

bool FillBlock(InputCursor* cursor, InputBlock& block);

// Whether the holder holds, or reads for a borrower, the bytes at `at`:
// how many it gives of the `room` asked, copied to `to`, and whether the
// input ends right after them. Its own failure to read is left to the
// borrower's read.
bool Lend(InputCursor* holder, FilePosition at, char* to, std::size_t& room, bool& ends) {
    if (holder->heldBlock < 0) return false;
    InputBlock& block = holder->block[holder->heldBlock];
    if (at < block.start) return false;
    const FilePosition wanted = at + static_cast<FilePosition>(room);
    while (BlockEnd(block) < wanted && !block.reachedEnd && holder->heldBlock >= 0) {
        if (!MakeHeldRoom(holder, block)) break;
        const bool failed = holder->failed;
        if (!FillBlock(holder, block)) {
            if (holder->failed && !failed) {
                holder->failed = false;
                std::clearerr(holder->file);
            }
            break;
        }
    }
    if (at > BlockEnd(block)) return false;
    const std::size_t held = static_cast<std::size_t>(BlockEnd(block) - at);
    if (held == 0 && !block.reachedEnd) return false;
    // Fewer than asked: to the end of the input, or a shorter read.
    room = std::min(room, held);
    std::memcpy(to, block.bytes.get() + (at - block.start), room);
    ends = block.reachedEnd && room == held;
    return true;
}

// Reads the block's next bytes after `used`, from the holder when it lends
// them; false when none came.
bool FillBlock(InputCursor* cursor, InputBlock& block) {
    const FilePosition at = BlockEnd(block);
    std::size_t room = std::min(block.nextRead, block.room - block.used);
    std::size_t got = 0;
    bool ends = false;
    if (cursor->lender != nullptr &&
        Lend(cursor->lender, at, block.bytes.get() + block.used, room, ends)) {
        got = room;
        block.reachedEnd = ends;
    } else {
        if (cursor->seekable && cursor->filePosition != at) {
            if (!SeekPosition(cursor->file, at)) {
                cursor->failed = true;
                return false;
            }
            cursor->filePosition = at;
        }
        got = std::fread(block.bytes.get() + block.used, 1, room, cursor->file);
        cursor->filePosition += static_cast<FilePosition>(got);
        cursor->bytesRead += static_cast<FilePosition>(got);
        if (got < room) {
            if (std::ferror(cursor->file)) {
                cursor->failed = true;
            } else {
                block.reachedEnd = true;
            }
        }
    }
    block.used += got;
    block.nextRead = std::min(block.nextRead * 2, cursor->blockSize);
    return got > 0;
}

}  // namespace

InputCursor* OpenInputCursor(FILE* file, std::size_t blockSize) {
    if (file == nullptr) return nullptr;
    InputCursor* cursor = new (std::nothrow) InputCursor;
    if (cursor != nullptr) {
        cursor->blockSize = std::max(blockSize, kInputFirstRead);
        const std::size_t room = cursor->blockSize + kInputLookAhead;
        for (InputBlock& block : cursor->block) {
            block.bytes.reset(new (std::nothrow) char[room]);
            block.room = block.capacity = room;
        }
    }
    if (cursor == nullptr || cursor->block[0].bytes == nullptr ||
        cursor->block[1].bytes == nullptr) {
        delete cursor;
        std::fclose(file);
        return nullptr;
    }
    cursor->file = file;
    const FilePosition position = TellPosition(file);
    cursor->seekable = position >= 0;
    cursor->filePosition = cursor->seekable ? position : 0;
    StartBlock(cursor->block[0], cursor->filePosition);
    return cursor;
}

void CloseInputCursor(InputCursor* cursor) {
    if (cursor == nullptr) return;
    if (cursor->file != nullptr) std::fclose(cursor->file);
    delete cursor;
}

std::size_t InputAhead(InputCursor* cursor, std::size_t wanted) {
    InputBlock& block = cursor->block[cursor->current];
    std::size_t ahead = block.used - cursor->next;
    if (ahead >= wanted || block.reachedEnd || cursor->failed) return ahead;
    // The bytes behind stay for cheap moves back until room runs short.
    const bool held = cursor->heldBlock == cursor->current;
    if (block.used + block.nextRead > block.room && !(held && MakeHeldRoom(cursor, block))) {
        std::memmove(block.bytes.get(), block.bytes.get() + cursor->next, ahead);
        block.start += static_cast<FilePosition>(cursor->next);
        block.used = ahead;
        cursor->next = 0;
    }
    while (ahead < wanted && !block.reachedEnd && !cursor->failed) {
        if (!FillBlock(cursor, block)) break;
        ahead = block.used - cursor->next;
    }
    return ahead;
}

std::size_t ReadLinePiece(InputCursor* cursor, char* buffer) {
    const std::size_t ahead = InputAhead(cursor, kInputLookAhead);
    if (ahead == 0) {
        // As after fgets: an empty text after a failed read, the last text
        // kept at the end of the input.
        if (cursor->failed) {
            buffer[0] = '\0';
        } else {
            cursor->ended = true;
        }
        return 0;
    }
    const char* text = InputText(cursor);
    std::size_t length = std::min(ahead, kPieceLength);
    if (const void* feed = std::memchr(text, '\n', length)) {
        length = static_cast<std::size_t>(static_cast<const char*>(feed) - text) + 1;
    }
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    cursor->next += length;
    return length;
}

std::int64_t CountLineFeeds(InputCursor* cursor, FilePosition count) {
    std::int64_t feeds = 0;
    while (count > 0) {
        const std::size_t ahead = InputAhead(cursor, 1);
        if (ahead == 0) break;
        const std::size_t take =
            static_cast<std::size_t>(std::min(count, static_cast<FilePosition>(ahead)));
        const char* text = InputText(cursor);
        feeds += std::count(text, text + take, '\n');
        cursor->next += take;
        count -= static_cast<FilePosition>(take);
    }
    return feeds;
}

FilePosition InputSize(InputCursor* cursor) {
    if (!cursor->seekable || std::fseek(cursor->file, 0, SEEK_END) != 0) return -1;
    const FilePosition size = TellPosition(cursor->file);
    cursor->filePosition = size;
    return size;
}

FilePosition TellPosition(const InputCursor* cursor) {
    if (!cursor->seekable) return -1;
    return cursor->block[cursor->current].start + static_cast<FilePosition>(cursor->next);
}

bool SeekPosition(InputCursor* cursor, FilePosition position) {
    if (!cursor->seekable || position < 0) return false;
    cursor->ended = false;
    for (int i = 0; i < 2; ++i) {
        const int which = (cursor->current + i) % 2;
        if (HoldsPosition(cursor->block[which], position)) {
            cursor->current = which;
            cursor->next = static_cast<std::size_t>(position - cursor->block[which].start);
            return true;
        }
    }
    // The block left stays: a move back to it costs no read.
    cursor->current = 1 - cursor->current;
    if (cursor->heldBlock == cursor->current) LetGo(cursor);
    StartBlock(cursor->block[cursor->current], position);
    cursor->next = 0;
    return true;
}

void HoldInput(InputCursor* holder, InputCursor* const* borrowers, int count, std::size_t ceiling) {
    if (!holder->seekable || ceiling == 0) return;
    holder->heldBlock = holder->current;
    holder->holdCeiling = ceiling;
    holder->borrowerCount = std::min(count, kInputBorrowers);
    for (int i = 0; i < holder->borrowerCount; ++i) {
        holder->borrowers[i] = borrowers[i];
        borrowers[i]->lender = holder;
    }
}

void ReleaseInput(InputCursor* holder, InputCursor* const* borrowers, int count) {
    LetGo(holder);
    holder->borrowerCount = 0;
    for (int i = 0; i < count; ++i) borrowers[i]->lender = nullptr;
}

}  // namespace meshcode
