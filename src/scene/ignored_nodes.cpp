// Nodes without a translation are skipped whole by counting braces; nodes
// that are translated find and consume their own closing brace here.
#include <cstring>

#include "base/run.h"
#include "scene/scene.h"

namespace meshcode {

ErrorCode HandleIgnoredNode(Run& run, TranslationState& state, NodeKind kind, char* line,
                            const char* defName) {
    Progress(run.report, "Generic Node Found!\n");
    if (defName != nullptr) {
        ErrorCode code = WriteDefComment(run, state.stack.depth, "DEF", defName, "(IGNORED!)");
        if (code != Ok) return code;
    }
    // The dispatcher has already blanked the brace of the "{" row.
    return SkipNode(run, line, MainCursor(run), kind == OpenBraceKind ? 1 : 0);
}

// Counts the braces of one line; stops once the count is back at 0 after an
// opening brace. Braces inside quoted strings count like any other.
static void CountBraces(const char* line, int& count, bool& seen) {
    for (const char* c = line; *c != '\0'; ++c) {
        if (count == 0 && seen) return;
        if (*c == '{') {
            ++count;
            seen = true;
        } else if (*c == '}') {
            --count;
        }
    }
}

ErrorCode SkipNode(Run& run, char* line, InputCursor* cursor, int startCount) {
    int count = startCount;
    bool seen = startCount != 0;
    CountBraces(line, count, seen);
    while (count != 0 && ReadLine(line, cursor)) CountBraces(line, count, seen);
    if (count == 0) Progress(run.report, "\tClose Parent Brace found!\n");
    if (InputEnded(cursor) && count != 0) {
        Report(run.report,
               "Unexpected end of file found (%d generic parent close braces are missing)\n",
               count);
        return SyntaxError;
    }
    return InputFailed(cursor) ? ReadError : Ok;
}

ErrorCode ReadNodeValue(Run& run, char* line, LineValue ofLine, unsigned char& value) {
    InputCursor* cursor = MainCursor(run);
    unsigned char read = value;
    for (;;) {
        read = ofLine(line, read);
        if (std::strchr(line, '}') != nullptr || !ReadLine(line, cursor)) break;
    }
    value = read;
    return InputFailed(cursor) ? ReadError : Ok;
}

ErrorCode ExpectCloseBrace(Run& run, char* line, InputCursor* cursor) {
    const char* brace = std::strchr(line, '}');
    while (brace == nullptr) {
        if (!ReadLine(line, cursor)) {
            if (InputEnded(cursor)) {
                Report(run.report, "Expected closing brace ('%c') prior to end of file\n", '}');
                return SyntaxError;
            }
            return InputFailed(cursor) ? ReadError : Ok;
        }
        brace = std::strchr(line, '}');
    }
    for (const char* c = brace + 1; *c != '\0'; ++c) {
        // Controls, blanks and bytes above 127 (negative as signed) may follow.
        if (static_cast<signed char>(*c) <= 32) continue;
        Report(run.report, "Expected closing brace ('%c') at the end of the line:\n", '}');
        Report(run.report, "%s (%d)", line, static_cast<int>(static_cast<signed char>(*c)));
        return SyntaxError;
    }
    Progress(run.report, "Close Brace found!\n");
    return InputFailed(cursor) ? ReadError : Ok;
}

}  // namespace meshcode
