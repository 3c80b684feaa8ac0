// The Info node: its string becomes C comments in the drawing function,
// one comment per input line of the text.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "appearance/appearance.h"
#include "base/run.h"

namespace meshcode {
namespace {

ErrorCode NextLine(Run& run, char* line) {
    if (ReadLine(line, MainCursor(run))) return Ok;
    return InputEnded(MainCursor(run)) ? UnexpectedEof : ReadError;
}

// Only a real line end goes: a final line feed, with a carriage return
// just before it. A piece cut short keeps all its characters.
std::string_view WithoutLineEnd(std::string_view text) {
    if (text.empty() || text.back() != '\n') return text;
    text.remove_suffix(1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    return text;
}

// A line of the string that goes on beyond it; a line end alone still gives
// an (empty) comment, an empty piece none.
ErrorCode WritePiece(Run& run, bool restores, const char* filler, const char* text) {
    if (*text == '\0') return Ok;
    std::string_view piece = WithoutLineEnd(text);
    std::string restored;
    if (restores) piece = restored = RestoreStringText(piece);
    const int length = static_cast<int>(piece.size());
    return WriteComment(CodeOut(run), "%s/* %.*s */\n", filler, length, piece.data());
}

// The last piece, up to the closing quote. The width is the text's own
// length, never more than is written, so no blank is added.
ErrorCode WriteClosingPiece(Run& run, bool restores, const char* filler, const char* text,
                            const char* quote) {
    if (quote == text) return Ok;
    const int length = static_cast<int>(quote - text);
    if (restores) {
        // The laid-out copy holds stand-ins for what would end the string early.
        const std::string restored = RestoreStringText(std::string_view(text, length));
        return WriteComment(CodeOut(run), "%s/* %*.*s */\n", filler, length, length,
                            restored.c_str());
    }
    return WriteComment(CodeOut(run), "%s/* %*.*s */\n", filler, length, length, text);
}

// The string that opens on this line, through its closing quote, which may
// stand on a later line; `line` then holds that later line.
ErrorCode WriteString(Run& run, bool restores, const char* filler, char* line, char* opening) {
    char* text = opening + 1;
    char* quote = std::strchr(text, '"');
    while (quote == nullptr) {
        ErrorCode code = WritePiece(run, restores, filler, text);
        if (code == Ok) code = NextLine(run, line);
        if (code != Ok) return code;
        text = line;
        quote = std::strchr(text, '"');
    }
    return WriteClosingPiece(run, restores, filler, text, quote);
}

ErrorCode TranslateInfo(Run& run, int depth, bool restores, char* line, const char* defName) {
    Progress(run.report, "Info Found!\n");
    const char* filler = Filler(run, depth);
    ErrorCode code = Ok;
    if (defName != nullptr) {
        code = WriteDefComment(run, depth, "Start of DEF", defName, "(Info) {");
        if (code != Ok) return code;
    }
    for (;;) {
        char* opening = std::strchr(line, '"');
        if (opening != nullptr) {
            code = WriteString(run, restores, filler, line, opening);
            if (code != Ok) return code;
        }
        if (std::strchr(line, '}') != nullptr) break;
        code = NextLine(run, line);
        if (code != Ok) return code;
    }
    if (defName == nullptr) return Ok;
    return WriteDefComment(run, depth, "End of DEF", defName, "(Info) }");
}

}  // namespace

ErrorCode HandleInfo(Run& run, TranslationState& state, NodeKind, char* line, const char* defName) {
    return TranslateInfo(run, state.stack.depth, state.behaviours.restoresStrings, line, defName);
}

}  // namespace meshcode
