// The name a "DEF" gives to the node whose keyword follows it, and the
// finding of whole words in a line.
#include <cstring>

#include "scan/scan.h"

namespace meshcode {

namespace {

// Blanks and bytes 128-255 never become part of a name; a TAB does.
bool KeptInName(char c) { return c != ' ' && static_cast<signed char>(c) >= 0; }

// A name a USE refers to runs up to a separator or a brace.
bool InUseName(char c) { return !IsSeparatorChar(c) && c != '{' && c != '}'; }

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsWordEdge(char c, WordEdges edges) {
    return edges == WordEdges::NonNameChars ? !IsNameChar(c) : IsSeparatorChar(c);
}

}  // namespace

const char* FindWord(const char* text, const char* word, std::size_t length, WordEdges edges,
                     const char* limit) {
    for (const char* at = std::strstr(text, word);
         at != nullptr && (limit == nullptr || at < limit); at = std::strstr(at + length, word)) {
        const char after = at[length];
        const bool leftOk = at == text || IsWordEdge(at[-1], edges);
        const bool rightOk =
            IsWordEdge(after, edges) || (edges == WordEdges::SeparatorsOrBrace && after == '{');
        if (leftOk && rightOk) return at;
    }
    return nullptr;
}

std::size_t DefNameStart(std::string_view text) {
    // Only the first "DEF" counts, even when a later one would qualify.
    const std::size_t def = text.find("DEF");
    if (def == std::string_view::npos) return def;
    if (def > 0 && !IsSeparatorChar(text[def - 1])) return std::string_view::npos;
    const std::size_t after = def + 3;
    if (after >= text.size() || !IsSeparatorChar(text[after])) return std::string_view::npos;
    return after + 1;
}

bool ExtractDefName(const char* text, char* name) {
    const std::string_view whole(text);
    const std::size_t start = DefNameStart(whole);
    if (start == std::string_view::npos || start >= whole.size()) return false;
    int used = 0;
    for (const char* c = text + start; *c != '\0' && used < kDefNameSize - 1; ++c) {
        if (KeptInName(*c)) name[used++] = *c;
    }
    name[used] = '\0';
    return used > 0;
}

const char* UseNameEnd(const char* name) {
    while (*name != '\0' && InUseName(*name)) ++name;
    return name;
}

std::string FirstDefName(std::string_view text) {
    std::size_t name = DefNameStart(text);
    if (name == std::string_view::npos) return std::string();
    while (name < text.size() && IsSeparatorChar(text[name])) ++name;
    std::size_t end = name;
    while (end < text.size() && InUseName(text[end])) ++end;
    return std::string(text.substr(name, end - name));
}

}  // namespace meshcode
