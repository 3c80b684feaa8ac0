// The command line: switches, then the input file, then optionally the code,
// header and data file names. Also the usage and help texts.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/run.h"
#include "driver/driver.h"
#include "scan/scan.h"

namespace meshcode {

namespace {

// Turns the arguments into a CommandLine and fills the Options on the way. ParseCommandLine hands
// the leading arguments one by one to ApplySwitch, which changes the options and answers with an
// effect: Applied moves on to the next argument, NotASwitch marks the input file, and the
// remaining effects end the parse through OutcomeOf. Applied switches other than -d are also
// gathered as text, a blank after each, and the final blank is dropped when the parse succeeds.
// The print functions write fixed texts to the run's output or error stream.
enum class SwitchEffect { Applied, ShowUsage, ShowHelp, ShowVersion, NotASwitch };

// A prefix match, so whatever follows the prefix is left for the caller to read or ignore:
// "-cx1.5" starts with "-cx", and also with "-c".
bool StartsWith(const char* arg, const char* prefix) {
    return std::strncmp(arg, prefix, std::strlen(prefix)) == 0;
}

// strtol on the text, with values beyond 32 bits taken as the nearest end.
int ParseSwitchInteger(const char* text) {
    // Text without leading digits gives 0, so a bare "-f" sets an indentation of 0. Clamping
    // instead of casting matters where long has 64 bits: 4294967296 would be cut to 0 and pass the
    // range test in SetIndent, but as INT32_MAX it is refused.
    long value = std::strtol(text, nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int>(value);
}

// At most the first `count` characters of the argument, then one blank.
void AppendSwitch(Options& options, const char* arg, std::size_t count) {
    options.appliedSwitches.append(arg, std::min(std::strlen(arg), count));
    options.appliedSwitches += ' ';
}

// A value beyond the range of a GLfloat could not be written as C code, so
// it is an invalid value like an indentation outside 0..7.
SwitchEffect SetCentreComponent(Options& options, const char* arg, int axis) {
    // The number starts after the three characters of "-cx", "-cy" or "-cz". Nothing in the
    // options has changed yet when the value is refused.
    const double value = ParseDecimalPrefix(arg + 3);
    if (!IsFloatValue(value)) return SwitchEffect::ShowUsage;
    options.centreMode = CentreMode::Given;
    options.centre[axis] = value;
    // The whole argument is recorded, value included, unlike the switches that go through
    // AppendSwitch with a fixed length.
    options.appliedSwitches += arg;
    options.appliedSwitches += ' ';
    return SwitchEffect::Applied;
}

// -f and -b: "t" is one TAB, otherwise 0 to 7 blanks.
SwitchEffect SetIndent(Options& options, const char* arg, int& setting) {
    if (arg[2] == 't') {
        // -1 stands for the TAB, which the range test below keeps apart from any typed number:
        // "-f-1" is refused.
        setting = -1;
    } else {
        int value = ParseSwitchInteger(arg + 2);
        if (value < 0 || value > 7) return SwitchEffect::ShowUsage;
        setting = value;
    }
    AppendSwitch(options, arg, 3);
    return SwitchEffect::Applied;
}

// The count of 3 fits the callers' switches, which are a dash and two letters; characters typed
// after them are ignored and not recorded.
void SetFlag(Options& options, const char* arg, bool& flag) {
    flag = true;
    AppendSwitch(options, arg, 3);
}

// The long forms users of other tools type; each is matched whole.
SwitchEffect LongSwitch(const char* arg) {
    // These need an exact match, so "--helpme" is not a switch and would be taken as the input
    // file.
    if (std::strcmp(arg, "--help") == 0) return SwitchEffect::ShowHelp;
    if (std::strcmp(arg, "--version") == 0) return SwitchEffect::ShowVersion;
    return SwitchEffect::NotASwitch;
}

// The tests are made in this order; the first that matches decides.
SwitchEffect ApplySwitch(Options& options, const char* arg) {
    // Longer prefixes must be tested before shorter ones they begin with: if "-c" came first,
    // "-cx2" would ask for a computed centre and its value would be lost.
    const SwitchEffect longSwitch = LongSwitch(arg);
    if (longSwitch != SwitchEffect::NotASwitch) {
        return longSwitch;
    } else if (StartsWith(arg, "-cx")) {
        return SetCentreComponent(options, arg, 0);
    } else if (StartsWith(arg, "-cy")) {
        return SetCentreComponent(options, arg, 1);
    } else if (StartsWith(arg, "-cz")) {
        return SetCentreComponent(options, arg, 2);
    } else if (StartsWith(arg, "-c")) {
        // The later of "-c" and "-cx/-cy/-cz" decides the mode, since each overwrites it.
        options.centreMode = CentreMode::Computed;
        AppendSwitch(options, arg, 2);
    } else if (StartsWith(arg, "-f")) {
        return SetIndent(options, arg, options.indentStep);
    } else if (StartsWith(arg, "-b")) {
        return SetIndent(options, arg, options.indentBase);
    } else if (StartsWith(arg, "-it")) {
        SetFlag(options, arg, options.includeTransforms);
    } else if (StartsWith(arg, "-rf")) {
        SetFlag(options, arg, options.reverseFaces);
    } else if (StartsWith(arg, "-rn")) {
        SetFlag(options, arg, options.reverseNormals);
    } else if (StartsWith(arg, "-?")) {
        return SwitchEffect::ShowHelp;
    } else if (StartsWith(arg, "-d")) {
        // Not added to the recorded switches, so a run with -d alone leaves that text empty.
        options.debugOutput = true;
    } else if (StartsWith(arg, "-va")) {
        SetFlag(options, arg, options.vertexArrays);
    } else if (StartsWith(arg, "-x")) {
        // A whole scene without its transformations is never what is meant.
        options.wholeScene = true;
        options.includeTransforms = true;
        AppendSwitch(options, arg, 2);
    } else {
        return SwitchEffect::NotASwitch;
    }
    return SwitchEffect::Applied;
}

// The index has a meaning for Convert; the callers pass 0 with the other outcomes.
CommandLine Outcome(CommandOutcome outcome, int inputIndex) {
    CommandLine line;
    line.outcome = outcome;
    line.inputIndex = inputIndex;
    return line;
}

// Expects an effect that ends the parse. Applied and NotASwitch are handled by the callers
// beforehand, as here they would turn into the usage text.
CommandLine OutcomeOf(SwitchEffect effect) {
    if (effect == SwitchEffect::ShowHelp) return Outcome(CommandOutcome::ShowHelp, 0);
    if (effect == SwitchEffect::ShowVersion) return Outcome(CommandOutcome::ShowVersion, 0);
    return Outcome(CommandOutcome::ShowUsage, 0);
}

// Switches typed after the model would otherwise become the output names.
bool SwitchAmongOutputNames(int argc, const char* const* argv, int inputIndex) {
    // Looks at the three arguments after the input file, and only when there are that many. For
    // "Meshcode a.wrl -it -rf -x" argc is 5 and inputIndex 1, so argv[2] to argv[4] are examined
    // and the first dash gives true.
    if (argc - 1 - inputIndex < 3) return false;
    for (int i = inputIndex + 1; i <= inputIndex + 3; ++i) {
        if (argv[i][0] == '-') return true;
    }
    return false;
}

}  // namespace

// The result's inputIndex points into argv, and the caller's options hold the switches read so far
// even when the outcome is not Convert.
CommandLine ParseCommandLine(int argc, const char* const* argv, Options& options) {
    if (argc < 2) return Outcome(CommandOutcome::ShowUsage, 0);
    if (argc == 2) {
        if (StartsWith(argv[1], "-?")) {
            return Outcome(CommandOutcome::ShowHelp, 0);
        }
        // A lone argument is a request for help or version, or else the input file, even if it
        // looks like another switch.
        const SwitchEffect longSwitch = LongSwitch(argv[1]);
        if (longSwitch != SwitchEffect::NotASwitch) return OutcomeOf(longSwitch);
        return Outcome(CommandOutcome::Convert, 1);
    }
    // An axis without its own switch must subtract nothing: "-cy2" alone leaves x and z at 0.
    options.centre[0] = options.centre[1] = options.centre[2] = 0.0;
    options.appliedSwitches.clear();
    // The last argument is never a switch.
    int index = 1;
    for (; index < argc - 1; ++index) {
        SwitchEffect effect = ApplySwitch(options, argv[index]);
        if (effect == SwitchEffect::NotASwitch) break;
        // The first such effect wins, so "-? -f9 a.wrl" shows the help and never reaches the bad
        // indentation.
        if (effect != SwitchEffect::Applied) return OutcomeOf(effect);
    }
    // After the loop, index is the first argument that is not a switch, or argc - 1. With
    // "Meshcode -it a.wrl" it stops at 2, the input file.
    if (SwitchAmongOutputNames(argc, argv, index)) return Outcome(CommandOutcome::ShowUsage, 0);
    if (!options.appliedSwitches.empty()) options.appliedSwitches.pop_back();
    return Outcome(CommandOutcome::Convert, index);
}

// Shared by the version, usage and help texts, so all three open with the same line.
static void PrintTitle(FILE* stream) {
    std::fprintf(stream, "%s %s\n", kProgramTitle, kAttribution);
}

void PrintVersion(Run& run) { PrintTitle(run.report.out); }

void PrintUsage(Run& run) {
    PrintTitle(run.report.err);
    std::fputs(
        "Usage: Meshcode [-?] | [[-it] [-c | [-cxVAL -cyVAL -czVAL]] [-rf] [-rn]\n"
        "                [-ft | -f0<=VAL<8] [-bt | -b0<=VAL<8] [-d] [-va] [-x]\n"
        "                vrmlFile [oglFile hdrFile datFile]]\n",
        run.report.err);
}

void PrintHelp(Run& run) {
    PrintTitle(run.report.out);
    std::fputs(
        "This utility converts a VRML V1.0 file to OpenGL C code.\n"
        "\n"
        "Command Line Options:\n"
        "-it      : include transformations such as translations, rotations, etc.\n"
        "         : if present in the input file (by DEFAULT xfrms are not included)\n"
        "-c       : compute the object center and subtract it from all obj. coordinates\n"
        "-cx/y/zV : subract a value from each x,y and/or z coordinate, where V is any\n"
        "         : real number\n"
        "-rf/n    : reverse all faces (vertex order) and/or normals\n"
        "-fV      : for each logical indentation use V amount of spaces, where 0<=V<8\n"
        "-ft      : for each logical indentation use one TAB (DEFAULT)\n"
        "-bV      : precede each line with an indentation base of V amount of spaces,\n"
        "         : where 0<=V<8\n"
        "-bt      : precede each line with an indentation base of one TAB (DEFAULT)\n"
        "-d       : prints some progress info to stdout (helpful for debugging)\n"
        "-va      : write faces and lines as vertex arrays (smaller code, fast to compile)\n"
        "-x       : draw the whole scene: primitive shapes, USE, Switch whichChild\n"
        "\n"
        "File Names:\n"
        "vrmlFile               : input VRML V1.0 file (*.wrl) to be converted\n"
        "oglFile/hdrFile/datFile: name of the main OpenGL C code/header/data files to be\n"
        "                         created\n"
        "\n"
        "Please view Readme.txt for more info. incl. disclaimer & distribution notice",
        run.report.out);
}

}  // namespace meshcode
