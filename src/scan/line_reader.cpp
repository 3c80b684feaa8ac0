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
// to `limit`; the cursor is left where it was. -1 when it cannot go back.
int TokenBytesAhead(FILE* cursor, int limit) {
    int count = 0;
    int c = 0;
    while (count < limit && (c = std::fgetc(cursor)) != EOF && IsTokenByte(c)) ++count;
    const FilePosition back = count + (c != EOF && count < limit ? 1 : 0);
    // Seeking back also clears an end-of-file indicator set by the look.
    if (std::ferror(cursor) || !SeekRelative(cursor, -back)) return -1;
    return count;
}

// A full piece whose last token goes on beyond it ends before that token,
// which then starts the next piece. A token that fills the piece, or that is
// longer than a piece over the whole line, is cut where the piece ends.
void EndPieceBetweenTokens(char* buffer, FILE* cursor) {
    if (std::strlen(buffer) != kPieceLength) return;
    if (!IsTokenByte(static_cast<unsigned char>(buffer[kPieceLength - 1]))) return;
    int start = kPieceLength - 1;
    while (start > 0 && IsTokenByte(static_cast<unsigned char>(buffer[start - 1]))) --start;
    // A stream that cannot go back (a pipe) must not be read ahead.
    if (start == 0 || TellPosition(cursor) < 0) return;
    // The token is longer than a piece when more than `start` bytes follow.
    const int ahead = TokenBytesAhead(cursor, start + 1);
    if (ahead <= 0 || ahead > start) return;
    if (!SeekRelative(cursor, -static_cast<FilePosition>(kPieceLength - start))) return;
    buffer[start] = '\0';
}

}  // namespace

bool ReadLine(char* buffer, FILE* cursor) {
    if (std::fgets(buffer, kLineBufferSize, cursor) == nullptr) {
        // After a read error the buffer's contents are undefined; keep it a
        // valid empty string for callers that look at it again.
        if (std::ferror(cursor)) buffer[0] = '\0';
        return false;
    }
    EndPieceBetweenTokens(buffer, cursor);
    // A NUL byte read from the input ends the text there, so the search
    // never looks past what the rest of the converter can see.
    char* comment = std::strchr(buffer, '#');
    if (comment != nullptr) *comment = '\0';
    return true;
}

}  // namespace meshcode
