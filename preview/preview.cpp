// The preview run: convert the model into a temporary directory, compile
// the three generated files with the renderer, run it, and copy the
// picture to where the user asked for it. The directory is removed at the
// end, whatever happened.
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "preview/preview.h"
#include "preview/renderer_flags.h"
#include "preview/renderer_source.h"

namespace meshcode {

namespace {

// Goes to stdout when asked for with --help, and to stderr after a bad command line.
constexpr const char* kUsage =
    "usage: meshcode-preview MODEL.wrl OUT.png [--size=WIDTHxHEIGHT] [--view=AZIMUTH,ELEVATION]\n"
    "                        [converter switches such as -x, -va, -it, -c, -rf, -rn]\n"
    "a real model, as a viewer draws it, in vertex arrays: meshcode-preview model.wrl model.png -x -va\n";

constexpr const char* kVersion = "meshcode-preview 1.0 (Meshcode V1.0)\n";

// The order is the converter's argument order: code, header, data. ReadDrawFunction and
// CompileModel repeat these names as literals, so a rename must be made there too.
const char* const kGeneratedFiles[] = {"code.c", "head.h", "data.c"};

// The attribute lets the compiler check the arguments against the format string.
void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Adds the program's name in front but no line end, so each message brings its own.
void Say(const char* format, ...) {
    std::fputs("meshcode-preview: ", stderr);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

// Reads the number before the 'x', then the one after it: "640x480" gives 640 and 480. "640x" and
// "640x480px" are refused because a number is missing or text is left over. The request changes
// only when both numbers are good.
bool ParseSize(const char* text, PreviewRequest& request) {
    char* end = nullptr;
    long width = std::strtol(text, &end, 10);
    if (end == text || *end != 'x') return false;
    const char* rest = end + 1;
    long height = std::strtol(rest, &end, 10);
    if (end == rest || *end != '\0') return false;
    // Tested while still long, so the casts below cannot cut a value. A number too big for long
    // comes back from strtol as its limit and fails here as well.
    if (width < 1 || width > 2048 || height < 1 || height > 2048) return false;
    request.width = static_cast<int>(width);
    request.height = static_cast<int>(height);
    return true;
}

// Works like ParseSize with a comma and fractions: "-45,10.5" gives azimuth -45 and elevation
// 10.5. The angles are not limited to a range here.
bool ParseView(const char* text, PreviewRequest& request) {
    char* end = nullptr;
    double azimuth = std::strtod(text, &end);
    if (end == text || *end != ',') return false;
    const char* rest = end + 1;
    double elevation = std::strtod(rest, &end);
    if (end == rest || *end != '\0') return false;
    request.azimuth = azimuth;
    request.elevation = elevation;
    return true;
}

// Takes one argument after the two file names. The 7 is the length of "--size=" and of "--view=".
// If either is given twice, the later one wins.
bool ParseOption(const char* arg, PreviewRequest& request) {
    if (std::strncmp(arg, "--size=", 7) == 0) return ParseSize(arg + 7, request);
    if (std::strncmp(arg, "--view=", 7) == 0) return ParseView(arg + 7, request);
    // A single dash with something after it, such as "-va", is passed on unchecked, and the
    // converter judges it. "-", an unknown "--word" and a plain word are refused.
    if (arg[0] == '-' && arg[1] != '-' && arg[1] != '\0') {
        request.converterSwitches.push_back(arg);
        return true;
    }
    return false;
}

// The converter runs in the temporary directory, so a relative model path
// is made absolute first; an absolute path also never looks like a switch.
std::string AbsolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    std::vector<char> buffer(4096);
    // Fails also when the current directory does not fit the buffer; the empty result tells
    // ConvertModel to stop.
    if (getcwd(buffer.data(), buffer.size()) == nullptr) return std::string();
    return std::string(buffer.data()) + "/" + path;
}

// The converter beside this program, else the one of its build tree.
std::string FindConverter() {
    std::string directory = ProgramDirectory();
    if (!directory.empty() && IsExecutable(directory + "/meshcode")) return directory + "/meshcode";
#ifdef MESHCODE_BUILD_CONVERTER
    // This fallback exists only in builds that define the macro, and is tried after the program's
    // own directory.
    if (IsExecutable(MESHCODE_BUILD_CONVERTER)) return MESHCODE_BUILD_CONVERTER;
#endif
    return std::string();
}

// Runs the converter inside the temporary directory, so the bare output names land there. A
// negative status means it could not be run and gives PreviewSystemError; any other nonzero status
// is the converter's own failure and gives PreviewConvertFailed.
int ConvertModel(const PreviewRequest& request, const std::string& directory) {
    std::string converter = FindConverter();
    if (converter.empty()) {
        Say("cannot find the meshcode converter beside this program\n");
        return PreviewSystemError;
    }
    std::string model = AbsolutePath(request.modelPath);
    if (model.empty()) {
        Say("cannot tell the current directory\n");
        return PreviewSystemError;
    }
    std::vector<std::string> args{converter};
    // The switches keep the user's order and stand before the four file names.
    args.insert(args.end(), request.converterSwitches.begin(), request.converterSwitches.end());
    args.push_back(model);
    for (const char* name : kGeneratedFiles) args.push_back(name);
    int status = RunProgram(args, directory).status;
    if (status < 0) {
        Say("cannot run %s\n", converter.c_str());
        return PreviewSystemError;
    }
    if (status != 0) {
        Say("the converter failed with code %d\n", status);
        return PreviewConvertFailed;
    }
    return PreviewOk;
}

// Gets the drawing function's name from the generated header.
int ReadDrawFunction(const std::string& directory, std::string& name) {
    // A converter that only shows its usage text ends with 0 and writes nothing.
    for (const char* file : kGeneratedFiles) {
        if (access((directory + "/" + file).c_str(), R_OK) != 0) {
            Say("the converter wrote no code\n");
            return PreviewConvertFailed;
        }
    }
    std::string header;
    if (!ReadTextFile(directory + "/head.h", header)) {
        Say("cannot read the generated header\n");
        return PreviewSystemError;
    }
    // The name differs from model to model, for example DrawTableset, so it has to be read from
    // the header before the renderer can be built.
    name = FindDrawFunction(header);
    if (name.empty()) {
        Say("the generated header declares no drawing function\n");
        return PreviewConvertFailed;
    }
    return PreviewOk;
}

int WriteBuildFiles(const std::string& directory) {
    if (!WriteRendererFiles(directory)) {
        Say("cannot write the renderer into %s\n", directory.c_str());
        return PreviewSystemError;
    }
    return PreviewOk;
}

// Builds the renderer together with the generated code and data. The compiler's messages are shown
// only when it ran and failed.
int CompileModel(const std::string& directory, const std::string& drawFunction) {
    ProgramResult compiled = CompileRenderer(directory, drawFunction, {"code.c", "data.c"});
    if (compiled.status < 0) {
        // front() is valid because CompilerCommand returns at least one word.
        Say("cannot run the C compiler %s\n", CompilerCommand().front().c_str());
        return PreviewSystemError;
    }
    if (compiled.status != 0) {
        Say("the generated code does not compile; the compiler said:\n");
        // Printed with fputs and not as a format, since compiler messages may hold percent signs.
        std::fputs(compiled.output.c_str(), stderr);
        return PreviewCompileFailed;
    }
    return PreviewOk;
}

// Runs the built renderer, which writes picture.png in the temporary directory, then copies that
// to the requested place. A failed run returns before the copy, so a picture already there is left
// alone.
int RenderPicture(const PreviewRequest& request, const std::string& directory) {
    char view[2][32];
    // 17 significant digits carry a double through text unchanged. The longest result, such as
    // -1.7976931348623157e+308, has 24 characters and fits the 32.
    std::snprintf(view[0], sizeof view[0], "%.17g", request.azimuth);
    std::snprintf(view[1], sizeof view[1], "%.17g", request.elevation);
    std::vector<std::string> args{directory + "/render", "picture.png", std::to_string(request.width),
                                  std::to_string(request.height), view[0], view[1]};
    int status = RunProgram(args, directory).status;
    if (status < 0) {
        Say("cannot run the renderer\n");
        return PreviewSystemError;
    }
    if (status != 0) return PreviewRenderFailed;  // the renderer has said why
    if (!CopyFileContents(directory + "/picture.png", request.picturePath)) {
        Say("cannot write %s\n", request.picturePath.c_str());
        return PreviewRenderFailed;
    }
    return PreviewOk;
}

// Each step needs what the one before it left in the directory: generated files, function name,
// renderer source, program. The first status other than PreviewOk ends the run and is returned.
int PreviewInDirectory(const PreviewRequest& request, const std::string& directory) {
    int status = ConvertModel(request, directory);
    if (status != PreviewOk) return status;
    std::string drawFunction;
    status = ReadDrawFunction(directory, drawFunction);
    if (status != PreviewOk) return status;
    status = WriteBuildFiles(directory);
    if (status != PreviewOk) return status;
    status = CompileModel(directory, drawFunction);
    if (status != PreviewOk) return status;
    return RenderPicture(request, directory);
}

}  // namespace

bool WriteRendererFiles(const std::string& directory) {
    // The directory name must match the -Ishim option in RendererBuildArgs.
    return WriteGlShim(directory + "/shim", GlShim::RendererHooks) &&
           WriteTextFile(directory + "/renderer.c", kRendererSource);
}

// For DrawTableset and the usual two files this gives: cc -std=c99 -Ishim
// -DMESHCODE_DRAW=DrawTableset -o render renderer.c code.c data.c, then kRendererFlags. The
// relative names hold only when the compiler runs in the build directory, as CompileRenderer makes
// it do.
std::vector<std::string> RendererBuildArgs(const std::string& drawFunction,
                                           const std::vector<std::string>& generatedFiles) {
    std::vector<std::string> args = CompilerCommand();
    args.insert(args.end(), {"-std=c99", "-Ishim", "-DMESHCODE_DRAW=" + drawFunction, "-o",
                             "render", "renderer.c"});
    args.insert(args.end(), generatedFiles.begin(), generatedFiles.end());
    // These go last so that any libraries among them follow the sources that use them; a linker
    // may search in that order.
    for (const char* flag : kRendererFlags) args.push_back(flag);
    return args;
}

ProgramResult CompileRenderer(const std::string& directory, const std::string& drawFunction,
                              const std::vector<std::string>& generatedFiles) {
    return RunCapturing(RendererBuildArgs(drawFunction, generatedFiles), directory);
}

// The two file names must come first and the options after them. On false the request may be
// partly filled, so the caller must not use it.
bool ParsePreviewArguments(int argc, const char* const* argv, PreviewRequest& request) {
    if (argc < 3) return false;
    request.modelPath = argv[1];
    request.picturePath = argv[2];
    if (request.modelPath.empty() || request.picturePath.empty()) return false;
    if (!NamesPngFile(request.picturePath)) {
        Say("the picture is written as PNG: its name must end in .png\n");
        return false;
    }
    for (int i = 3; i < argc; ++i) {
        if (!ParseOption(argv[i], request)) {
            Say("cannot use the argument %s\n", argv[i]);
            return false;
        }
    }
    return true;
}

// The picture is PNG data, so it may only go to a name that says so.
bool NamesPngFile(const std::string& path) {
    const std::string tail = ".png";
    // Refuses ".png" alone, and keeps the subtraction below from wrapping on short names.
    if (path.size() <= tail.size()) return false;
    for (std::size_t i = 0; i < tail.size(); ++i) {
        const char c = path[path.size() - tail.size() + i];
        // The cast is needed because tolower is undefined for negative char values.
        if (std::tolower(static_cast<unsigned char>(c)) != tail[i]) return false;
    }
    return true;
}

std::vector<std::string> CompilerCommand() {
    std::vector<std::string> words;
    const char* setting = std::getenv("CC");
    const std::string command = setting != nullptr ? setting : "";
    std::size_t start = 0;
    // CC may hold flags after the program; words are split on blanks, no shell.
    while ((start = command.find_first_not_of(" \t", start)) != std::string::npos) {
        const std::size_t end = command.find_first_of(" \t", start);
        // "gcc -O2" gives "gcc" and "-O2". At the last word end is npos, so substr takes the rest
        // and the next search finds nothing, which ends the loop. Quotes have no special meaning.
        words.push_back(command.substr(start, end == std::string::npos ? end : end - start));
        start = end;
    }
    // Reached when CC is unset, empty or only blanks.
    if (words.empty()) words.push_back("cc");
    return words;
}

// Returns the name from the first line that matches exactly; an indented line does not match. For
// "extern void DrawTableset(void);" the line has 31 characters, head 12 and tail 7, so the 12 from
// index 12 are the name.
std::string FindDrawFunction(const std::string& header) {
    const std::string head = "extern void ";
    const std::string tail = "(void);";
    std::size_t start = 0;
    while (start < header.size()) {
        std::size_t end = header.find('\n', start);
        // The last line may lack its line end.
        if (end == std::string::npos) end = header.size();
        std::string line = header.substr(start, end - start);
        start = end + 1;
        // The length test comes first: it ensures a name of at least one character and keeps the
        // subtractions from wrapping.
        if (line.size() <= head.size() + tail.size() || line.compare(0, head.size(), head) != 0 ||
            line.compare(line.size() - tail.size(), tail.size(), tail) != 0) {
            continue;
        }
        std::string name = line.substr(head.size(), line.size() - head.size() - tail.size());
        // The name becomes part of a compiler option and then of the C code, so only identifier
        // characters are let through.
        if (name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") ==
            std::string::npos) {
            return name;
        }
    }
    return std::string();
}

// --help and --version count only as the sole argument. Otherwise the arguments are checked before
// the temporary directory is made, so a bad command line leaves nothing to remove.
int RunPreview(int argc, const char* const* argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return PreviewOk;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs(kVersion, stdout);
        return PreviewOk;
    }
    PreviewRequest request;
    if (!ParsePreviewArguments(argc, argv, request)) {
        std::fputs(kUsage, stderr);
        return PreviewUsage;
    }
    std::string directory = MakeTempDirectory("meshcode-preview");
    if (directory.empty()) {
        Say("cannot make a temporary directory\n");
        return PreviewSystemError;
    }
    int status = PreviewInDirectory(request, directory);
    // Runs for success and failure alike, because PreviewInDirectory reports errors by its return
    // value.
    RemoveDirectoryTree(directory);
    return status;
}

}  // namespace meshcode
