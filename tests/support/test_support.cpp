/*
 * Gives the tests their fixtures: temporary files, complete converter runs with captured output,
 * and prepared states for calling single steps directly. Conversion runs the whole program in a
 * directory of its own and reads back the three files it wrote. TestRun and StringScan instead
 * build the structures that the translating and scanning functions work on, and their destructors
 * release them. The text helpers cut the drawing code out of the generated file and can put the
 * bodies of its helper functions back in place of their calls.
 */
#include "support/test_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "appearance/appearance.h"
#include "scan/scan.h"
#include "translate/translate.h"

namespace meshcode::testing {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "meshcode-XXXXXX").string();
    // mkdtemp replaces the six X characters in the string's own buffer, so afterwards `pattern`
    // holds the real name.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = pattern;
}

TempDir::~TempDir() {
    // The overload with an error code does not throw for a failed removal, which matters in a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream file(path, std::ios::binary);
    file << content;
}

// A file that cannot be opened reads as an empty string, so a caller that must tell the two apart
// needs FileExists.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool FileExists(const std::string& path) {
    struct stat info;
    // lstat looks at the name itself, so a symbolic link counts even when its target is gone.
    return lstat(path.c_str(), &info) == 0;
}

std::tm FixedClock() {
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mon = 11;
    time.tm_mday = 20;
    time.tm_hour = 14;
    time.tm_min = 3;
    time.tm_sec = 9;
    time.tm_wday = 0;
    // Counted from zero: 334 days come before December in a common year, and 334 + 20 - 1 = 353.
    // Nothing recomputes this field or the weekday, so both must be changed along with the date.
    time.tm_yday = 353;
    return time;
}

// Collects what a FILE* receives into a string.
struct MemoryStream {
    MemoryStream() { file = open_memstream(&text, &size); }
    ~MemoryStream() {
        // The stream has to be closed before its buffer is freed, as closing may still write to
        // it.
        if (file != nullptr) std::fclose(file);
        std::free(text);
    }
    std::string Take() {
        // open_memstream brings the pointer and the size up to date only on a flush or a close.
        std::fflush(file);
        return std::string(text, size);
    }
    FILE* file = nullptr;
    char* text = nullptr;
    std::size_t size = 0;
};

RunResult RunConverter(const std::vector<std::string>& args, const std::string& directory) {
    std::vector<const char*> argv;
    argv.push_back("meshcode");
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    // The closing null is not part of the count, so the call below passes args.size() + 1 for the
    // program name and the arguments.
    argv.push_back(nullptr);
    const std::filesystem::path before = std::filesystem::current_path();
    // The working directory belongs to the whole process. Relative names in `args` resolve here
    // during the run, and other threads must not depend on it meanwhile.
    std::filesystem::current_path(directory);
    MemoryStream out, err;
    RunResult result;
    result.code =
        RunMeshcode(static_cast<int>(args.size() + 1), argv.data(), out.file, err.file, FixedClock);
    std::filesystem::current_path(before);
    result.out = out.Take();
    result.err = err.Take();
    return result;
}

Options OptionsOf(const std::vector<std::string>& switches) {
    std::vector<const char*> argv = {"meshcode"};
    for (const std::string& word : switches) argv.push_back(word.c_str());
    argv.push_back("scene.wrl");
    Options options;
    // The parser's result is dropped, so a test with a mistyped switch gets no error from here.
    static_cast<void>(ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options));
    return options;
}

namespace {

// The translation of a run, written straight into files that stay.
std::string TranslateAlone(const std::string& input, const std::vector<std::string>& switches) {
    const Options options = OptionsOf(switches);
    TestRun test(input, options);
    // A rejected header yields an empty translation, not a failed test.
    if (CheckVrmlHeader(test.run) != Ok) return std::string();
    const bool given = options.centreMode == CentreMode::Given;
    static_cast<void>(TranslateNodes(test.run, given ? test.run.options.centre : nullptr));
    return test.Code();
}

}  // namespace

Conversion::Conversion(const std::string& input, const std::vector<std::string>& switches) {
    WriteFile(dir.File("scene.wrl"), input);
    std::vector<std::string> args = switches;
    args.insert(args.end(), {"scene.wrl", "code.c", "head.h", "data.c"});
    result = RunConverter(args, dir.path);
    code = ReadFile(dir.File("code.c"));
    header = ReadFile(dir.File("head.h"));
    data = ReadFile(dir.File("data.c"));
    // Only a run that returned 0 is sure to be cut at its frame. After another code the input is
    // translated a second time with the same switches, and that text is taken whole.
    translated = result.code == 0 ? DrawingBody(code) : TranslateAlone(input, switches);
}

