// Whole-scene mode reads a copy of the input laid out anew: the text a VRML
// 1.0 reader sees as tokens, with one node header, field or closing brace
// starting each line, so that the line-by-line reading finds each node on a
// line of its own whatever the layout of the file was.
#include <cctype>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "scan/scan.h"

namespace meshcode {

namespace {

enum class TokenKind { Word, String, OpenBrace, CloseBrace, OpenBracket, CloseBracket, End };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;        // a string with its quotes, the stand-ins in place
    std::int64_t line = 0;   // where it starts, from 1
    std::int64_t lines = 0;  // line ends inside it (strings only)
};

// Reads the input through a buffer of its own, one byte at a time.
struct ByteSource {
    FILE* in = nullptr;
    std::vector<char> buffer = std::vector<char>(1 << 16);
    std::size_t used = 0;
    std::size_t next = 0;
    bool failed = false;
};

int NextByte(ByteSource& source) {
    if (source.next == source.used) {
        source.used = std::fread(source.buffer.data(), 1, source.buffer.size(), source.in);
        source.next = 0;
        if (source.used == 0) {
            source.failed = std::ferror(source.in) != 0;
            return EOF;
        }
    }
    return static_cast<unsigned char>(source.buffer[source.next++]);
}

void PutBack(ByteSource& source) { --source.next; }

struct Lexer {
    ByteSource source;
    std::int64_t line = 1;
    std::deque<Token> ahead;
    std::size_t tokenCeiling = kTokenCeiling;
    bool tokenTooLong = false;  // a word or string reached the ceiling: the input ends there
};

bool AtTokenCeiling(Lexer& lexer, const Token& token) {
    if (token.text.size() < lexer.tokenCeiling) return false;
    lexer.tokenTooLong = true;
    return true;
}

bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ','; }
bool IsPunctuation(int c) { return c == '{' || c == '}' || c == '[' || c == ']'; }

// Bytes of a string that the line reading would take for a comment, a node
// brace or the string's end are written as stand-ins; bytes that are
// stand-ins already become blanks.
char StringByte(int c) {
    switch (c) {
    case '#': return kStandInHash;
    case '{': return kStandInOpenBrace;
    case '}': return kStandInCloseBrace;
    default: break;
    }
    if (c == kStandInHash || c == kStandInQuote || c == kStandInOpenBrace ||
        c == kStandInCloseBrace) {
        return ' ';
    }
    return static_cast<char>(c);
}

void ReadString(Lexer& lexer, Token& token) {
    token.kind = TokenKind::String;
    token.text = "\"";
    for (int c = NextByte(lexer.source); c != EOF; c = NextByte(lexer.source)) {
        if (c == '"' || AtTokenCeiling(lexer, token)) break;
        if (c == '\\') {
            const int escaped = NextByte(lexer.source);
            if (escaped == EOF) break;
            if (escaped == '"') {
                token.text += kStandInQuote;
                continue;
            }
            token.text += '\\';
            c = escaped;
        }
        if (c == '\n') {
            ++lexer.line;
            ++token.lines;
        }
        token.text += StringByte(c);
    }
    token.text += '"';
}

void ReadWord(Lexer& lexer, Token& token, int first) {
    token.kind = TokenKind::Word;
    token.text.assign(1, static_cast<char>(first));
    for (int c = NextByte(lexer.source); c != EOF; c = NextByte(lexer.source)) {
        if (IsBlank(c) || IsPunctuation(c) || c == '#' || c == '"' || c == '\0') {
            PutBack(lexer.source);
            break;
        }
        if (AtTokenCeiling(lexer, token)) break;
        token.text += static_cast<char>(c);
    }
}

