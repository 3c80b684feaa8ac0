// Temporary definitions so the library links while the translation core is
// written. Each is removed when its real definition lands; none may remain.
#include "driver/run.h"
#include "translate/translate.h"

namespace meshcode {

// Answers every call with a fixed result and leaves all arguments untouched. The table is
// value-initialized, so its very first row already has the null keyword that marks the end row,
// and no keyword can match.
NodeTable BuildNodeTable() { return NodeTable{}; }
void IgnoreTransformRows(NodeTable&) {}
void FillKeywordLengths(NodeTable&) {}
// Ok comes back without the input or the table being read, so success here does not mean that
// anything was translated.
ErrorCode TranslateNodes(Run&, const NodeTable&) { return Ok; }
void InitRootScope(Scope&) {}
ErrorCode RegisterDef(Run&, Scope&, int, const char*) { return SyntaxError; }
// No level claims an array, which agrees with the release functions below: they free nothing.
bool OwnsPoints(const ScopeStack&, int) { return false; }
bool OwnsNormals(const ScopeStack&, int) { return false; }
void ReleaseScope(Run&, ScopeStack&, int, const char*) {}
void ReleasePointArray(Run&, ScopeStack&, int, const char*) {}
void ReleaseNormalArray(Run&, ScopeStack&, int, const char*) {}
void ReleaseOpenLevels(Run&, ScopeStack&, const char*) {}
// The handlers fail instead of returning Ok, so a node that reaches one is reported as an error
// and not silently dropped.
ErrorCode HandleSeparator(Run&, ScopeStack&, NodeKind, char*, const char*) { return SyntaxError; }
ErrorCode HandleGroup(Run&, ScopeStack&, NodeKind, char*, const char*) { return SyntaxError; }
ErrorCode HandleCloseBrace(Run&, ScopeStack&, NodeKind, char*, const char*) { return SyntaxError; }
ErrorCode HandleIgnoredNode(Run&, ScopeStack&, NodeKind, char*, const char*) { return SyntaxError; }
ErrorCode SkipNode(Run&, char*, FILE*, int) { return SyntaxError; }
ErrorCode ExpectCloseBrace(Run&, char*, FILE*) { return SyntaxError; }

}  // namespace meshcode