std::string DrawingBody(const std::string& code) {
    const std::string openEnd =
        "/*** End of insert *********************************************/\n";
    std::size_t start = code.find(openEnd);
    if (start == std::string::npos) return std::string();
    start += openEnd.size();
    std::size_t end = code.find("/*** The following lines have been inserted by", start);
    // Without a closing frame the body reaches to the end of the text.
    if (end == std::string::npos) return code.substr(start);
    // Back up to the start of the closing frame's first line.
    std::size_t lineStart = code.rfind('\n', end);
    // If the closing frame follows at once, the newline found is the last character of the opening
    // one, so the length is 0.
    return code.substr(start, lineStart == std::string::npos ? 0 : lineStart + 1 - start);
}

namespace {

// "Draw<letters and digits>Use<four or more digits>" from `at`; its length, or 0.
std::size_t UseFunctionNameLength(const std::string& text, std::size_t at) {
    if (text.compare(at, 4, "Draw") != 0) return 0;
    std::size_t end = at + 4;
    while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end]))) ++end;
    // Digits are taken from the back because the middle part may hold some too. In
    // "DrawBox2Use0012" the walk stops after "Use", and the result is 15. "DrawBoxUse012" has one
    // digit too few and gives 0.
    std::size_t digits = end;
    while (digits > at + 4 && std::isdigit(static_cast<unsigned char>(text[digits - 1]))) {
        --digits;
    }
    if (end - digits < 4 || digits < at + 7 || text.compare(digits - 3, 3, "Use") != 0) return 0;
    return end - at;
}

}  // namespace

std::map<std::string, std::string> UseFunctionBodies(const std::string& code) {
    std::map<std::string, std::string> bodies;
    const std::string lead = "\nstatic void ";
    const std::string opening = "(void)\n{\n";
    for (std::size_t at = code.find(lead); at != std::string::npos; at = code.find(lead, at + 1)) {
        const std::size_t name = at + lead.size();
        const std::size_t length = UseFunctionNameLength(code, name);
        if (length == 0 || code.compare(name + length, opening.size(), opening) != 0) continue;
        const std::size_t start = name + length + opening.size();
        // The search starts at the newline after the opening brace, so that an empty body, where
        // this newline also precedes the closing brace, is found.
        const std::size_t close = code.find("\n}\n", start - 1);
        if (close == std::string::npos) continue;
        bodies[code.substr(name, length)] = code.substr(start, close + 1 - start);
    }
    return bodies;
}

namespace {

std::string ExpandCalls(const std::string& body, const std::map<std::string, std::string>& bodies,
                        int nesting) {
    std::string expanded;
    std::istringstream lines(body);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t tabs = line.find_first_not_of('\t');
        const std::size_t length =
            tabs == std::string::npos ? 0 : UseFunctionNameLength(line, tabs);
        auto found = bodies.end();
        // Only a line that holds nothing but the call is replaced. The nesting limit ends the
        // recursion if functions call each other in a circle; deeper calls stay in the text as
        // they are.
        if (nesting < 200 && length > 0 && line.substr(tabs + length) == "();") {
            found = bodies.find(line.substr(tabs, length));
        }
        if (found == bodies.end()) {
            expanded += line + "\n";
            continue;
        }
        // Depth 0 of a function is the drawing function's depth 0: one TAB.
        const std::string indent(tabs > 0 ? tabs - 1 : 0, '\t');
        // A call behind three TABs gives an indent of two, so an inner line with one TAB of its
        // own ends up behind three again.
        std::istringstream inner(ExpandCalls(found->second, bodies, nesting + 1));
        for (std::string innerLine; std::getline(inner, innerLine);) {
            expanded += indent + innerLine + "\n";
        }
    }
    return expanded;
}

}  // namespace

std::string ExpandedDrawingBody(const std::string& code) {
    return ExpandCalls(DrawingBody(code), UseFunctionBodies(code), 0);
}

