// The translation loop: one line at a time, the first known keyword that
// stands in the line as a word picks the handler, which writes the node's
// code and may read further lines of the node itself.
#include <cstring>
#include <memory>
#include <new>

#include "driver/run.h"
#include "translate/translate.h"

namespace meshcode {

namespace {

struct Match {
    const NodeEntry* row;
    const char* keyword;  // where it stands in the line
};

Match FindFirstRow(const char* line, const NodeTable& table) {
    for (const NodeEntry* row = table.row; row->keyword != nullptr; ++row) {
        if (const char* keyword = FindKeyword(line, *row)) return {row, keyword};
    }
    return {nullptr, nullptr};
}

// Content nodes inside the second and later children of an LOD are skipped.
NodeHandler ChooseHandler(const Run& run, ScopeStack& stack, const NodeEntry& row) {
    if (run.lodChildCounter > 1 && Current(stack).inLod && row.kind < FirstGroupingKind) {
        return HandleIgnoredNode;
    }
    return row.handler;
}

ErrorCode DispatchLine(Run& run, ScopeStack& stack, const NodeTable& table, char* line) {
    Match match = FindFirstRow(line, table);
    if (match.row == nullptr) return Ok;
    char before[kLineBufferSize];
    std::size_t prefix = static_cast<std::size_t>(match.keyword - line);
    std::memcpy(before, line, prefix);
    before[prefix] = '\0';
    char defName[kDefNameSize];
    bool named = ExtractDefName(before, defName);
    std::memset(line, ' ', prefix + match.row->length);
    NodeHandler handler = ChooseHandler(run, stack, *match.row);
    return handler(run, stack, match.row->kind, line, named ? defName : nullptr);
}

ErrorCode ReportUnclosedLevels(Run& run, int depth) {
    if (depth == 0) return Ok;
    if (depth == 1) {
        Report(run, "%d close brace was not found - corrupt input file?\n", depth);
    } else {
        Report(run, "%d close braces were not found - corrupt input file?\n", depth);
    }
    return SyntaxError;
}

}  // namespace

ErrorCode TranslateNodes(Run& run, const NodeTable& table) {
    run.lodChildCounter = 0;
    run.materialBlockCounter = 0;
    run.matrixCounter = 0;
    run.vertexArrayCounter = 0;
    std::unique_ptr<ScopeStack> stack(new (std::nothrow) ScopeStack);
    if (!stack) return OutOfMemory;
    stack->depth = 0;
    InitRootScope(stack->level[0]);
    char line[kLineBufferSize];
    FILE* cursor = MainCursor(run);
    ErrorCode code = Ok;
    while (code == Ok && ReadLine(line, cursor)) code = DispatchLine(run, *stack, table, line);
    if (code == Ok && std::ferror(cursor)) code = ReadError;
    ReleaseOpenLevels(run, *stack, "Safety Net: deallocated");
    int depth = stack->depth;
    ReleaseRootLevel(*stack);
    if (code != Ok) return code;
    return ReportUnclosedLevels(run, depth);
}

}  // namespace meshcode
