// The name a "DEF" gives to the node whose keyword follows it on the line.
#include <cstring>

#include "scan/scan.h"

namespace meshcode {

// Blanks and bytes 128-255 never become part of a name; a TAB does.
static bool KeptInName(char c) { return c != ' ' && static_cast<signed char>(c) >= 0; }

bool ExtractDefName(const char* text, char* name) {
    const std::size_t length = std::strlen(text);
    if (length < 5) return false;
    // Only the first "DEF" counts, even when a later one would qualify.
    const char* def = std::strstr(text, "DEF");
    if (def == nullptr) return false;
    const char* after = def + 3;
    if (after[0] == '\0' || after[1] == '\0') return false;
    if (def != text && !IsSeparatorChar(def[-1])) return false;
    if (!IsSeparatorChar(after[0])) return false;
    int used = 0;
    for (const char* c = after + 1; *c != '\0' && used < kDefNameSize - 1; ++c) {
        if (KeptInName(*c)) name[used++] = *c;
    }
    name[used] = '\0';
    return used > 0;
}

}  // namespace meshcode
