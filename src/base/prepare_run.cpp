// What a run needs before it translates, made in one step that the driver
// and the tests calling a single handler share.
#include "base/run.h"

namespace meshcode {

ErrorCode PrepareRun(Run& run, bool listsGrow, bool vrmlLists) {
    ErrorCode code = BuildFillers(run, run.options.indentBase, run.options.indentStep);
    if (code != Ok) return code;
    run.work.grows = listsGrow;
    run.work.vrmlLists = vrmlLists;
    return PrepareWorkArray(run.work);
}

}  // namespace meshcode