Token ReadToken(Lexer& lexer) {
    Token token;
    for (;;) {
        int c = lexer.tokenTooLong ? EOF : NextByte(lexer.source);
        if (c == EOF) {
            token.line = lexer.line;
            return token;
        }
        if (c == '\n') {
            ++lexer.line;
            continue;
        }
        // A NUL ends nothing; it is passed over like a blank.
        if (IsBlank(c) || c == '\0') continue;
        if (c == '#') {
            while ((c = NextByte(lexer.source)) != EOF && c != '\n') {
            }
            if (c == '\n') ++lexer.line;
            continue;
        }
        token.line = lexer.line;
        if (c == '"') {
            ReadString(lexer, token);
        } else if (IsPunctuation(c)) {
            token.kind = c == '{'   ? TokenKind::OpenBrace
                         : c == '}' ? TokenKind::CloseBrace
                         : c == '[' ? TokenKind::OpenBracket
                                    : TokenKind::CloseBracket;
            token.text.assign(1, static_cast<char>(c));
        } else {
            ReadWord(lexer, token, c);
        }
        return token;
    }
}

const Token& Peek(Lexer& lexer, std::size_t k = 0) {
    while (lexer.ahead.size() <= k) lexer.ahead.push_back(ReadToken(lexer));
    return lexer.ahead[k];
}

Token Take(Lexer& lexer) {
    Peek(lexer);
    Token token = std::move(lexer.ahead.front());
    lexer.ahead.pop_front();
    return token;
}

// The copy being written, and where its lines came from.
struct Writer {
    FILE* out = nullptr;
    LineMarks* marks = nullptr;
    std::string pending;          // written through in large pieces
    std::int64_t copyLine = 1;    // the line being written, from 1
    std::int64_t lastLine = 0;    // input line where the last token written ends
    std::int64_t lineLength = 0;  // bytes on the copy's line so far
    bool failed = false;
    bool tooManyMarks = false;  // the marks reached their ceiling: nothing more is written
};

constexpr std::int64_t kWrapLength = 200;  // a value line goes on on a new line beyond this

void Flush(Writer& w) {
    if (w.pending.empty()) return;
    if (std::fwrite(w.pending.data(), 1, w.pending.size(), w.out) != w.pending.size()) {
        w.failed = true;
    }
    w.pending.clear();
}

void EndLine(Writer& w) {
    if (w.lineLength == 0) return;
    w.pending += '\n';
    ++w.copyLine;
    w.lineLength = 0;
    if (w.pending.size() >= (1u << 16)) Flush(w);
}

// The first token of a copy line notes its input line where the two stop
// running in step.
void StartLineAt(Writer& w, std::int64_t line) {
    std::vector<LineMark>& marks = w.marks->marks;
    const std::int64_t delta = line - w.copyLine;
    if (marks.empty() || marks.back().originalLine - marks.back().copyLine != delta) {
        if (marks.size() >= w.marks->ceiling) {
            w.tooManyMarks = true;
            return;
        }
        marks.push_back(LineMark{w.copyLine, line});
    }
}

void Put(Writer& w, const Token& token) {
    if (w.lineLength == 0) {
        StartLineAt(w, token.line);
    } else {
        w.pending += ' ';
        ++w.lineLength;
    }
    w.pending += token.text;
    w.lineLength += static_cast<std::int64_t>(token.text.size());
    w.copyLine += token.lines;
    w.lastLine = token.line + token.lines;
}

// A value keeps to its input line: where the input goes on on a new line,
// or the copy's line has grown long, so does the copy.
void PutValue(Writer& w, const Token& token) {
    if (w.lineLength > 0 && (token.line != w.lastLine || w.lineLength > kWrapLength)) EndLine(w);
    Put(w, token);
}

struct Layout {
    Lexer lexer;
    Writer writer;
    std::vector<std::string> nodes;  // keywords of the open nodes
    int bracketDepth = 0;
    std::string field;                 // the field whose values are being written
    std::string lastValueText;         // the last value of the field's list
    std::int64_t valueCount = 0;       // values of the field's list so far
    std::int64_t closedFaceList = -1;  // length of a coordIndex given its last -1; -1: none
    std::size_t nodeCeiling = kOpenNodeCeiling;
    bool tooManyNodes = false;  // the open nodes reached their ceiling: nothing more is written
};

// False, and the layout stops, when the open nodes are at their ceiling.
bool RoomForNode(Layout& l) {
    if (l.nodes.size() < l.nodeCeiling) return true;
    l.tooManyNodes = true;
    return false;
}

