/*
 * Judges how a converter run ended from its exit code and its standard error text. CheckRunEnding
 * takes a path by code: 0 may leave nothing but warnings, 7 to 14 need the one text that belongs
 * to the code, and other codes are looked up in a table of messages. The table holds printf
 * formats, which Pattern turns into regular expressions, so that a message matches whatever
 * numbers or names were printed in it. An empty result means the ending was accepted; otherwise
 * the string tells what was wrong.
 */
#include "corpus/documented_messages.h"

#include <regex>
#include <vector>

namespace meshcode::testing {
namespace {

struct Message {
    // Several rows share one code, so a lookup has to try each row of that code before it gives
    // up.
    int code;
    // Line ends are part of the format, because the match is tied to the end of the text. The row
    // ending in "(%d)" has none, so there the code line must follow directly.
    const char* format;  // printf format as the converter prints it
};

// Every message printed where a fault is found, by the code it ends with.
const Message kMessages[] = {
    {2, "Error opening input file %s\n"},
    {2, "Error opening %s for writing\n"},
    {2, "Header file name %s cannot be written in an #include line\n"},
    {2, "Could not create a scratch file for the laid-out input\n"},
    {2, "Error opening the laid-out copy of the input\n"},
    {3, "Expected array of numbers after Coordinate3 specifier\n"},
    {3, "Expected at least one complete 3D vertex after Coordinate3 specifier\n"},
    {3, "Missing at least one component of 3 double unit\n"},
    {3, "Missing at least one component of 4 double unit\n"},
    {3, "%d close brace was not found - corrupt input file?\n"},
    {3, "%d close braces were not found - corrupt input file?\n"},
    {3, "The input file does not contain any coordinates. Aborted.\n"},
    {3, "Found more close braces than open braces (syntax error?)\n"},
    {3, "Separator nodes nested deeper than %d levels are not supported\n"},
    {3, "Number out of range: %s\n"},
    {3, "Unexpected end of file found (%d generic parent close braces are missing)\n"},
    {3, "Expected closing brace ('%c') at the end of the line:\n%s (%d)"},
    {3, "Expected closing brace ('%c') prior to end of file\n"},
    {3, "Expected array of numbers after Coordinate3/Normal specifier\n"},
    {3, "Expected array of numbers after specifier\n"},
    {3, "Expected array of numbers after %s specifier\n"},
    {3, "Could not find coordIndex label within %s Node\n"},
    {3, "Face vertex count exceeds %d\n"},
    {3, "%s index references non-existant %s (%d>=%d)\n"},
    {3, "%s index references non-existant %s (%d<0)\n"},
    {3, "The amount of vertecis for this face does not match the amount of normals\n"},
    {3, "Could not find shininess value after shininess specifier\n"},
    {3, "Could not find translation vector after translation specifier\n"},
    {3, "Could not find scale factor after scale specifier\n"},
    {3, "Could not find center vector after center specifier\n"},
    {3, "Could not find rotation data after rotation specifier\n"},
    {3, "Expected a 4x4 matrix after matrix specifier\n"},
    {3, "USE %s stands inside its own definition (endless recursion)\n"},
    {3, "USE nested deeper than %d levels is not supported\n"},
    {3, "Expected a number after %s\n"},
    {4, "VRML versions other than V1.0 are not supported\n"},
    {4, "Could not find or recognize VRML version string in first line\n"},
    {5, "Nested LOD nodes are not supported\n"},
    {6, "Too many coordinates for internal work array (so far: %ld)\n"},
    {6, "Too many numbers for internal work array (so far: %ld)\n"},
    {6, "Too many numbers in lists held at once (so far: %ld)\n"},
    {6, "More than %ld DEF names in one scene are not supported\n"},
    {6, "More than %d functions for USE in one scene are not supported\n"},
    {6, "More than %ld Material nodes in one scene are not supported\n"},
    {6, "Too many indices for one face (so far: %ld)\n"},
    {6, "Too many bytes in one word or string (so far: %ld)\n"},
    {6, "Too many line changes for the laid-out copy (so far: %ld)\n"},
    {6, "Too many nodes open at once for the laid-out copy (so far: %ld)\n"},
};

// Texts printed at the end of the run for the codes 7 to 14.
const char* const kEndTexts[] = {
    "Error reading input file\n",     "Error writing to OpenGL file\n",
    "Error writing to data file\n",   "Error writing to header file\n",
    "Error allocating memory\n",      "End of file unexpected\n",
    "Error getting file position\n",  "Error setting file position\n",
};

// Printed by runs that go on.
const char* const kWarnings[] = {
    "Warning: Maximum number of DEFs per indent reached ignoring: %s\n",
    "Warning: USE of an undefined name ignored: %s\n",
};

// A printf format as a pattern of the text it prints.
std::string Pattern(const std::string& format) {
    std::string pattern;
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        // A '%' as the very last character has no conversion after it and falls through to be
        // matched as itself.
        if (c == '%' && i + 1 < format.size()) {
            std::size_t j = i + 1;
            // Skips the length letter, so %ld and %d give the same pattern.
            if (format[j] == 'l') ++j;
            char kind = format[j];
            // Moves to the conversion letter; the loop's own step then goes past it.
            i = j;
            if (kind == 'd') pattern += "-?[0-9]+";
            else if (kind == 'c') pattern += "[\\s\\S]";
            else pattern += "[\\s\\S]*";  // %s
        } else if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) {
            // Message texts hold characters with a meaning in patterns: "(%d<0)" becomes
            // "\(-?[0-9]+<0\)", whose parentheses match literally instead of forming a group.
            pattern += '\\';
            pattern += c;
        } else {
            pattern += c;
        }
    }
    return pattern;
}

