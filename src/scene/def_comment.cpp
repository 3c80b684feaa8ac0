// The comment every DEF name given to a translated or skipped node gets.
#include "base/run.h"
#include "scene/scene.h"

namespace meshcode {

ErrorCode WriteDefComment(Run& run, int depth, const char* lead, const char* defName,
                          const char* tail) {
    return WriteComment(CodeOut(run), "%s/*** %s: %s %s ***/\n", Filler(run, depth), lead, defName,
                        tail);
}

}  // namespace meshcode
