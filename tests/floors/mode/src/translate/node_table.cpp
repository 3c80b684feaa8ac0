// The floor that chooses the behaviours may read the mode.
#include "geometry/geometry.h"

bool CullsFaces(const meshcode::Options& options) { return options.wholeScene; }
