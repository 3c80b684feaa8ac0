// One conversion from the command line to the exit code.
#include <cstring>
#include <new>

#include "base/run.h"
#include "driver/driver.h"
#include "translate/translate.h"

namespace meshcode {

ErrorCode OpenInputCursors(Run& run, const char* path) {
    for (InputCursor*& cursor : run.input.cursor) {
        // Binary mode: a position taken on one cursor is valid on the others.
        FILE* file = std::fopen(path, "rb");
        if (file == nullptr) {
            Report(run.report, "Error opening input file %s\n", path);
            CloseInputCursors(run);
            return OpenFailed;
        }
        // The cursor reads in blocks of its own.
        std::setvbuf(file, nullptr, _IONBF, 0);
        cursor = OpenInputCursor(file);
        if (cursor == nullptr) {
            CloseInputCursors(run);
            return OutOfMemory;
        }
    }
    return Ok;
}

void CloseInputCursors(Run& run) {
    for (InputCursor*& cursor : run.input.cursor) {
        CloseInputCursor(cursor);
        cursor = nullptr;
    }
    if (!run.input.scratchPath.empty()) std::remove(run.input.scratchPath.c_str());
    run.input.scratchPath.clear();
}

namespace {

void CloseFiles(FILE* const (&files)[3]) {
    for (FILE* file : files) {
        if (file != nullptr) std::fclose(file);
    }
}

// The copy, opened for writing and twice for reading. On POSIX its name is
// removed at once, so that no copy outlives the run, even a killed one;
// Windows cannot remove an open file: `path` then stays to remove it later.
ErrorCode OpenScratchCopy(Run& run, FILE* (&files)[3], std::string& path) {
    files[0] = CreateScratchFile(path);
    if (files[0] == nullptr) {
        Report(run.report, "Could not create a scratch file for the laid-out input\n");
        return OpenFailed;
    }
    for (int i = 1; i <= 2; ++i) {
        files[i] = std::fopen(path.c_str(), "rb");
        if (files[i] != nullptr) std::setvbuf(files[i], nullptr, _IONBF, 0);
    }
#if !defined(_WIN32)
    std::remove(path.c_str());
    path.clear();
#endif
    if (files[1] != nullptr && files[2] != nullptr) return Ok;
    CloseFiles(files);
    if (!path.empty()) std::remove(path.c_str());
    Report(run.report, "Error opening the laid-out copy of the input\n");
    return OpenFailed;
}

// The layout keeps what it reads in strings, which may run out of memory.
ErrorCode WriteLayout(Run& run, FILE* copy) {
    FILE* input = MainCursor(run)->file;
    if (!SeekPosition(input, 0)) return SeekFailed;
    try {
        return LayOutScene(run.report, input, copy, run.input.lines);
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    }
}

}  // namespace

ErrorCode LayOutInput(Run& run) {
    FILE* files[3] = {nullptr, nullptr, nullptr};
    std::string path;
    ErrorCode code = OpenScratchCopy(run, files, path);
    if (code != Ok) return code;
    code = WriteLayout(run, files[0]);
    for (int i = 0; code == Ok && i < 3; ++i) {
        if (!SeekPosition(files[i], 0)) code = SeekFailed;
    }
    if (code != Ok) {
        CloseFiles(files);
        if (!path.empty()) std::remove(path.c_str());
        return code;
    }
    // The cursors move from the input to the copy.
    CloseInputCursors(run);
    for (int i = 0; i < 3; ++i) {
        run.input.cursor[i] = OpenInputCursor(files[i]);
        files[i] = nullptr;
        if (run.input.cursor[i] == nullptr) code = OutOfMemory;
    }
    run.input.scratchPath = path;
    return code;
}

bool IsInputFault(ErrorCode code) {
    return code == BadHeader || code == SyntaxError || code == Unsupported ||
           code == WorkArrayFull || code == UnexpectedEof;
}

void ReportInputLine(Run& run, const char* inputPath) {
    std::int64_t line = 1;
    InputCursor* cursor = MainCursor(run);
    // Without the copy (a refused header) the fault is on the first line.
    const bool laidOut = !run.input.lines.marks.empty();
    FilePosition position = cursor != nullptr && laidOut ? TellPosition(cursor) : -1;
    InputCursor* counter = run.input.cursor[1];
    if (run.input.lines.refusedLine > 0) {
        line = run.input.lines.refusedLine;  // the layout stopped there
    } else if (position > 0 && counter != nullptr && SeekPosition(counter, 0)) {
        // The line of the last byte read.
        line += CountLineFeeds(counter, position - 1);
        line = OriginalLine(run.input.lines, line);
    }
    Report(run.report, "at line %lld of %s\n", static_cast<long long>(line), inputPath);
}

ErrorCode CheckVrmlHeader(Run& run) {
    char line[kLineBufferSize];
    if (ReadLinePiece(MainCursor(run), line) == 0) return ReadError;
    if (std::strstr(line, "VRML V1.0 ascii") != nullptr) return Ok;
    if (std::strstr(line, "#VRML V") != nullptr) {
        Report(run.report, "VRML versions other than V1.0 are not supported\n");
    } else {
        Report(run.report, "Could not find or recognize VRML version string in first line\n");
    }
    return BadHeader;
}

// Opening an output over the input would destroy the model before it is
// read, whatever path or link names it.
ErrorCode CheckOutputsSpareInput(Run& run, const char* inputPath, const std::string names[3]) {
    for (int i = 0; i < 3; ++i) {
        if (NameSameFile(inputPath, names[i])) {
            Report(run.report, "Error opening %s for writing\n", names[i].c_str());
            return OpenFailed;
        }
    }
    return Ok;
}

// Two streams written into one file would leave neither of them whole.
ErrorCode CheckOutputsDistinct(Run& run, const std::string names[3]) {
    for (int i = 1; i < 3; ++i) {
        for (int j = 0; j < i; ++j) {
            if (NameSameFile(names[j], names[i])) {
                Report(run.report, "Error opening %s for writing\n", names[i].c_str());
                return OpenFailed;
            }
        }
    }
    return Ok;
}

// A quote or a control byte would end the include line's string early or
// put the rest of the name on a line of its own.
ErrorCode CheckHeaderName(Run& run, const std::string& headerName) {
    for (char c : headerName) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || byte < 32 || byte == 127) {
            Report(run.report, "Header file name %s cannot be written in an #include line\n",
                   headerName.c_str());
            return OpenFailed;
        }
    }
    return Ok;
}

