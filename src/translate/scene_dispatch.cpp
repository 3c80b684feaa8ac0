// The dispatcher's line in whole-scene mode. Besides what every line gets,
// it draws a USE that stands before the line's keyword, lets Switch nodes
// choose their children, and records where each DEF'd node's text stands so
// that a later USE can read it again.
#include <cstring>

#include "appearance/appearance.h"
#include "base/run.h"
#include "translate/translate.h"

namespace meshcode {

namespace {

bool Below(const Translation& t, int depth, int subBraceDepth) {
    if (t.state.stack.depth != depth) return t.state.stack.depth < depth;
    return Current(t.state.stack).subBraceDepth < subBraceDepth;
}

// A definition about to be handled; `list` stays null for a node without a name.
struct Recording {
    std::vector<Definition>* list = nullptr;
    int depth = 0;
    int subBraceDepth = 0;
    bool readsMaterial = false;  // a Material row where content is drawn
    bool refused = false;        // one DEF more than a scene may record
};

// The name before the keyword, or the one a "DEF name" line gave just before.
Recording StartRecording(Translation& t, const char* line, const NodeEntry& row,
                         const char* keyword, FilePosition lineStart) {
    SceneState& scene = *t.scene;
    Recording rec;
    rec.depth = t.state.stack.depth;
    rec.subBraceDepth = Current(t.state.stack).subBraceDepth;
    rec.readsMaterial = IsMaterialRow(row) && !SkipsContent(t);
    const std::size_t prefix = static_cast<std::size_t>(keyword - line);
    std::string name = FirstDefName(std::string_view(line, prefix));
    if (name.empty() && row.kind != CloseBraceKind) name.swap(scene.pendingName);
    scene.pendingName.clear();
    if (name.empty()) return rec;
    if (scene.definitionCount >= t.run.definitionCeiling) {
        rec.refused = true;
        return rec;
    }
    ++scene.definitionCount;
    rec.list = &scene.definitions[name];
    rec.list->push_back(Definition{lineStart, static_cast<int>(keyword - line), -1, row.kind});
    return rec;
}

// A Material just read is the one in force; where it wrote arrays, a USE
// that reads it again names them.
ErrorCode NoteMaterialArrays(Translation& t, FilePosition lineStart) {
    const Scope& scope = Current(t.state.stack);
    if (scope.materialCount == 0) return Ok;
    std::unordered_map<FilePosition, int>& blocks = t.scene->materialBlocks;
    if (static_cast<long>(blocks.size()) >= t.run.materialBlockCeiling &&
        blocks.find(lineStart) == blocks.end()) {
        Report(t.run.report, "More than %ld Material nodes in one scene are not supported\n",
               t.run.materialBlockCeiling);
        return WorkArrayFull;
    }
    blocks[lineStart] = scope.materialBlock;
    return Ok;
}

// A node that opened a brace ends when it closes; any other ends here.
ErrorCode FinishRecording(Translation& t, const Recording& rec, FilePosition lineStart) {
    SceneState& scene = *t.scene;
    const FilePosition position = TellPosition(MainCursor(t.run));
    if (position < 0) return TellFailed;
    if (rec.list != nullptr) {
        // Deeper than before the node: it opened a level or a sub-brace.
        if (!Below(t, rec.depth, rec.subBraceDepth + 1)) {
            scene.openDefinitions.push_back(OpenDefinition{rec.list, rec.list->size() - 1,
                                                           t.state.stack.depth,
                                                           Current(t.state.stack).subBraceDepth});
        } else {
            rec.list->back().end = position;
        }
    }
    while (!scene.openDefinitions.empty()) {
        const OpenDefinition& open = scene.openDefinitions.back();
        if (!Below(t, open.depth, open.subBraceDepth)) break;
        (*open.list)[open.index].end = position;
        scene.openDefinitions.pop_back();
    }
    return rec.readsMaterial ? NoteMaterialArrays(t, lineStart) : Ok;
}

// The first reading: a named node's text is recorded for later USEs.
ErrorCode HandleNodeFirstTime(Translation& t, char* line, const NodeEntry& row, const char* keyword,
                              FilePosition lineStart) {
    const Recording rec = StartRecording(t, line, row, keyword, lineStart);
    if (rec.refused) {
        Report(t.run.report, "More than %ld DEF names in one scene are not supported\n",
               t.run.definitionCeiling);
        return WorkArrayFull;
    }
    ErrorCode code = CallRow(t, line, row, keyword);
    if (code != Ok) return code;
    return FinishRecording(t, rec, lineStart);
}

// Read again for a USE: a Material that wrote arrays the first time reads
// its fields and names them.
ErrorCode HandleNodeAgain(Translation& t, char* line, const NodeEntry& row, const char* keyword,
                          FilePosition lineStart) {
    if (!IsMaterialRow(row) || SkipsContent(t)) return CallRow(t, line, row, keyword);
    const std::unordered_map<FilePosition, int>& written = t.scene->materialBlocks;
    auto block = written.find(lineStart);
    if (block == written.end()) {
        // First read here (it was skipped where it stands): later USEs reuse its arrays.
        ErrorCode code = CallRow(t, line, row, keyword);
        return code == Ok ? NoteMaterialArrays(t, lineStart) : code;
    }
    std::memset(line, ' ', static_cast<std::size_t>(keyword - line) + row.length);
    return ReadMaterialAgain(t.run, t.state, line, block->second);
}

// A TransformSeparator keeps what its children set, except the matrix: it
// pushes the matrix where it opens and pops it where it closes.
ErrorCode OpenTransformSeparator(Translation& t) {
    const ScopeStack& stack = t.state.stack;
    t.scene->transformSeparators.push_back(
        OpenMatrixScope{stack.depth, stack.level[stack.depth].subBraceDepth});
    return WriteF(CodeOut(t.run), "%sglPushMatrix();\n", Filler(t.run, stack.depth));
}

ErrorCode CloseTransformSeparators(Translation& t) {
    std::vector<OpenMatrixScope>& open = t.scene->transformSeparators;
    while (!open.empty() && Below(t, open.back().depth, open.back().subBraceDepth)) {
        open.pop_back();
        ErrorCode code =
            WriteF(CodeOut(t.run), "%sglPopMatrix();\n", Filler(t.run, t.state.stack.depth));
        if (code != Ok) return code;
    }
    return Ok;
}

// Every node that starts directly inside an LOD is one of its children, as
// a Separator is; only the first is drawn.
void CountLodChild(Translation& t, const NodeEntry& row) {
    if (row.kind == CloseBraceKind || row.kind == SeparatorKind)
        return;  // a Separator counts itself
    const Scope& scope = Current(t.state.stack);
    if (scope.lodBraceDepth != -1 && scope.lodBraceDepth == scope.subBraceDepth) {
        ++t.state.lodChildCounter;
    }
}

ErrorCode HandleNode(Translation& t, char* line, const NodeEntry& row, const char* keyword,
                     FilePosition lineStart) {
    if (row.kind != CloseBraceKind) BeginSwitchChild(t);
    CountLodChild(t, row);
    const int depthBefore = t.state.stack.depth;
    const bool skipped = SkipsContent(t);
    const FilePosition nodeId = lineStart * kLineBufferSize + (keyword - line) + 1;
    ErrorCode code = t.scene->useNesting == 0
                         ? HandleNodeFirstTime(t, line, row, keyword, lineStart)
                         : HandleNodeAgain(t, line, row, keyword, lineStart);
    if (code == Ok) NoteArraySources(t, row, depthBefore, skipped, nodeId);
    if (code == Ok && row.kind == SwitchKind) OpenSwitchNode(t, line);
    if (code == Ok && row.kind == TransformSeparatorKind) code = OpenTransformSeparator(t);
    if (code == Ok) code = CloseTransformSeparators(t);
    EndSwitchChildren(t);
    return code;
}

// Lines without a keyword: a whichChild field, or a DEF for the next node.
void NoteFieldLine(Translation& t, const char* line) {
    NoteWhichChild(t, line);
    if (t.scene->useNesting > 0) return;
    std::string name = FirstDefName(line);
    if (!name.empty()) t.scene->pendingName.swap(name);
}

}  // namespace

ErrorCode DispatchSceneLine(Translation& t, char* line, FilePosition lineStart) {
    for (;;) {
        const char* keyword = nullptr;
        const NodeEntry* row = FindFirstRow(line, t.table, keyword);
        const UseMark use = FindUse(line);
        if (use.at == nullptr || (row != nullptr && keyword < use.at)) {
            if (row != nullptr) return HandleNode(t, line, *row, keyword, lineStart);
            NoteFieldLine(t, line);
            return Ok;
        }
        ErrorCode code = HandleUse(t, use, lineStart);
        if (code != Ok) return code;
        // What follows the name is read like any other line.
        std::memset(line, ' ', static_cast<std::size_t>(use.end - line));
    }
}

void EndScene(Translation& t) { CodeOut(t.run).mutedBy = -1; }

}  // namespace meshcode