bool InNode(const Layout& l, const char* keyword) {
    return !l.nodes.empty() && l.nodes.back() == keyword;
}

bool IsFieldName(const Token& token) {
    return token.kind == TokenKind::Word && std::islower(static_cast<unsigned char>(token.text[0]));
}

// "DEF name", then the node's keyword and its brace, on one line.
void WriteHeader(Layout& l) {
    Writer& w = l.writer;
    EndLine(w);
    if (Peek(l.lexer).text == "DEF" && Peek(l.lexer).kind == TokenKind::Word) {
        Put(w, Take(l.lexer));
        if (Peek(l.lexer).kind == TokenKind::Word) Put(w, Take(l.lexer));
    }
    if (Peek(l.lexer).kind == TokenKind::Word && Peek(l.lexer, 1).kind == TokenKind::OpenBrace) {
        if (!RoomForNode(l)) return;
        l.nodes.push_back(Peek(l.lexer).text);
        l.closedFaceList = -1;
        Put(w, Take(l.lexer));
        Put(w, Take(l.lexer));
        EndLine(w);
    }
    l.field.clear();
}

// Skips a string value, or a list of them, that no reading looks at (and
// whose text could hold a keyword).
void SkipStringValue(Layout& l) {
    if (Peek(l.lexer).kind == TokenKind::String) {
        Take(l.lexer);
        return;
    }
    Take(l.lexer);  // "["
    while (Peek(l.lexer).kind != TokenKind::End && Peek(l.lexer).kind != TokenKind::CloseBrace) {
        if (Take(l.lexer).kind == TokenKind::CloseBracket) return;
    }
}

bool StartsStringValue(Lexer& lexer) {
    if (Peek(lexer).kind == TokenKind::String) return true;
    return Peek(lexer).kind == TokenKind::OpenBracket && Peek(lexer, 1).kind == TokenKind::String;
}

void WriteFieldName(Layout& l) {
    Writer& w = l.writer;
    Token name = Take(l.lexer);
    if (!InNode(l, "Info") && StartsStringValue(l.lexer)) {
        SkipStringValue(l);
        return;
    }
    EndLine(w);
    Put(w, name);
    l.field = name.text;
    l.lastValueText.clear();
    l.valueCount = 0;
    // An empty list stays on its field's line, whatever its layout.
    if (Peek(l.lexer).kind == TokenKind::OpenBracket &&
        Peek(l.lexer, 1).kind == TokenKind::CloseBracket) {
        Put(w, Take(l.lexer));
        Put(w, Take(l.lexer));
        EndLine(w);
        l.field.clear();
    }
}

// A last face or polyline without its ending -1 is still one.
// The material and normal indices of such a set, one per vertex, end so too.
bool EndsWithoutMinusOne(const Layout& l) {
    if (!InNode(l, "IndexedFaceSet") && !InNode(l, "IndexedLineSet")) return false;
    if (l.lastValueText.empty() || l.lastValueText == "-1") return false;
    if (l.field == "coordIndex") return true;
    return (l.field == "normalIndex" || l.field == "materialIndex") &&
           l.valueCount == l.closedFaceList;
}

void EndFaceList(Layout& l, const Token& bracket) {
    if (EndsWithoutMinusOne(l)) {
        if (l.field == "coordIndex") l.closedFaceList = l.valueCount;
        Token end;
        end.kind = TokenKind::Word;
        end.text = "-1";
        end.line = bracket.line;
        PutValue(l.writer, end);
    }
}

void WriteCloseBrace(Layout& l) {
    Writer& w = l.writer;
    EndLine(w);
    Put(w, Take(l.lexer));
    EndLine(w);
    if (!l.nodes.empty()) l.nodes.pop_back();
    l.bracketDepth = 0;
    l.field.clear();
}

void WriteValue(Layout& l) {
    Token token = Take(l.lexer);
    if (token.kind == TokenKind::OpenBracket) ++l.bracketDepth;
    if (token.kind == TokenKind::CloseBracket) {
        EndFaceList(l, token);
        if (l.bracketDepth > 0) --l.bracketDepth;
    }
    if (token.kind == TokenKind::Word) {
        l.lastValueText = token.text;
        ++l.valueCount;
    }
    PutValue(l.writer, token);
}

