// USE in whole-scene mode: the named node is drawn again where the USE
// stands, with the state in force there, by reading its text once more from
// the input. Every cursor comes back to where it was, so the translation
// goes on after the USE as if nothing had been read.
#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "base/run.h"
#include "geometry/geometry.h"
#include "translate/translate.h"

namespace meshcode {

namespace {

const char* SkipSeparators(const char* text) {
    while (*text != '\0' && IsSeparatorChar(*text)) ++text;
    return text;
}

// The last definition of the name that stands before the USE. Definitions
// are recorded in the main pass, in file order: a binary search finds it.
const Definition* FindDefinition(const SceneState& scene, const std::string& name,
                                 FilePosition lineStart, int column) {
    auto found = scene.definitions.find(name);
    if (found == scene.definitions.end()) return nullptr;
    const std::vector<Definition>& list = found->second;
    auto after = std::upper_bound(list.begin(), list.end(), std::make_pair(lineStart, column),
                                  [](const std::pair<FilePosition, int>& use, const Definition& d) {
                                      return use.first < d.start ||
                                             (use.first == d.start && use.second <= d.column);
                                  });
    return after == list.begin() ? nullptr : &*(after - 1);
}

bool Deeper(const Translation& t, int depth, int subBraceDepth) {
    if (t.state.stack.depth != depth) return t.state.stack.depth > depth;
    return Current(t.state.stack).subBraceDepth > subBraceDepth;
}

// The three files together: a face set drawn again under -va writes its
// array to the data file each time.
std::uint64_t WrittenSoFar(Run& run) {
    return BytesWritten(CodeOut(run)) + BytesWritten(HeaderOut(run)) + BytesWritten(DataOut(run));
}

// What USEs drawn again write counts with what they read: a few bytes of a
// primitive shape give thousands of lines of code each time.
void CountWritingAgain(Translation& t) {
    SceneState& scene = *t.scene;
    const std::uint64_t now = WrittenSoFar(t.run);
    if (scene.useNesting > 0 && now > scene.writtenMark) {
        scene.readAgain += static_cast<FilePosition>(now - scene.writtenMark);
    }
    scene.writtenMark = now;
}

// Reading a definition again is counted: a scene whose USEs nest would
// otherwise read its text a number of times that grows with every level.
ErrorCode CountReadingAgain(Translation& t, const Definition& definition) {
    SceneState& scene = *t.scene;
    CountWritingAgain(t);
    scene.readAgain += definition.end - definition.start;
    if (scene.readAgain <= scene.readAgainLimit) return Ok;
    Report(t.run.report, "USE instances would expand this scene more than %d times\n",
           kExpansionFactor);
    return SyntaxError;
}

// Reads the definition's text from its keyword to the end of the node.
ErrorCode ReadDefinitionAgain(Translation& t, const Definition& definition) {
    if (ErrorCode code = CountReadingAgain(t, definition); code != Ok) return code;
    InputCursor* cursor = MainCursor(t.run);
    if (!SeekPosition(cursor, definition.start)) return SeekFailed;
    char line[kLineBufferSize];
    if (!ReadLine(line, cursor)) return InputFailed(cursor) ? ReadError : Ok;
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
        if (!ReadLine(line, cursor)) return InputFailed(cursor) ? ReadError : Ok;
        code = DispatchLine(t, line, lineStart);
    }
    return code;
}

// Only cursor 0 comes back: a USE is never drawn while an index array is
// read, and every indexed set moves cursors 1 and 2 itself.
ErrorCode ReadDefinitionAndReturn(Translation& t, const Definition& definition) {
    InputCursor* cursor = MainCursor(t.run);
    const FilePosition saved = TellPosition(cursor);
    if (saved < 0) return TellFailed;
    if (t.scene->useNesting == 0) t.scene->writtenMark = WrittenSoFar(t.run);
    ++t.scene->useNesting;
    ErrorCode code = ReadDefinitionAgain(t, definition);
    --t.scene->useNesting;
    if (!SeekPosition(cursor, saved) && code == Ok) code = SeekFailed;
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

// Inside content that is skipped a USE'd node is not read again, except as
// far as the children of an open LOD are counted: a Separator there is one
// child, and a group there is read for the Separators it holds.
ErrorCode CountSkippedUse(Translation& t, const Definition& definition) {
    if (Current(t.state.stack).lodBraceDepth == -1) return Ok;
    if (definition.kind == SeparatorKind) {
        char line[kLineBufferSize] = "";
        ErrorCode code = HandleSeparator(t.run, t.state, SeparatorKind, line, nullptr);
        if (code != Ok) return code;
        return HandleCloseBrace(t.run, t.state, CloseBraceKind, line, nullptr);
    }
    if (definition.kind < FirstGroupingKind) return Ok;
    return ReadDefinitionAndReturn(t, definition);
}

// A node whose effect ends with it can be drawn by a function: a Separator
// (unless it is an LOD's child, which counts the children), a shape, a face
// or line set, where content is drawn.
bool DrawnByFunction(const Translation& t, const Definition& definition) {
    if (SkipsContent(t)) return false;
    switch (definition.kind) {
    case SeparatorKind: return Current(t.state.stack).lodBraceDepth == -1;
    case ShapeKind:
    case FaceSetKind:
    case LineSetKind: return true;
    default: return false;
    }
}

UseContext MakeUseContext(const Translation& t, const Definition& definition) {
    const Scope& scope = Current(t.state.stack);
    const ArraySources& sources = t.scene->sources[t.state.stack.depth];
    std::int64_t shininess = 0;
    static_assert(sizeof shininess == sizeof scope.shininess, "a double's bits");
    std::memcpy(&shininess, &scope.shininess, sizeof shininess);
    // A Switch inside the node with whichChild -2 takes the choice of the one around the USE.
    const std::vector<OpenSwitch>& switches = t.scene->switches;
    const int enclosingChoice = switches.empty() ? -1 : switches.back().whichChild;
    // Which sides of its faces are drawn does not concern a line set.
    const int faceHints = definition.kind == LineSetKind ? 0 : scope.faceHints;
    return UseContext{
        definition.start, definition.column,       sources.points,        scope.pointCount,
        sources.normals,  scope.normalCount,       scope.materialCount,   scope.materialBlock,
        shininess,        scope.vertexOrdering,    scope.materialPerPart, scope.normalPerFace,
        scope.inLod,      t.state.lodChildCounter, enclosingChoice,       faceHints};
}

// Drawing the node by its text here would not run past the nesting limits.
bool CallFits(const Translation& t, const UseFunction& function) {
    return t.scene->useNesting + function.nestingNeed < kUseNestingLimit &&
           t.state.stack.depth + function.depthNeed < kScopeLevels;
}

void NoteReached(SceneState& scene, int nesting, int depth) {
    scene.reachedNesting = std::max(scene.reachedNesting, nesting);
    scene.reachedDepth = std::max(scene.reachedDepth, depth);
}

ErrorCode WriteCall(Translation& t, const UseFunction& function) {
    NoteReached(*t.scene, t.scene->useNesting + function.nestingNeed,
                t.state.stack.depth + function.depthNeed);
    return WriteF(CodeOut(t.run), "%sDraw%sUse%4.4d();\n", Filler(t.run, t.state.stack.depth),
                  t.run.objectName.c_str(), function.number);
}

// Draws the node into a function body of its own, written at the depth of
// the USE as the drawing function's depth 0, and measures how deep it went.
ErrorCode DrawIntoBody(Translation& t, const Definition& definition, UseFunction& function) {
    SceneState& scene = *t.scene;
    const int nesting = scene.useNesting;
    const int depth = t.state.stack.depth;
    const int savedNesting = scene.reachedNesting;
    const int savedDepth = scene.reachedDepth;
    const int savedShift = t.run.fillers.shift;
    scene.reachedNesting = nesting;
    scene.reachedDepth = depth;
    t.run.fillers.shift = depth;
    const ErrorCode code = ReadDefinitionAndReturn(t, definition);
    t.run.fillers.shift = savedShift;
    function.nestingNeed = scene.reachedNesting - nesting;
    function.depthNeed = scene.reachedDepth - depth;
    NoteReached(scene, savedNesting, savedDepth);
    return code;
}

// A handler that runs out of memory throws: the drawing file and the
// fillers must be back in place before the run unwinds.
ErrorCode DrawBodySafely(Translation& t, const Definition& definition, UseFunction& function) {
    const int savedShift = t.run.fillers.shift;
    try {
        return DrawIntoBody(t, definition, function);
    } catch (const std::bad_alloc&) {
        t.run.fillers.shift = savedShift;
        return OutOfMemory;
    }
}

// The function's text goes to a temporary file of its own while it is
// written (USEs inside it may write functions too), then behind the others.
ErrorCode WriteFunction(Translation& t, const Definition& definition, UseFunction& function) {
    UseFunctions& functions = t.run.useFunctions;
    if (functions.count >= t.run.useFunctionCeiling) {
        Report(t.run.report, "More than %d functions for USE in one scene are not supported\n",
               t.run.useFunctionCeiling);
        return WorkArrayFull;
    }
    ErrorCode code = Ok;
    if (functions.definitions.file == nullptr) {
        code = OpenTemporaryOutput(functions.definitions, CodeWriteError);
        if (code != Ok) return code;
    }
    OutputFile body;
    code = OpenTemporaryOutput(body, CodeWriteError);
    if (code != Ok) return code;
    function.number = functions.count++;
    CountWritingAgain(t);
    std::swap(body, CodeOut(t.run));
    t.scene->writtenMark = WrittenSoFar(t.run);
    code = DrawBodySafely(t, definition, function);
    CountWritingAgain(t);
    std::swap(body, CodeOut(t.run));
    t.scene->writtenMark = WrittenSoFar(t.run);
    if (code != Ok) {
        // Nothing written is taken back: the statements so far stay where the USE stands.
        static_cast<void>(AppendOutput(CodeOut(t.run), body));
        return code;
    }
    code = WriteF(functions.definitions, "\nstatic void Draw%sUse%4.4d(void)\n{\n",
                  t.run.objectName.c_str(), function.number);
    if (code == Ok) code = AppendOutput(functions.definitions, body);
    if (code == Ok) code = WriteF(functions.definitions, "}\n");
    return code;
}

// A node drawn before in the same context is a call of the function that
// holds its code; in a new context it gets a function first.
ErrorCode DrawByFunction(Translation& t, const Definition& definition) {
    const UseContext context = MakeUseContext(t, definition);
    auto known = t.scene->functions.find(context);
    if (known != t.scene->functions.end()) {
        if (!CallFits(t, known->second)) return ReadDefinitionAndReturn(t, definition);
        return WriteCall(t, known->second);
    }
    UseFunction function{0, 0, 0};
    ErrorCode code = WriteFunction(t, definition, function);
    if (code != Ok) return code;
    t.scene->functions.emplace(context, function);
    return WriteCall(t, function);
}

ErrorCode DrawDefinition(Translation& t, const Definition& definition, const std::string& name) {
    if (t.scene->useNesting >= kUseNestingLimit) {
        Report(t.run.report, "USE nested deeper than %d levels is not supported\n",
               kUseNestingLimit);
        return SyntaxError;
    }
    NoteReached(*t.scene, t.scene->useNesting, t.state.stack.depth);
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
    ErrorCode code = Ok;
    if (SkipsContent(t)) {
        code = CountSkippedUse(t, definition);
    } else if (DrawnByFunction(t, definition)) {
        code = DrawByFunction(t, definition);
    } else {
        code = ReadDefinitionAndReturn(t, definition);
    }
    if (code != Ok || !framed) return code;
    return WriteComment(CodeOut(t.run), "%s/*** End of USE: %s } ***/\n", Filler(t.run, depth),
                        name.c_str());
}

// An unknown name draws nothing; the run goes on. Where content is skipped
// the USE is only counted.
ErrorCode DrawUse(Translation& t, const UseMark& use, FilePosition lineStart) {
    const bool muted = MutedBy(t) >= 0;
    const Definition* definition = FindDefinition(*t.scene, use.name, lineStart, use.column);
    if (definition == nullptr) {
        if (!muted) {
            Report(t.run.report, "Warning: USE of an undefined name ignored: %s\n",
                   use.name.c_str());
        }
        return Ok;
    }
    if (definition->end < 0 || definition->end > lineStart) {
        if (muted) return Ok;
        return CheckDefinitionEnded(t, *definition, use.name, lineStart);
    }
    if (muted) return CountSkippedUse(t, *definition);
    return DrawDefinition(t, *definition, use.name);
}

}  // namespace

void NoteArraySources(Translation& t, const NodeEntry& row, int depthBefore, bool skipped,
                      FilePosition nodeId) {
    SceneState& scene = *t.scene;
    const int depth = t.state.stack.depth;
    if (depth > depthBefore) scene.sources[depth] = scene.sources[depth - 1];
    scene.reachedDepth = std::max(scene.reachedDepth, depth);
    if (skipped) return;
    if (row.handler == HandleCoordinate3) scene.sources[depth].points = nodeId;
    if (row.handler == HandleNormal) scene.sources[depth].normals = nodeId;
}

ErrorCode StartScene(Translation& t) {
    // Cursor 2 is free until the first indexed set moves it.
    InputCursor* cursor = t.run.input.cursor[2];
    if (TellPosition(cursor) < 0) return TellFailed;
    const FilePosition size = InputSize(cursor);
    if (size < 0) return TellFailed;
    t.scene->readAgainLimit = size * kExpansionFactor + kExpansionAllowance;
    return Ok;
}

ErrorCode WriteUseFunctions(Run& run) {
    OutputFile& out = CodeOut(run);
    OutputFile held;
    ErrorCode code = ReleaseHeldText(out, held);
    for (int i = 0; code == Ok && i < run.useFunctions.count; ++i) {
        code = WriteF(out, "static void Draw%sUse%4.4d(void);\n", run.objectName.c_str(), i);
    }
    if (code == Ok && run.useFunctions.count > 0) code = WriteF(out, "\n");
    const ErrorCode drawing = AppendOutput(out, held);
    if (code == Ok) code = drawing;
    const ErrorCode functions = AppendOutput(out, run.useFunctions.definitions);
    return code == Ok ? functions : code;
}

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
    ErrorCode code = DrawUse(t, use, lineStart);
    EndSwitchChildren(t);
    return code;
}

}  // namespace meshcode
