// USE in whole-scene mode: the named node is drawn again where the USE
// stands, with the state in force there, by reading its text once more from
// the input. Every cursor comes back to where it was, so the translation
// goes on after the USE as if nothing had been read.
#include <cstring>

#include "base/run.h"
#include "translate/translate.h"

namespace meshcode {

namespace {

const char* SkipSeparators(const char* text) {
    while (*text != '\0' && IsSeparatorChar(*text)) ++text;
    return text;
}

// The last definition of the name that stands before the USE.
const Definition* FindDefinition(const SceneState& scene, const std::string& name,
                                 FilePosition lineStart, int column) {
    auto found = scene.definitions.find(name);
    if (found == scene.definitions.end()) return nullptr;
    const std::vector<Definition>& list = found->second;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->start < lineStart || (it->start == lineStart && it->column < column)) return &*it;
    }
    return nullptr;
}

bool Deeper(const Translation& t, int depth, int subBraceDepth) {
    if (t.state.stack.depth != depth) return t.state.stack.depth > depth;
    return Current(t.state.stack).subBraceDepth > subBraceDepth;
}

// Reads the definition's text from its keyword to the end of the node.
ErrorCode ReadDefinitionAgain(Translation& t, const Definition& definition) {
    FILE* cursor = MainCursor(t.run);
    if (!SeekPosition(cursor, definition.start)) return SeekFailed;
    char line[kLineBufferSize];
    if (!ReadLine(line, cursor)) return std::ferror(cursor) ? ReadError : Ok;
    // The DEF in front of the keyword is not given again.
    std::memset(line, ' ', static_cast<std::size_t>(definition.column));
    const int depth = t.state.stack.depth;
    const int subBraceDepth = Current(t.state.stack).subBraceDepth;
    t.scene->useRoot = true;
    ErrorCode code = DispatchLine(t, line, definition.start);
    t.scene->useRoot = false;
    while (code == Ok && Deeper(t, depth, subBraceDepth)) {
        const FilePosition lineStart = TellPosition(cursor);
        if (lineStart < 0) return TellFailed;
        if (!ReadLine(line, cursor)) return std::ferror(cursor) ? ReadError : Ok;
        code = DispatchLine(t, line, lineStart);
    }
    return code;
}

// Cursors 1 and 2 with their lines are put back too, although no index
// array is being read while a USE is drawn.
ErrorCode ReadDefinitionAndReturn(Translation& t, const Definition& definition) {
    FilePosition saved[3];
    for (int i = 0; i < 3; ++i) {
        saved[i] = TellPosition(t.run.input.cursor[i]);
        if (saved[i] < 0) return TellFailed;
    }
    ++t.scene->useNesting;
    ErrorCode code = ReadDefinitionAgain(t, definition);
    --t.scene->useNesting;
    for (int i = 0; i < 3; ++i) {
        if (!SeekPosition(t.run.input.cursor[i], saved[i]) && code == Ok) {
            code = SeekFailed;
        }
    }
    return code;
}

// A USE whose definition has not ended before it stands inside it: drawing
// it would never end.
ErrorCode CheckDefinitionEnded(Translation& t, const Definition& definition,
                               const std::string& name, FilePosition lineStart) {
    if (definition.end >= 0 && definition.end <= lineStart) return Ok;
    Report(t.run.report, "USE %s stands inside its own definition (endless recursion)\n",
           name.c_str());
    return SyntaxError;
}

ErrorCode DrawDefinition(Translation& t, const Definition& definition, const std::string& name) {
    if (t.scene->useNesting >= kUseNestingLimit) {
        Report(t.run.report, "USE nested deeper than %d levels is not supported\n",
               kUseNestingLimit);
        return SyntaxError;
    }
    // Inside a skipped LOD child only the braces count: no comments. In the
    // LOD's own level a USE may stand for a child, which writes its comment.
    const Scope& scope = Current(t.state.stack);
    const bool framed = !(InSkippedLodChild(t.state) && scope.lodBraceDepth == -1);
    const int depth = t.state.stack.depth;
    if (framed) {
        ErrorCode code = WriteComment(CodeOut(t.run), "%s/*** Start of USE: %s { ***/\n",
                                      Filler(t.run, depth), name.c_str());
        if (code != Ok) return code;
    }
    ErrorCode code = ReadDefinitionAndReturn(t, definition);
    if (code != Ok || !framed) return code;
    return WriteComment(CodeOut(t.run), "%s/*** End of USE: %s } ***/\n", Filler(t.run, depth),
                        name.c_str());
}

// An unknown name draws nothing; the run goes on.
ErrorCode DrawUse(Translation& t, const UseMark& use, FilePosition lineStart) {
    const Definition* definition = FindDefinition(*t.scene, use.name, lineStart, use.column);
    if (definition == nullptr) {
        Report(t.run.report, "Warning: USE of an undefined name ignored: %s\n", use.name.c_str());
        return Ok;
    }
    ErrorCode code = CheckDefinitionEnded(t, *definition, use.name, lineStart);
    if (code != Ok) return code;
    return DrawDefinition(t, *definition, use.name);
}

}  // namespace

UseMark FindUse(const char* line) {
    const char* at = FindWord(line, "USE", 3, WordEdges::Separators);
    if (at == nullptr) return UseMark{};
    const char* name = SkipSeparators(at + 3);
    const char* end = UseNameEnd(name);
    if (end == name) return UseMark{};
    return UseMark{at, end, static_cast<int>(at - line), std::string(name, end)};
}

ErrorCode HandleUse(Translation& t, const UseMark& use, FilePosition lineStart) {
    Progress(t.run.report, "USE Found!\n");
    SceneState& scene = *t.scene;
    if (scene.useNesting == 0) scene.pendingName.clear();
    BeginSwitchChild(t);
    ErrorCode code = Ok;
    if (MutedBy(t) < 0) code = DrawUse(t, use, lineStart);
    EndSwitchChildren(t);
    return code;
}

}  // namespace meshcode
