// One line of input at a time, with its comment removed.
#include <cstring>

#include "scan/scan.h"

namespace meshcode {

namespace {

constexpr int kPieceLength = kLineBufferSize - 1;

// Bytes that belong to a token: above 32 (unsigned), no list or node bracket
// and no comma.
bool IsTokenByte(int c) {
    return c > 32 && c != ',' && c != '[' && c != ']' && c != '{' && c != '}';
}

// How many bytes of the token that goes on at the cursor follow, counted up
// to `limit`; they lie in the cursor's block already (kInputLookAhead).
int TokenBytesAhead(const InputCursor* cursor, std::size_t ahead, int limit) {
    const char* text = InputText(cursor);
    int count = 0;
    while (count < limit && static_cast<std::size_t>(count) < ahead &&
           IsTokenByte(static_cast<unsigned char>(text[count]))) {
        ++count;
    }
    return count;
}

// A full piece whose last token goes on beyond it ends before that token,
// which then starts the next piece. A token that fills the piece, or that is
// longer than a piece over the whole line, is cut where the piece ends.
void EndPieceBetweenTokens(char* buffer, std::size_t length, InputCursor* cursor) {
    if (length != kPieceLength || std::memchr(buffer, '\0', length) != nullptr) return;
    if (!IsTokenByte(static_cast<unsigned char>(buffer[kPieceLength - 1]))) return;
    int start = kPieceLength - 1;
    while (start > 0 && IsTokenByte(static_cast<unsigned char>(buffer[start - 1]))) --start;
    // A stream that cannot go back (a pipe) is not looked ahead in.
    if (start == 0 || !cursor->seekable || InputFailed(cursor)) return;
    // The token is longer than a piece when more than `start` bytes follow.
    const std::size_t ahead = InputAhead(cursor, kInputLookAhead - kPieceLength);
    const int following = TokenBytesAhead(cursor, ahead, start + 1);
    if (following <= 0 || following > start) return;
    cursor->next -= static_cast<std::size_t>(kPieceLength - start);
    buffer[start] = '\0';
}

}  // namespace

bool ReadLine(char* buffer, InputCursor* cursor) {
    const std::size_t length = ReadLinePiece(cursor, buffer);
    if (length == 0) return false;
    EndPieceBetweenTokens(buffer, length, cursor);
    // A NUL byte read from the input ends the text there, so the search
    // never looks past what the rest of the converter can see.
    char* comment = static_cast<char*>(std::memchr(buffer, '#', length));
    if (comment != nullptr) *comment = '\0';
    return true;
}

}  // namespace meshcode