ErrorCode OpenOutputStreams(Run& run, const std::string names[3]) {
    static const ErrorCode kFailCodes[3] = {CodeWriteError, HeaderWriteError, DataWriteError};
    for (int i = 0; i < 3; ++i) {
        const ErrorCode code =
            OpenReplacingOutput(run.output.file[i], names[i].c_str(), kFailCodes[i]);
        if (code == Ok) continue;
        if (code == OpenFailed) {
            Report(run.report, "Error opening %s for writing\n", names[i].c_str());
        }
        // The failed open is what is reported; the files before it stay as they were.
        for (int j = 0; j < i; ++j) {
            static_cast<void>(CloseOutputFile(run.output.file[j]));
            DiscardOutputFile(run.output.file[j]);
        }
        return code;
    }
    return Ok;
}

ErrorCode CloseOutputStreams(Run& run, ErrorCode code) {
    for (OutputFile& file : run.output.file) {
        // Closing flushes: a write that fails only now still fails the file.
        const ErrorCode closed = CloseOutputFile(file);
        if (code == Ok) code = closed;
    }
    // Only a complete run replaces the files, in order; after a failure
    // every file stays as it was before the run.
    for (OutputFile& file : run.output.file) {
        if (code == Ok) {
            code = CommitOutputFile(file);
        } else {
            DiscardOutputFile(file);
        }
    }
    return code;
}

namespace {

// The pre-pass reads cursor 0 to the end; the translation then starts over.
ErrorCode FindCentre(Run& run, double centre[3]) {
    BoundingBox box;
    ErrorCode code =
        run.options.wholeScene ? FindSceneBoundingBox(run, box) : FindBoundingBox(run, box);
    if (code != Ok) return code;
    if (!SeekPosition(MainCursor(run), 0)) return SeekFailed;
    ComputeObjectCenter(box, centre);
    std::fprintf(run.report.out, "Computed object center: (%5.4f, %5.4f, %5.4f)\n", centre[0],
                 centre[1], centre[2]);
    return Ok;
}

// Three names after the input are the outputs; fewer are ignored.
void ChooseOutputNames(const Run& run, int argc, const char* const* argv, int inputIndex,
                       std::string names[3]) {
    if (argc - 1 - inputIndex < 3) {
        MakeDefaultOutputNames(run.objectName, names);
        return;
    }
    for (int i = 0; i < 3; ++i) names[i] = argv[inputIndex + 1 + i];
}

// A name refused here would have spoilt the input or another output.
ErrorCode CheckOutputNames(Run& run, const char* inputPath, const std::string names[3]) {
    ErrorCode code = CheckHeaderName(run, StripDirectories(names[HeaderFile]));
    if (code == Ok) code = CheckOutputsSpareInput(run, inputPath, names);
    if (code == Ok) code = CheckOutputsDistinct(run, names);
    return code;
}

std::string MakeCentreText(const double centre[3]) {
    const char* format = "(%5.4f, %5.4f, %5.4f)";
    int length = std::snprintf(nullptr, 0, format, centre[0], centre[1], centre[2]);
    if (length < 0) return std::string();
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, centre[0], centre[1], centre[2]);
    text.pop_back();
    return text;
}

