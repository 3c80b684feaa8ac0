// The translation loop: one line at a time, the first known keyword that
// stands in the line as a word picks the handler, which writes the node's
// code and may read further lines of the node itself.
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "appearance/appearance.h"
#include "base/run.h"
#include "translate/translate.h"

namespace meshcode {

namespace {

// The bytes a line holds, one bit each: a keyword with a byte the line
// lacks cannot stand in it, so most rows are passed over without a search
// (USEs read again dispatch many short lines).
struct LineBytes {
    std::uint64_t bits[4] = {0, 0, 0, 0};
};

LineBytes BytesOf(const char* line) {
    LineBytes bytes;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(line); *p != 0; ++p) {
        bytes.bits[*p >> 6] |= std::uint64_t{1} << (*p & 63);
    }
    return bytes;
}

bool MayHold(const LineBytes& bytes, const NodeEntry& row) {
    for (int i = 0; i < row.length; ++i) {
        const unsigned char c = static_cast<unsigned char>(row.keyword[i]);
        if ((bytes.bits[c >> 6] & (std::uint64_t{1} << (c & 63))) == 0) return false;
    }
    return true;
}

}  // namespace

const NodeEntry* FindFirstRow(const char* line, const NodeTable& table, const char*& keyword) {
    const LineBytes bytes = BytesOf(line);
    keyword = nullptr;
    for (const NodeEntry* row = table.row; row->keyword != nullptr; ++row) {
        if (!MayHold(bytes, *row)) continue;
        keyword = FindKeyword(line, *row, table.braceEndsKeyword);
        if (keyword != nullptr) return row;
    }
    return nullptr;
}

bool SkipsContent(const Translation& t) {
    return InSkippedLodChild(t.state) || (t.scene != nullptr && MutedBy(t) >= 0);
}

namespace {

// Content nodes inside the second and later children of an LOD, and inside
// an unchosen child of a Switch, are skipped.
NodeHandler ChooseHandler(const Translation& t, const NodeEntry& row) {
    if (row.kind >= FirstGroupingKind) return row.handler;
    if (InSkippedLodChild(t.state)) return HandleIgnoredNode;
    if (MutedBy(t) >= 0) return HandleIgnoredNode;
    return row.handler;
}

}  // namespace

const char* PrepareNodeLine(char* line, const NodeEntry& row, const char* keyword, char* defName) {
    char before[kLineBufferSize];
    std::size_t prefix = static_cast<std::size_t>(keyword - line);
    std::memcpy(before, line, prefix);
    before[prefix] = '\0';
    bool named = ExtractDefName(before, defName);
    std::memset(line, ' ', prefix + row.length);
    return named ? defName : nullptr;
}

ErrorCode CallRow(Translation& t, char* line, const NodeEntry& row, const char* keyword) {
    char defName[kDefNameSize];
    // In whole-scene mode the name is the one word after "DEF", also in
    // front of a node without a row ("DEF Front PerspectiveCamera {").
    std::string word;
    if (t.scene != nullptr) word = FirstDefName(std::string_view(line, keyword - line));
    const char* name = PrepareNodeLine(line, row, keyword, defName);
    if (name != nullptr && !word.empty() && word.size() < kDefNameSize) {
        std::memcpy(defName, word.c_str(), word.size() + 1);
    }
    NodeHandler handler = ChooseHandler(t, row);
    return handler(t.run, t.state, row.kind, line, name);
}

ErrorCode DispatchLine(Translation& t, char* line, FilePosition lineStart) {
    if (t.scene != nullptr) return DispatchSceneLine(t, line, lineStart);
    const char* keyword = nullptr;
    const NodeEntry* row = FindFirstRow(line, t.table, keyword);
    if (row == nullptr) return Ok;
    return CallRow(t, line, *row, keyword);
}

namespace {

// Only whole-scene mode needs to know where each line starts.
ErrorCode ReadAndDispatch(Translation& t) {
    char line[kLineBufferSize];
    InputCursor* cursor = MainCursor(t.run);
    ErrorCode code = Ok;
    for (;;) {
        FilePosition lineStart = 0;
        if (t.scene != nullptr && (lineStart = TellPosition(cursor)) < 0) return TellFailed;
        if (!ReadLine(line, cursor)) break;
        code = DispatchLine(t, line, lineStart);
        if (code != Ok) return code;
    }
    return InputFailed(cursor) ? ReadError : Ok;
}

// Handlers keep what they read in strings and containers, which may run out
// of memory anywhere; the levels still open are released either way.
ErrorCode ReadAndDispatchAll(Translation& t) {
    try {
        return ReadAndDispatch(t);
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    }
}

}  // namespace

ErrorCode TranslateNodes(Run& run, const double* centre, PointBounds* measured) {
    const NodeTable table = BuildNodeTable(run.options);
    std::unique_ptr<TranslationState> state(new (std::nothrow) TranslationState);
    if (!state) return OutOfMemory;
    StartTranslation(*state, centre);
    StartMaterial(state->stack.level[0]);
    state->measured = measured;
    state->behaviours = ChooseBehaviours(run.options);
    ScopeStack& stack = state->stack;
    std::unique_ptr<SceneState> scene;
    if (run.options.wholeScene) {
        scene.reset(new (std::nothrow) SceneState);
        if (!scene) return OutOfMemory;
    }
    Translation t{run, *state, table, scene.get()};
    ErrorCode code = scene ? StartScene(t) : Ok;
    if (code == Ok) code = ReadAndDispatchAll(t);
    if (scene) EndScene(t);
    // In whole-scene mode a Group, Switch, LOD or WWWAnchor left open is cut
    // off like a Separator.
    int depth = stack.depth;
    if (scene) {
        for (int level = 0; level <= stack.depth; ++level)
            depth += stack.level[level].subBraceDepth;
    }
    ReleaseOpenLevels(run, stack, "Safety Net: deallocated");
    ReleaseRootLevel(run, stack);
    if (code != Ok) return code;
    return ReportMissingCloseBraces(run, depth);
}

}  // namespace meshcode
