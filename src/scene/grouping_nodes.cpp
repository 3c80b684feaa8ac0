// Separator levels, the braces of the other grouping nodes, and the
// selection of an LOD's first Separator child.
#include "base/run.h"
#include "scene/scene.h"

namespace meshcode {

// Tracks braces on two scales and writes the OpenGL push and pop code that goes with them. A
// Separator pushes a new Scope level, while the other grouping nodes only raise the sub-brace
// depth within the current level, so a close brace goes to the sub-braces first and to the level
// once none are open. An LOD marks its own sub-brace depth; Separators opened directly under it
// are numbered by the shared lodChildCounter, and past the first child output is suppressed while
// the nesting is still tracked. DEF names registered on opening supply the matching end comments
// on closing.
ErrorCode ReportNestedLod(Run& run) {
    Report(run.report, "Nested LOD nodes are not supported\n");
    return Unsupported;
}

ErrorCode ReportMissingCloseBraces(Run& run, int count) {
    if (count == 0) return Ok;
    if (count == 1) {
        Report(run.report, "%d close brace was not found - corrupt input file?\n", count);
    } else {
        Report(run.report, "%d close braces were not found - corrupt input file?\n", count);
    }
    return SyntaxError;
}

// Child 1 gets an opening brace in its comment, which CloseLevel balances with the "End of ACTIVE"
// line; later children, such as 02, get a single line and no end.
static ErrorCode WriteLodComment(Run& run, int depth, int child) {
    if (child == 1) {
        return WriteF(CodeOut(run), "%s/*** Start of ACTIVE Level of Detail (%2.2d) { ***/\n",
                      Filler(run, depth), child);
    }
    return WriteF(CodeOut(run), "%s/*** INACTIVE Level of Detail (%2.2d) (IGNORED) ***/\n",
                  Filler(run, depth), child);
}

static ErrorCode PushLevel(Run& run, ScopeStack& stack, NodeKind kind) {
    // Depth 99 is the last usable index of the 100 levels, so a push from 99 is refused before
    // anything is changed.
    if (stack.depth + 1 >= kScopeLevels) {
        Report(run.report, "Separator nodes nested deeper than %d levels are not supported\n",
               kScopeLevels - 1);
        return SyntaxError;
    }
    Scope& child = stack.level[stack.depth + 1];
    // The copy lets the child inherit the material, the point and normal pointers and inLod. Brace
    // depths and the DEF count must then start afresh, or the child would act on its parent's LOD
    // and names.
    child = stack.level[stack.depth];
    child.kind = kind;
    child.subBraceDepth = 0;
    child.lodBraceDepth = -1;
    child.defCount = 0;
    ++stack.depth;
    return Ok;
}

ErrorCode HandleSeparator(Run& run, TranslationState& state, NodeKind kind, char*,
                          const char* defName) {
    Progress(run.report, "Indentation Found!\n");
    ScopeStack& stack = state.stack;
    // Must be tested before PushLevel, which sets the new level's lodBraceDepth to -1. For the
    // same reason a Separator nested inside an LOD child is not counted as another child.
    if (Current(stack).lodBraceDepth != -1) {
        ++state.lodChildCounter;
        ErrorCode code = WriteLodComment(run, stack.depth, state.lodChildCounter);
        if (code != Ok) return code;
    }
    if (ErrorCode code = PushLevel(run, stack, kind); code != Ok) return code;
    // The level is pushed even for an inactive child, so that its close brace pops that level and
    // not the parent's.
    if (state.lodChildCounter > 1) return Ok;  // an INACTIVE child writes nothing more
    const char* filler = Filler(run, stack.depth);
    if (defName != nullptr) {
        ErrorCode code = WriteDefComment(run, stack.depth, "Start of DEF", defName, "{");
        if (code != Ok) return code;
        code = RegisterDef(run, Current(stack), stack.depth, defName);
        if (code != Ok) return code;
    }
    return WriteF(CodeOut(run), "%sglPushAttrib(GL_ALL_ATTRIB_BITS);\n%sglPushMatrix();\n", filler,
                  filler);
}

ErrorCode HandleGroup(Run& run, TranslationState& state, NodeKind kind, char*,
                      const char* defName) {
    ScopeStack& stack = state.stack;
    Scope& scope = Current(stack);
    if (kind == LodKind) {
        // Since inLod is copied to deeper levels, this also refuses an LOD nested several
        // Separators down.
        if (scope.inLod) return ReportNestedLod(run);
        Progress(run.report, "LOD Sub Indentation Found!\n");
        ++scope.subBraceDepth;
        // With one Group already open, the LOD's brace is at depth 2 and lodBraceDepth becomes 2;
        // the close brace met at depth 2 then ends the LOD.
        scope.lodBraceDepth = scope.subBraceDepth;
        scope.inLod = 1;
    } else {
        Progress(run.report, "Sub Indentation Found!\n");
        ++scope.subBraceDepth;
    }
    if (state.lodChildCounter > 1 || defName == nullptr) return Ok;
    // The Group family's comment has two blanks before its brace.
    ErrorCode code = WriteDefComment(run, stack.depth, "Start of DEF", defName, " {");
    if (code != Ok) return code;
    return RegisterDef(run, scope, stack.depth, defName);
}

static ErrorCode WriteEndOfDef(Run& run, int depth, const char* name) {
    return WriteDefComment(run, depth, "End of DEF", name, "}");
}

// Closes the innermost Group, Switch, LOD or TransformSeparator brace. A DEF
// comment that was opened at this brace is always closed, also while an LOD
// child is being skipped: names are only registered where comments are written.
static ErrorCode CloseSubBrace(Run& run, TranslationState& state) {
    ScopeStack& stack = state.stack;
    Scope& scope = Current(stack);
    // Names are closed last in, first out: only the newest entry can belong to this brace, and a
    // differing depth means the brace had no registered name.
    if (scope.defCount > 0 && scope.defs[scope.defCount - 1].subBraceDepth == scope.subBraceDepth) {
        int last = scope.defCount - 1;
        if (ErrorCode code = WriteEndOfDef(run, stack.depth, scope.defs[last].name); code != Ok) {
            return code;
        }
        delete[] scope.defs[last].name;
        scope.defs[last].name = nullptr;
        Progress(run.report, "\tDeallocated DEF[%d][%3.3d]!\n", stack.depth, last);
        --scope.defCount;
    }
    if (scope.lodBraceDepth == scope.subBraceDepth) {
        Progress(run.report, "LOD Sub Indentation Close Found!\n");
        scope.inLod = 0;
        scope.lodBraceDepth = -1;
        // Ends the suppression of output and lets the next LOD number its children from 1 again.
        state.lodChildCounter = 0;
    } else {
        Progress(run.report, "Sub Indentation Close Found!\n");
    }
    --scope.subBraceDepth;
    return Ok;
}

static ErrorCode CloseLevel(Run& run, TranslationState& state) {
    Progress(run.report, "Indentation Close Found!\n");
    ScopeStack& stack = state.stack;
    Scope& scope = Current(stack);
    // The same limit as in HandleSeparator, so pops are written only where the pushes were.
    if (state.lodChildCounter <= 1) {
        const char* filler = Filler(run, stack.depth);
        ErrorCode code =
            WriteF(CodeOut(run), "%sglPopMatrix();\n%sglPopAttrib();\n", filler, filler);
        if (code != Ok) return code;
        if (scope.defCount > 0) {
            code = WriteEndOfDef(run, stack.depth, scope.defs[scope.defCount - 1].name);
            if (code != Ok) return code;
        }
    }
    if (stack.depth == 0) {
        Report(run.report, "Found more close braces than open braces (syntax error?)\n");
        return SyntaxError;
    }
    // Runs before the depth drops, because ownership of the arrays is judged against the parent
    // level.
    ReleaseScope(run, stack, stack.depth, "\tDeallocated");
    --stack.depth;
    // Current is now the parent: its open LOD shows that the closed level was a direct child, and
    // a counter of 1 that it was the active one.
    if (Current(stack).lodBraceDepth != -1 && state.lodChildCounter == 1) {
        return WriteF(CodeOut(run), "%s/*** End of ACTIVE Level of Detail (%2.2d) } ***/\n",
                      Filler(run, stack.depth), 1);
    }
    return Ok;
}

ErrorCode HandleCloseBrace(Run& run, TranslationState& state, NodeKind, char*, const char*) {
    if (Current(state.stack).subBraceDepth > 0) return CloseSubBrace(run, state);
    return CloseLevel(run, state);
}

}  // namespace meshcode