// `centre` is nullptr when no centre is subtracted.
BannerInfo MakeBanner(const Run& run, const char* inputPath, const std::string names[3],
                      const double* centre, LocalClock clock) {
    BannerInfo banner;
    banner.drawFunctionName = "Draw" + run.objectName;
    banner.inputName = StripDirectories(inputPath);
    for (int i = 0; i < 3; ++i) banner.outputNames[i] = StripDirectories(names[i]);
    banner.headerGuard = MakeHeaderGuard(banner.outputNames[HeaderFile]);
    banner.dateText = MakeDateText(clock());
    banner.programTitle = kProgramTitle;
    banner.switchesText = run.options.appliedSwitches;
    banner.clientArrays = run.options.vertexArrays;
    banner.holdsDrawing = run.options.wholeScene;
    if (centre != nullptr) banner.centreText = MakeCentreText(centre);
    return banner;
}

struct Arguments {
    int argc;
    const char* const* argv;
    int inputIndex;
};

// The steps of a conversion in order. No output file is opened before the
// input has passed its header check and the centre is known.
ErrorCode ConvertSteps(Run& run, const Arguments& args, LocalClock clock) {
    const char* inputPath = args.argv[args.inputIndex];
    const Options& options = run.options;
    ErrorCode code = OpenInputCursors(run, inputPath);
    if (code != Ok) return code;
    code = CheckVrmlHeader(run);
    if (code == Ok && options.wholeScene) code = LayOutInput(run);
    if (code != Ok) return code;
    const NodeBehaviours behaviours = ChooseBehaviours(options);
    code = PrepareRun(run, behaviours.listsGrow, behaviours.vrmlLists);
    if (code != Ok) return code;
    double centre[3] = {options.centre[0], options.centre[1], options.centre[2]};
    if (options.centreMode == CentreMode::Computed) code = FindCentre(run, centre);
    if (code != Ok) return code;
    const double* subtract = options.centreMode == CentreMode::None ? nullptr : centre;
    run.objectName = MakeObjectName(inputPath);
    std::string names[3];
    ChooseOutputNames(run, args.argc, args.argv, args.inputIndex, names);
    code = CheckOutputNames(run, inputPath, names);
    if (code != Ok) return code;
    code = OpenOutputStreams(run, names);
    if (code != Ok) return code;
    const BannerInfo banner = MakeBanner(run, inputPath, names, subtract, clock);
    code = WriteOpeningFrames(run.output, banner, Filler(run, 0));
    if (code != Ok) return code;
    code = TranslateNodes(run, subtract);
    if (code != Ok) return code;
    code = WriteClosingFrames(run.output, banner, Filler(run, 0));
    if (code != Ok) return code;
    return WriteUseFunctions(run);
}

ErrorCode Convert(Run& run, const Arguments& args, LocalClock clock) {
    ErrorCode code;
    try {
        code = ConvertSteps(run, args, clock);
    } catch (const std::bad_alloc&) {
        // Names and banner texts are strings; running out of memory for one
        // ends the run like any other allocation failure.
        code = OutOfMemory;
    }
    // Whole-scene mode tells where in the input a fault was found.
    if (run.options.wholeScene && IsInputFault(code)) {
        ReportInputLine(run, args.argv[args.inputIndex]);
    }
    code = CloseOutputStreams(run, code);
    // Left open only by a run that failed: its functions are not written.
    static_cast<void>(CloseOutputFile(run.useFunctions.definitions));
    ReleaseFillers(run);
    CloseInputCursors(run);
    run.work.numbers.reset();
    return code;
}

// The switches text of the banner is a string, which may run out of memory.
ErrorCode ReadCommandLine(int argc, const char* const* argv, Options& options, CommandLine& line) {
    try {
        line = ParseCommandLine(argc, argv, options);
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    }
    return Ok;
}

}  // namespace

int RunMeshcode(int argc, const char* const* argv, FILE* out, FILE* err, LocalClock clock) {
    Run run;
    run.report.out = out;
    run.report.err = err;
    CommandLine line;
    ErrorCode code = ReadCommandLine(argc, argv, run.options, line);
    run.report.progress = run.options.debugOutput;
    if (code == Ok) {
        if (line.outcome == CommandOutcome::ShowUsage) {
            PrintUsage(run);
            return Ok;
        }
        if (line.outcome == CommandOutcome::ShowHelp) {
            PrintHelp(run);
            return Ok;
        }
        if (line.outcome == CommandOutcome::ShowVersion) {
            PrintVersion(run);
            return Ok;
        }
        code = Convert(run, Arguments{argc, argv, line.inputIndex}, clock);
    }
    if (code != Ok) {
        PrintErrorText(run, code);
        Report(run.report, "Error code %d detected - aborted\n", static_cast<int>(code));
    }
    return code;
}

}  // namespace meshcode