bool EndsWith(const std::string& text, const std::string& tail) {
    // The length test must come first: with a shorter text the unsigned subtraction would wrap and
    // compare would throw.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Every line of `err` is one of the warnings.
bool OnlyWarnings(const std::string& err) {
    std::string any;
    for (const char* warning : kWarnings) any += (any.empty() ? "" : "|") + Pattern(warning);
    // The star also accepts empty text, so a silent run passes. Being static, the expression is
    // compiled once, on the first call.
    static const std::regex warnings("^(" + any + ")*$");
    return std::regex_match(err, warnings);
}

}  // namespace

std::string CheckRunEnding(int code, const std::string& err) {
    if (code == 0) return OnlyWarnings(err) ? std::string() : "a successful run printed: " + err;
    // The printed number must equal the exit code: a run ending with 3 but printing "Error code 4"
    // is rejected.
    const std::string last = "Error code " + std::to_string(code) + " detected - aborted\n";
    if (!EndsWith(err, last)) return "standard error does not end with the code line: " + err;
    // With the code line cut off, the message itself stands at the end, where the checks below
    // look for it.
    std::string before = err.substr(0, err.size() - last.size());
    // Whole-scene mode names the input line after a message about the input.
    static const std::regex where("at line [1-9][0-9]* of [^\n]*\n$");
    std::smatch found;
    // Cuts from "at line" to the end, so the message before it is last again. Code 2 is left
    // whole, since its messages can end in a file name.
    if (code != 2 && code < 7 && std::regex_search(before, found, where)) {
        before.erase(static_cast<std::size_t>(found.position(0)));
    }
    if (code >= 7 && code <= 14) {
        // kEndTexts is indexed by code, so its order matters: 11 gives entry 4, "Error allocating
        // memory".
        if (EndsWith(before, kEndTexts[code - 7])) return std::string();
        return "no end-of-run text for code " + std::to_string(code) + ": " + err;
    }
    for (const Message& message : kMessages) {
        if (message.code != code) continue;
        // Tied to the end only, so warnings printed earlier in the run do not prevent a match.
        std::regex tail("(" + Pattern(message.format) + ")$");
        if (std::regex_search(before, tail)) return std::string();
    }
    // Codes without a row in the table, such as 1, also end here.
    return "no documented message for code " + std::to_string(code) + ": " + err;
}

}  // namespace meshcode::testing
