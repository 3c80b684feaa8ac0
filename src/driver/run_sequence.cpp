// Placeholder until the run sequence lands: keeps the library linkable.
#include "driver/run.h"

namespace meshcode {

int RunMeshcode(int, const char* const*, FILE*, FILE*, LocalClock) { return 0; }

}  // namespace meshcode
