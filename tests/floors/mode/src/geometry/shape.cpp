// A handler that tests the mode itself instead of following a behaviour.
#include "base/base.h"

bool CullsFaces(const meshcode::Run& run) { return run.options.wholeScene; }
