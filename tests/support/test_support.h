// Shared helpers of the tests: temporary directories, whole-run calls of the
// converter, and a prepared run record for calling one handler directly.
#pragma once

#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/run.h"
#include "driver/driver.h"
#include "scene/scene.h"

namespace meshcode::testing {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
struct TempDir {
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string File(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

void WriteFile(const std::string& path, const std::string& content);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

// The fixed clock of the tests: "Sun Dec 20 14:03:09 2026".
std::tm FixedClock();
constexpr const char* kFixedDate = "Sun Dec 20 14:03:09 2026";

struct RunResult {
    int code = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs the whole conversion in this process with `directory` as the working
// directory (so default output names land there). args exclude argv[0].
RunResult RunConverter(const std::vector<std::string>& args, const std::string& directory);

// Writes `input` to scene.wrl in a temporary directory, converts it with the
// switches given, writes code.c/head.h/data.c, and keeps all results.
// `translated` is the drawing function's body: what the translation wrote
// into the code file, also when the run failed and so left no files (it is
// then read from a translation of its own, with a given centre but no
// computed one).
struct Conversion {
    Conversion(const std::string& input, const std::vector<std::string>& switches = {});
    TempDir dir;
    RunResult result;
    std::string code, header, data;
    std::string translated;
};

// The part of a code file between the opening frame's last line and the
// closing frame (or the end of the file when the run failed).
std::string DrawingBody(const std::string& code);
// The statements of each function that draws a USE'd node, by its name.
std::map<std::string, std::string> UseFunctionBodies(const std::string& code);
// DrawingBody with every call of such a function replaced by the function's
// statements, indented to the call (TAB indentation): what the code would be
// if every instance were written out where it is drawn.
std::string ExpandedDrawingBody(const std::string& code);

// The options a command line of `switches` and the input "scene.wrl" gives.
Options OptionsOf(const std::vector<std::string>& switches);

// A run record as the driver has it when translation starts: the input on
// three cursors, the three outputs open, fillers built, the work array ready;
// and a fresh translation state at depth 0, with the options' centre when
// they give one. Standard output and error go to memory.
struct TestRun {
    explicit TestRun(const std::string& input, const Options& options = Options{});
    ~TestRun();
    TestRun(const TestRun&) = delete;
    TestRun& operator=(const TestRun&) = delete;
    // Flush and read what was written so far.
    std::string Code();
    std::string Header();
    std::string Data();
    std::string Out();
    std::string Err();
    TempDir dir;
    Run run;
    std::unique_ptr<TranslationState> state;

  private:
    std::string ReadOutput(int index, const char* name);
    char* outText = nullptr;
    std::size_t outSize = 0;
    char* errText = nullptr;
    std::size_t errSize = 0;
};

// Reads the next line of cursor 0 and prepares it as the dispatcher does for
// a handler: blanked through `keyword`, found as the dispatcher finds it.
// False when the input ends or the line does not hold the keyword.
bool ReadKeywordLine(Run& run, char* line, const char* keyword);

// What the scanner works with, and no run or file: `input` read from memory
// on one cursor (over fmemopen), diagnostics and progress lines to memory, and a
// work array of exactly `capacity` numbers (a heap block of that size, so
// the address sanitizer sees a store beyond it) that grows when asked.
struct StringScan {
    explicit StringScan(const std::string& input, int capacity = kWorkArrayCapacity,
                        bool grows = false);
    ~StringScan();
    StringScan(const StringScan&) = delete;
    StringScan& operator=(const StringScan&) = delete;
    std::string Out();
    std::string Err();
    Reporter report;
    InputCursor* cursor = nullptr;
    WorkArray work;

  private:
    std::string text;
    char* outText = nullptr;
    std::size_t outSize = 0;
    char* errText = nullptr;
    std::size_t errSize = 0;
};

}  // namespace meshcode::testing
