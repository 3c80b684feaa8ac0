// Top floor: command line, run sequence, output frames and names.
#pragma once

#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

#include "base/base.h"

namespace meshcode {

constexpr const char* kProgramTitle = "Meshcode V1.0";
constexpr const char* kAttribution = "- converts VRML V1.0 scenes to OpenGL C code.";

struct BannerInfo {
    std::string programTitle;
    std::string inputName;
    std::string outputNames[3];  // code, header, data; directories stripped
    std::string dateText;
    std::string switchesText;  // empty: no switches
    std::string centreText;    // empty: no centre
    std::string headerGuard;
    std::string drawFunctionName;
    bool clientArrays = false;  // the drawing function saves and restores the client state
};

// ---- command line and run sequence --------------------------------------

enum class CommandOutcome { Convert, ShowHelp, ShowUsage, ShowVersion };

struct CommandLine {
    CommandOutcome outcome = CommandOutcome::ShowUsage;
    int inputIndex = 0;  // position of the input file in argv
};

// Local time of the run; tests pass a fixed one.
using LocalClock = std::tm (*)();

// The time a run's banners give: the moment SOURCE_DATE_EPOCH names, in UTC,
// when it holds a decimal number of seconds (so that two runs write the
// same files), otherwise the local time now.
std::tm ReadClock();

CommandLine ParseCommandLine(int argc, const char* const* argv, Options& options);
// Usage text on standard error; help text (no final line end) on standard output.
void PrintUsage(Run& run);
void PrintHelp(Run& run);
// The title line on standard output.
void PrintVersion(Run& run);
ObjectName MakeObjectName(std::string_view path);
// "%sOGL.c", "%sHdr.h", "%sDat.c" with the object name, in output order.
void MakeDefaultOutputNames(const ObjectName& name, std::string names[3]);
std::string StripDirectories(std::string_view name);
std::string MakeHeaderGuard(std::string_view headerName);
std::string MakeDateText(const std::tm& time);
void PrintErrorText(Run& run, ErrorCode code);

// Three binary read handles on the input; OpenFailed after its message.
ErrorCode OpenInputCursors(Run& run, const char* path);
void CloseInputCursors(Run& run);
// Whole-scene mode: the cursors move to a laid-out copy of the input (see
// LayOutScene). OpenFailed when no copy can be made, else the layout's code.
ErrorCode LayOutInput(Run& run);
// BadHeader, SyntaxError, Unsupported, WorkArrayFull, UnexpectedEof.
bool IsInputFault(ErrorCode code);
// "at line N of NAME": the input line of the last byte cursor 0 read.
void ReportInputLine(Run& run, const char* inputPath);
// First line of cursor 0: ReadError without one, BadHeader after its message.
ErrorCode CheckVrmlHeader(Run& run);
// True when the two names lead to one file: the same existing file (by any
// path or link), or the same path once resolved (existing parts with their
// links, ".", ".." and repeated separators; case-blind on Windows). Throws
// std::bad_alloc when memory runs out, as no answer is safe then.
bool NameSameFile(const std::string& a, const std::string& b);
// OpenFailed after its message when an output name is the input file itself.
ErrorCode CheckOutputsSpareInput(Run& run, const char* inputPath, const std::string names[3]);
// OpenFailed after its message, naming the first output name that leads to
// the same file as an earlier one.
ErrorCode CheckOutputsDistinct(Run& run, const std::string names[3]);
// OpenFailed after its message when the header name (directories stripped)
// holds a double quote or a control byte, which no #include line can carry.
ErrorCode CheckHeaderName(Run& run, const std::string& headerName);
// Opens code, header and data file in order, each to replace its file only
// at the end of a successful run; OpenFailed after its message.
ErrorCode OpenOutputStreams(Run& run, const std::string names[3]);
// Closes all three; a run that was Ok takes the code of the first file that
// was not completely written or could not replace its file. When the result
// is Ok the files are replaced in order, otherwise they stay as they were.
ErrorCode CloseOutputStreams(Run& run, ErrorCode code);

ErrorCode WriteOpeningFrames(OutputStreams& streams, const BannerInfo& banner,
                             const char* baseFiller);
ErrorCode WriteClosingFrames(OutputStreams& streams, const BannerInfo& banner,
                             const char* baseFiller);

// The whole conversion: arguments, standard streams and clock in, exit code out.
int RunMeshcode(int argc, const char* const* argv, FILE* out, FILE* err, LocalClock clock);

}  // namespace meshcode
