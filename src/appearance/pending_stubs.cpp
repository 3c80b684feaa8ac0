// Temporary definitions so the library links while the appearance handlers
// are written. Each is removed when its real definition lands; none may remain.
#include "appearance/appearance.h"
#include "driver/run.h"

namespace meshcode {

ErrorCode HandleTransform(Run&, ScopeStack&, NodeKind, char*, const char*) { return SyntaxError; }
ErrorCode HandleTranslation(Run&, ScopeStack&, NodeKind, char*, const char*) { return SyntaxError; }
ErrorCode HandleRotation(Run&, ScopeStack&, NodeKind, char*, const char*) { return SyntaxError; }
ErrorCode HandleScale(Run&, ScopeStack&, NodeKind, char*, const char*) { return SyntaxError; }
ErrorCode HandleMatrixTransform(Run&, ScopeStack&, NodeKind, char*, const char*) { return SyntaxError; }
ErrorCode HandleInfo(Run&, ScopeStack&, NodeKind, char*, const char*) { return SyntaxError; }

}  // namespace meshcode
