/*
 * Ties short reason words to a meaning and a regular expression, and tests whether a corpus file's
 * text bears out the reason claimed for it. The check looks the word up in a constant table, reads
 * the file whole and searches it with that entry's pattern. The result is a message, empty when
 * the claim holds.
 */
#include "corpus/corpus_reasons.h"

#include <regex>

#include "support/corpus_files.h"
#include "support/test_support.h"

namespace meshcode::testing {
namespace {

// Each row holds the word, its meaning for messages, and the evidence pattern. Patterns run over
// raw text, so a match inside a comment counts too, and those starting with "\n" cannot match on
// the file's first line.
const CorpusReason kReasons[] = {
    {"vrml97", "a VRML 97 file, refused at the header check", "^(\xEF\xBB\xBF)?#VRML V2\\.0"},
    // Layouts of the text that the line reader reads otherwise.
    {"oneLineSeparator", "a Separator with both braces on its line leaves its level open",
     "\n[ \t]*Separator \\{[^\n{}]*\\{[^\n]*\\}[^\n]*\\}"},
    {"braceOnNextLine", "an opening brace on the line after its keyword skips the node",
     "Separator[ \t]*\r?\n[ \t]*\\{"},
    {"braceJoinsKeyword", "a keyword written against its brace (\"Group{\") skips the node",
     "\n[ \t]*[A-Za-z]+\\{"},
    {"bracesOnOneLine", "a node with both braces on its line leaves its brace open",
     "\n[ \t]*[A-Za-z]+ *\\{ *\\}"},
    {"escapedQuote", "a quote escaped with a backslash inside a string ends the string",
     "\"[^\"\n]*\\\\\""},
    {"commentInList", "a line holding only a comment ends a point list",
     "point +\\[[^\\]#]*\n[ \t]*#"},
    {"emptyNormalIndex", "\"normalIndex []\" holds no number, so later nodes' numbers are read",
     "normalIndex \\[\\]"},
    {"emptySpecularColor", "an empty list swallows the numbers of the next node",
     "specularColor \\[\\][\\s\\S]*Coordinate3"},
    {"normalIndexWithoutNormals", "normal indices while no Normal node came before",
     "^[^N]*(N(?!ormal \\{)[^N]*)*normalIndex"},
    // Nodes and fields the translation leaves out.
    {"bindings", "normals bound per face still take one index per vertex",
     "NormalBinding \\{\\s*value PER_FACE"},
    {"lodRange", "Coin picks an LOD child by its range from the file's camera; -x draws the first",
     "Camera[\\s\\S]*LOD \\{\\s*range"},
    {"lod", "an LOD without Separator children draws every child; Coin picks one by range",
     "LOD \\{"},
    {"text", "AsciiText is not drawn", "AsciiText"},
    // Faults of Coin's own.
    {"coinRepeatedCorners",
     "Coin's triangles of a concave face cover more than the face when two of its corners are "
     "given twice in a row (SceneCompareCoinFaults)",
     "faceType UNKNOWN_FACE_TYPE[\\s\\S]*([-+0-9.eE]+[ \t]+[-+0-9.eE]+[ \t]+[-+0-9.eE]+)"
     "[ \t]*,\\s*\\1[ \t]*,"},
};

}  // namespace

// Compares the whole word, case included; the first match wins. The pointer leads into the static
// table, so callers must not free it.
const CorpusReason* FindCorpusReason(const std::string& word) {
    for (const CorpusReason& reason : kReasons) {
        if (word == reason.word) return &reason;
    }
    return nullptr;
}

std::string CheckCorpusReason(const std::string& file, const std::string& word) {
    const CorpusReason* reason = FindCorpusReason(word);
    // Must come before the entry is used below, since an unknown word gives null.
    if (reason == nullptr) return "no reason is called " + word;
    const std::string text = ReadFile(kCorpus + "/" + file);
    // One match anywhere is enough: "lod" accepts a file containing "LOD {", but not "LOD{".
    if (std::regex_search(text, std::regex(reason->evidence))) return "";
    return file + " does not show the reason " + word + " (" + reason->meaning + ")";
}

}  // namespace meshcode::testing