bool StartsHeader(Lexer& lexer) {
    const Token& first = Peek(lexer);
    if (first.kind != TokenKind::Word) return false;
    if (first.text == "DEF") return true;
    return Peek(lexer, 1).kind == TokenKind::OpenBrace;
}

void WriteUse(Layout& l) {
    Writer& w = l.writer;
    EndLine(w);
    Put(w, Take(l.lexer));
    if (Peek(l.lexer).kind == TokenKind::Word) Put(w, Take(l.lexer));
    EndLine(w);
    l.field.clear();
}

void LayOutTokens(Layout& l) {
    for (;;) {
        const Token& next = Peek(l.lexer);
        if (next.kind == TokenKind::End) break;
        const bool outsideList = l.bracketDepth == 0;
        if (next.kind == TokenKind::CloseBrace) {
            WriteCloseBrace(l);
        } else if (outsideList && StartsHeader(l.lexer)) {
            WriteHeader(l);
        } else if (outsideList && next.kind == TokenKind::Word && next.text == "USE") {
            WriteUse(l);
        } else if (outsideList && IsFieldName(next)) {
            WriteFieldName(l);
        } else if (next.kind == TokenKind::OpenBrace) {
            // A brace without a keyword opens a node of its own.
            EndLine(l.writer);
            if (!RoomForNode(l)) break;
            l.nodes.emplace_back();
            Put(l.writer, Take(l.lexer));
            EndLine(l.writer);
        } else {
            WriteValue(l);
        }
        if (l.writer.failed || l.lexer.source.failed || l.writer.tooManyMarks || l.tooManyNodes)
            break;
    }
    EndLine(l.writer);
    Flush(l.writer);
}

}  // namespace

ErrorCode LayOutScene(const Reporter& report, FILE* in, FILE* out, LineMarks& marks) {
    Layout l;
    l.lexer.source.in = in;
    l.writer.out = out;
    l.writer.marks = &marks;
    // The first line is the header, a comment.
    int c = 0;
    while ((c = NextByte(l.lexer.source)) != EOF && c != '\n') {
    }
    l.lexer.line = 2;
    l.lexer.tokenCeiling = marks.tokenCeiling;
    l.nodeCeiling = marks.nodeCeiling;
    LayOutTokens(l);
    if (l.lexer.source.failed) return ReadError;
    if (l.lexer.tokenTooLong || l.writer.tooManyMarks || l.tooManyNodes) {
        marks.refusedLine = l.lexer.line;
        if (l.tooManyNodes) {
            Report(report, "Too many nodes open at once for the laid-out copy (so far: %ld)\n",
                   static_cast<long>(l.nodes.size()));
        } else if (l.lexer.tokenTooLong) {
            Report(report, "Too many bytes in one word or string (so far: %ld)\n",
                   static_cast<long>(marks.tokenCeiling));
        } else {
            Report(report, "Too many line changes for the laid-out copy (so far: %ld)\n",
                   static_cast<long>(marks.marks.size()));
        }
        return WorkArrayFull;
    }
    if (l.writer.failed || std::fflush(out) != 0) {
        Report(report, "Could not write the laid-out copy of the input\n");
        return ReadError;
    }
    return Ok;
}

std::int64_t OriginalLine(const LineMarks& marks, std::int64_t copyLine) {
    const LineMark* found = nullptr;
    for (std::size_t low = 0, high = marks.marks.size(); low < high;) {
        const std::size_t middle = low + (high - low) / 2;
        if (marks.marks[middle].copyLine <= copyLine) {
            found = &marks.marks[middle];
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    if (found == nullptr) return copyLine + 1;  // before the first token: after the header
    return found->originalLine + (copyLine - found->copyLine);
}

std::string RestoreStringText(std::string_view text) {
    std::string restored(text);
    for (char& c : restored) {
        if (c == kStandInHash) c = '#';
        if (c == kStandInQuote) c = '"';
        if (c == kStandInOpenBrace) c = '{';
        if (c == kStandInCloseBrace) c = '}';
    }
    return restored;
}

}  // namespace meshcode
