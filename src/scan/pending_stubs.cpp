// Temporary definitions so the library links while the scanner is written.
// Each is removed when its real definition lands; none may remain.
#include "driver/run.h"

namespace meshcode {

const char* FirstNonBlank(const char* text) { return text; }
int ReadLineNumbers(const char*, double*, int, int& stored) { stored = 0; return 0; }
ErrorCode ReadNumberArray(Run&, char*, int&, double*, int, FILE*) { return SyntaxError; }
ErrorCode ReadTripleArray(Run&, char*, int&, double*, int, Point3*&, FILE*) { return SyntaxError; }
ErrorCode ReadPointArray(Run&, char*, int&, double*, int, Point3*&, FILE*, bool) { return SyntaxError; }
Point3* MakePoints(const double*, int, const double*) { return nullptr; }
void ReleasePoints(Point3*) {}

}  // namespace meshcode