TestRun::TestRun(const std::string& input, const Options& options) {
    WriteFile(dir.File("scene.wrl"), input);
    run.options = options;
    run.report.out = open_memstream(&outText, &outSize);
    run.report.err = open_memstream(&errText, &errSize);
    for (InputCursor*& cursor : run.input.cursor) {
        // Each cursor gets its own FILE on the same input, so they have separate read positions.
        FILE* file = std::fopen(dir.File("scene.wrl").c_str(), "rb");
        if (file == nullptr || (cursor = OpenInputCursor(file)) == nullptr) {
            throw std::runtime_error("cannot open the test input");
        }
    }
    const char* const names[3] = {"code.c", "head.h", "data.c"};
    // In the same order as the names above, since one index picks the file, its name and its error
    // code.
    const ErrorCode failCodes[3] = {CodeWriteError, HeaderWriteError, DataWriteError};
    for (int i = 0; i < 3; ++i) {
        if (OpenOutputFile(run.output.file[i], dir.File(names[i]).c_str(), failCodes[i]) != Ok) {
            throw std::runtime_error("cannot open test outputs");
        }
    }
    run.objectName = "Scene";
    const NodeBehaviours behaviours = ChooseBehaviours(run.options);
    if (PrepareRun(run, behaviours.listsGrow, behaviours.vrmlLists) != Ok) {
        throw std::runtime_error("cannot prepare test run");
    }
    // From here on, as -d asks; the filler line is not part of a handler's output.
    run.report.progress = options.debugOutput;
    state = std::make_unique<TranslationState>();
    StartTranslation(*state, options.centreMode != CentreMode::None ? run.options.centre : nullptr);
    StartMaterial(state->stack.level[0]);
    state->behaviours = ChooseBehaviours(options);
}

TestRun::~TestRun() {
    // The files are closed here, before the members are destroyed, so nothing is still open when
    // the directory is removed. The report streams stay open until the fillers are released, and
    // their buffers are freed last.
    for (OutputFile& file : run.output.file) static_cast<void>(CloseOutputFile(file));
    static_cast<void>(CloseOutputFile(run.useFunctions.definitions));
    for (InputCursor* cursor : run.input.cursor) CloseInputCursor(cursor);
    run.report.progress = false;
    ReleaseFillers(run);
    std::fclose(run.report.out);
    std::fclose(run.report.err);
    std::free(outText);
    std::free(errText);
}

std::string TestRun::ReadOutput(int index, const char* name) {
    // Written text may still be buffered, so it is flushed before the file is read. The marker
    // text makes a comparison fail visibly if that goes wrong.
    if (FlushOutput(run.output.file[index]) != Ok) return "<write failed>";
    return ReadFile(dir.File(name));
}

std::string TestRun::Code() { return ReadOutput(CodeFile, "code.c"); }
std::string TestRun::Header() { return ReadOutput(HeaderFile, "head.h"); }
std::string TestRun::Data() { return ReadOutput(DataFile, "data.c"); }

std::string TestRun::Out() {
    std::fflush(run.report.out);
    return std::string(outText, outSize);
}

std::string TestRun::Err() {
    std::fflush(run.report.err);
    return std::string(errText, errSize);
}

bool ReadKeywordLine(Run& run, char* line, const char* keyword) {
    if (!ReadLine(line, MainCursor(run))) return false;
    // The length is stored in an unsigned char, so a keyword may have at most 255 characters.
    const NodeEntry row = {keyword, static_cast<unsigned char>(std::strlen(keyword)), nullptr,
                           RootKind};
    const char* at = FindKeyword(line, row);
    if (at == nullptr) return false;
    char defName[kDefNameSize];
    PrepareNodeLine(line, row, at, defName);
    return true;
}

StringScan::StringScan(const std::string& input, int capacity, bool grows) : text(input) {
    // fmemopen refuses an empty buffer; an empty temporary file reads the same.
    FILE* file = text.empty() ? std::tmpfile() : fmemopen(text.data(), text.size(), "r");
    // If no stream could be made, the cursor stays null and the check below throws.
    if (file != nullptr) cursor = OpenInputCursor(file);
    report.out = open_memstream(&outText, &outSize);
    report.err = open_memstream(&errText, &errSize);
    report.progress = true;
    if (cursor == nullptr || report.out == nullptr || report.err == nullptr) {
        throw std::runtime_error("cannot open the input string");
    }
    work.numbers.reset(
        static_cast<double*>(AllocateBlock(sizeof(double) * static_cast<std::size_t>(capacity))));
    // Counted in numbers, not bytes, and it must match the block allocated above: a capacity of 4
    // needs 32 bytes with 8-byte doubles.
    work.capacity = capacity;
    work.grows = grows;
}

StringScan::~StringScan() {
    CloseInputCursor(cursor);
    for (FILE* file : {report.out, report.err}) {
        // Closing comes before the buffers are freed below, as the streams still own them until
        // then.
        if (file != nullptr) std::fclose(file);
    }
    std::free(outText);
    std::free(errText);
}

std::string StringScan::Out() {
    std::fflush(report.out);
    return std::string(outText, outSize);
}

std::string StringScan::Err() {
    std::fflush(report.err);
    return std::string(errText, errSize);
}

}  // namespace meshcode::testing
