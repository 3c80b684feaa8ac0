// Temporary definitions so the library links while the scanner is written.
// Each is removed when its real definition lands; none may remain.
#include "driver/run.h"

namespace meshcode {

const char* FindNumberStart(const char*) { return nullptr; }
int NumberLength(const char*) { return 0; }
double ConvertNumber(const char*, int) { return 0.0; }
int ConvertInteger(const char*, int) { return 0; }
double ParseDecimalPrefix(const char*) { return 0.0; }
ErrorCode SeekNumber(char*, FILE*) { return SyntaxError; }
ErrorCode ReadNumber(Run&, char*, const char*&, FILE*, double&) { return SyntaxError; }
ErrorCode ReadVector3(Run&, char*, const char*&, double*, FILE*) { return SyntaxError; }
ErrorCode ReadVector4(Run&, char*, const char*&, double*, FILE*) { return SyntaxError; }
const char* FirstNonBlank(const char* text) { return text; }
int ReadLineNumbers(const char*, double*, int, int& stored) { stored = 0; return 0; }
ErrorCode ReadNumberArray(Run&, char*, int&, double*, int, FILE*) { return SyntaxError; }
ErrorCode ReadTripleArray(Run&, char*, int&, double*, int, Point3*&, FILE*) { return SyntaxError; }
ErrorCode ReadPointArray(Run&, char*, int&, double*, int, Point3*&, FILE*, bool) { return SyntaxError; }
Point3* MakePoints(const double*, int, const double*) { return nullptr; }
void ReleasePoints(Point3*) {}

}  // namespace meshcode
