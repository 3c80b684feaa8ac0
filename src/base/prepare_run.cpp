// What a run needs before it translates, made in one step that the driver
// and the tests calling a single handler share.
#include "base/run.h"

namespace meshcode {

ErrorCode PrepareRun(Run& run, bool listsGrow) {
    ErrorCode code = BuildFillers(run, run.options.indentBase, run.options.indentStep);
    if (code != Ok) return code;
    run.work.grows = listsGrow;
    return PrepareWorkArray(run.work);
}

}  // namespace meshcode
