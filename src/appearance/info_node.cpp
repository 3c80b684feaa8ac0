// The Info node: its string becomes C comments in the drawing function,
// one comment per input line of the text.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "appearance/appearance.h"
#include "driver/run.h"

namespace meshcode {
namespace {

[[nodiscard]] ErrorCode NextLine(Run& run, char* line) {
    if (ReadLine(line, MainCursor(run))) return Ok;
    return std::feof(MainCursor(run)) ? UnexpectedEof : ReadError;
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
[[nodiscard]] ErrorCode WritePiece(Run& run, const char* filler, const char* text) {
    if (*text == '\0') return Ok;
    const std::string safe = SafeComment(WithoutLineEnd(text));
    return WriteCode(CodeOut(run), "%s/* %s */\n", filler, safe.c_str());
}

// The last piece, up to the closing quote.
[[nodiscard]] ErrorCode WriteClosingPiece(Run& run, const char* filler, const char* text,
                                          const char* quote) {
    if (quote == text) return Ok;
    const std::string safe = SafeComment(std::string_view(text, quote - text));
    const int length = static_cast<int>(safe.size());
    return WriteCode(CodeOut(run), "%s/* %*.*s */\n", filler, length, length, safe.c_str());
}

// The string that opens on this line, through its closing quote, which may
// stand on a later line; `line` then holds that later line.
[[nodiscard]] ErrorCode WriteString(Run& run, const char* filler, char* line, char* opening) {
    char* text = opening + 1;
    char* quote = std::strchr(text, '"');
    while (quote == nullptr) {
        ErrorCode code = WritePiece(run, filler, text);
        if (code == Ok) code = NextLine(run, line);
        if (code != Ok) return code;
        text = line;
        quote = std::strchr(text, '"');
    }
    return WriteClosingPiece(run, filler, text, quote);
}

[[nodiscard]] ErrorCode TranslateInfo(Run& run, ScopeStack& stack, char* line,
                                      const char* defName) {
    Progress(run, "Info Found!\n");
    const char* filler = Filler(run, stack.depth);
    ErrorCode code = Ok;
    if (defName != nullptr) {
        code = WriteCode(CodeOut(run), "%s/*** Start of DEF: %s (Info) { ***/\n", filler,
                         SafeComment(defName).c_str());
        if (code != Ok) return code;
    }
    for (;;) {
        char* opening = std::strchr(line, '"');
        if (opening != nullptr) {
            code = WriteString(run, filler, line, opening);
            if (code != Ok) return code;
        }
        if (std::strchr(line, '}') != nullptr) break;
        code = NextLine(run, line);
        if (code != Ok) return code;
    }
    if (defName == nullptr) return Ok;
    return WriteCode(CodeOut(run), "%s/*** End of DEF: %s (Info) } ***/\n", filler,
                     SafeComment(defName).c_str());
}

}  // namespace

ErrorCode HandleInfo(Run& run, ScopeStack& stack, NodeKind, char* line, const char* defName) {
    try {
        return TranslateInfo(run, stack, line, defName);
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    }
}

}  // namespace meshcode
