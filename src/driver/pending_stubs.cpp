// Temporary definitions so the library links while the driver is written.
// Each is removed when its real definition lands; none may remain.
#include "driver/run.h"

namespace meshcode {

CommandLine ParseCommandLine(int, const char* const*, Options&) { return CommandLine{}; }
ObjectName MakeObjectName(std::string_view) { return ObjectName(); }
std::string StripDirectories(std::string_view name) { return std::string(name); }
std::string MakeHeaderGuard(std::string_view) { return std::string(); }
std::string MakeDateText(const std::tm&) { return std::string(); }
void PrintErrorText(Run&, ErrorCode) {}
ErrorCode WriteOpeningFrames(OutputStreams&, const BannerInfo&, const char*) { return SyntaxError; }
ErrorCode WriteClosingFrames(OutputStreams&, const BannerInfo&, const char*) { return SyntaxError; }

}  // namespace meshcode
