// Temporary definitions so the library links while the centre pre-pass is
// written. Removed when the real definitions land; none may remain.
#include "driver/run.h"

namespace meshcode {

ErrorCode FindBoundingBox(Run&, BoundingBox&) { return SyntaxError; }
void ComputeObjectCenter(const BoundingBox&, double*) {}

}  // namespace meshcode
