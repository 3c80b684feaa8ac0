/*
 * Checks how the converter reads its command line, at two levels. Tables of arguments first go
 * straight to ParseCommandLine, whose outcome, input index and filled Options are compared with
 * expected values built by chained calls on Parsed. The same rules are then checked by running the
 * converter in a temporary directory and comparing exit code, both output streams and the files
 * that appear. The last tests cover the date in the banners, which ReadClock takes from the
 * environment, so one of them changes SOURCE_DATE_EPOCH in its own process and puts it back at the
 * end.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "support/test_support.h"
#include "tools/process.h"

namespace meshcode {
namespace {

using testing::FileExists;
using testing::RunConverter;
using testing::TempDir;
using testing::WriteFile;

const CommandOutcome kConvert = CommandOutcome::Convert;
const CommandOutcome kUsage = CommandOutcome::ShowUsage;
const CommandOutcome kHelp = CommandOutcome::ShowHelp;
const CommandOutcome kVersion = CommandOutcome::ShowVersion;

// What a command line must give. The defaults are written out here rather
// than taken from Options, so a changed default shows; a row names only what
// its switches change. Only the outcome is checked unless it is Convert.
struct Parsed {
    CommandOutcome outcome = kConvert;
    // Counts in argv, where 0 is the program name: for {"-it", "scene.wrl"} the input is at 2.
    int inputIndex = 0;
    // The switches as the parser records them, joined by single blanks. A prefix match is cut to
    // the switch itself (-itx gives "-it"), -f and -b keep one character after the letter ("-f+5x"
    // gives "-f+"), and -cx, -cy and -cz are kept whole. -d is obeyed but not recorded.
    std::string applied;
    // The later switch decides the mode, but a value given before stays: "-cx2 -c" expects
    // Computed with centre[0] still 2.
    CentreMode centreMode = CentreMode::None;
    double centre[3] = {0.0, 0.0, 0.0};
    int indentStep = -1;  // one TAB per level
    int indentBase = -1;  // one TAB
    bool debugOutput = false;
    // Set by -it and also by -x alone.
    bool includeTransforms = false;
    bool reverseFaces = false;
    bool reverseNormals = false;

    // Takes the complete text for the row; a second call would replace the first, not add to it.
    Parsed Applied(const std::string& text) const { return With(&Parsed::applied, text); }
    // Axes left out are expected to be 0, which also serves the rows whose text holds no number:
    // "-czabc" must give 0 for z.
    Parsed Centre(CentreMode mode, double x = 0.0, double y = 0.0, double z = 0.0) const {
        Parsed changed = With(&Parsed::centreMode, mode);
        changed.centre[0] = x;
        changed.centre[1] = y;
        changed.centre[2] = z;
        return changed;
    }
    Parsed Step(int blanks) const { return With(&Parsed::indentStep, blanks); }
    Parsed Base(int blanks) const { return With(&Parsed::indentBase, blanks); }
    Parsed Debug() const { return With(&Parsed::debugOutput, true); }
    Parsed Transforms() const { return With(&Parsed::includeTransforms, true); }
    Parsed ReverseFaces() const { return With(&Parsed::reverseFaces, true); }
    Parsed ReverseNormals() const { return With(&Parsed::reverseNormals, true); }

    // Sets one field in a copy and returns the copy, so calls chain and the object they start from
    // keeps its values. Field is deduced from both arguments and the two must agree, so the value
    // needs the exact type of the member: an int passed for a double field does not compile.
    template <typename Field>
    Parsed With(Field Parsed::*field, const Field& value) const {
        Parsed changed = *this;
        changed.*field = value;
        return changed;
    }
};

Parsed Usage() { return Parsed{}.With(&Parsed::outcome, kUsage); }
Parsed Help() { return Parsed{}.With(&Parsed::outcome, kHelp); }
Parsed Version() { return Parsed{}.With(&Parsed::outcome, kVersion); }
Parsed Convert(int inputIndex) { return Parsed{}.With(&Parsed::inputIndex, inputIndex); }

struct ParseRow {
    const char* name;
    // The test puts the program name in front, so args[i] is found at argv index i + 1.
    std::vector<std::string> args;  // without the program name
    Parsed expected;
};

TEST(ParseCommandLine, OutcomesAndOptions) {
    // The names after the input decide some rows. With at least three of them, a dash on one of
    // the first three gives Usage; with only two they are ignored, dashes or not, and a dash on
    // the fourth does no harm. The row with -f-4294967296 guards against wrapping: that number is
    // a multiple of 2 to the power 32, so cut to 32 bits it would become 0, a valid step. Likewise
    // strtod on its own would read 0x10 as 16 and accept inf and nan, where these rows want 0.
    const ParseRow rows[] = {
        {"no argument", {}, Usage()},
        {"help alone", {"-?x"}, Help()},
        {"one argument is the input even as a switch", {"-d"}, Convert(1)},
        {"help among switches", {"-it", "-?", "scene.wrl"}, Help()},
        {"step above 7", {"-f9", "scene.wrl"}, Usage()},
        {"step below 0", {"-f-1", "scene.wrl"}, Usage()},
        {"base above 7", {"-b8", "scene.wrl"}, Usage()},
        {"step beyond 32 bits", {"-f99999999999999999999", "scene.wrl"}, Usage()},
        {"step below 32 bits", {"-f-4294967296", "scene.wrl"}, Usage()},
        {"-f without a number", {"-f", "scene.wrl"}, Convert(2).Applied("-f").Step(0)},
        {"-fx", {"-fx", "scene.wrl"}, Convert(2).Applied("-fx").Step(0)},
        {"values with sign, blank and tail", {"-f+5x", "-b 3", "scene.wrl"},
         Convert(3).Applied("-f+ -b ").Step(5).Base(3)},
        {"ends of the range", {"-f7", "-b0", "scene.wrl"},
         Convert(3).Applied("-f7 -b0").Step(7).Base(0)},
        {"tabs after blanks", {"-f3", "-b3", "-ftx", "-bt", "scene.wrl"},
         Convert(5).Applied("-f3 -b3 -ft -bt")},
        {"-d after the input is not a switch", {"scene.wrl", "-d"}, Convert(1)},
        {"-cx2 then -c computes", {"-cx2", "-c", "scene.wrl"},
         Convert(3).Applied("-cx2 -c").Centre(CentreMode::Computed, 2)},
        {"-c then -cx2 subtracts", {"-c", "-cx2", "scene.wrl"},
         Convert(3).Applied("-c -cx2").Centre(CentreMode::Given, 2)},
        {"the listed switches", {"-it", "-f4", "-bt", "-d", "-c", "scene.wrl"},
         Convert(6).Applied("-it -f4 -bt -c").Centre(CentreMode::Computed).Step(4).Debug().Transforms()},
        {"prefixes count", {"-itx", "-cq", "-rfoo", "-rnx", "-dd", "scene.wrl"},
         Convert(6)
             .Applied("-it -c -rf -rn")
             .Centre(CentreMode::Computed)
             .Debug()
             .Transforms()
             .ReverseFaces()
             .ReverseNormals()},
        {"centre values", {"-cx 1.5D2", "-cy-2.5", "-czabc", "scene.wrl"},
         Convert(4).Applied("-cx 1.5D2 -cy-2.5 -czabc").Centre(CentreMode::Given, 150, -2.5)},
        {"the largest GLfloat is a centre value",
         {"-cx340282346638528859811704183484516925440", "-cy-3.4028234663852886e38", "scene.wrl"},
         Convert(3)
             .Applied("-cx340282346638528859811704183484516925440 -cy-3.4028234663852886e38")
             .Centre(CentreMode::Given, FLT_MAX, -FLT_MAX)},
        {"no hexadecimal, infinity or nan", {"-cx0x10", "-cyinf", "-cznan", "scene.wrl"},
         Convert(4).Applied("-cx0x10 -cyinf -cznan").Centre(CentreMode::Given)},
        {"the last argument is never a switch", {"-it", "-rf"},
         Convert(2).Applied("-it").Transforms()},
        {"the first other argument ends the switches",
         {"-rn", "scene.wrl", "a.c", "b.h", "c.c", "-rf"},
         Convert(2).Applied("-rn").ReverseNormals()},
        {"an unknown switch is the input", {"-q", "-it", "scene.wrl"}, Convert(1)},
        {"switches typed after the model", {"scene.wrl", "-x", "-it", "-va"}, Usage()},
        {"a switch among the three output names", {"-it", "scene.wrl", "a.c", "b.h", "-c.c"},
         Usage()},
        {"a dash beyond the three output names", {"scene.wrl", "a.c", "b.h", "c.c", "-x"},
         Convert(1)},
        {"two switches after the model are ignored", {"scene.wrl", "-x", "-it"}, Convert(1)},
        {"-x turns transformations on", {"-x", "scene.wrl"}, Convert(2).Applied("-x").Transforms()},
        {"-x with -it", {"-x", "-it", "scene.wrl"}, Convert(3).Applied("-x -it").Transforms()},
        {"--help alone", {"--help"}, Help()},
        {"--version alone", {"--version"}, Version()},
        {"--help before the model", {"-it", "--help", "scene.wrl"}, Help()},
        {"--version before the model", {"--version", "scene.wrl", "a.c", "b.h", "c.c"}, Version()},
        {"--help as the last argument is the input", {"-it", "--help"},
         Convert(2).Applied("-it").Transforms()},
        {"a long switch is matched whole", {"--helpme", "scene.wrl"}, Convert(1)},
    };
    for (const ParseRow& row : rows) {
        SCOPED_TRACE(row.name);
        const Parsed& want = row.expected;
        // No null pointer closes this array, unlike the argv of main, so the parser has to go by
        // the count alone.
        std::vector<const char*> argv = {"meshcode"};
        // The pointers stay valid because row refers to the table itself, which outlives argv.
        for (const std::string& arg : row.args) argv.push_back(arg.c_str());
        // A new Options for each row, so that no switch of an earlier row shows in a later one.
        Options options;
        const CommandLine line =
            ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options);
        EXPECT_EQ(line.outcome, want.outcome);
        if (want.outcome != kConvert) continue;
        EXPECT_EQ(line.inputIndex, want.inputIndex);
        EXPECT_EQ(options.appliedSwitches, want.applied);
        EXPECT_EQ(options.centreMode, want.centreMode);
        // Compared exactly, without a tolerance: 150, -2.5 and FLT_MAX all have an exact double,
        // and the decimal texts in the rows convert to just those values.
        for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(options.centre[axis], want.centre[axis]);
        EXPECT_EQ(options.indentStep, want.indentStep);
        EXPECT_EQ(options.indentBase, want.indentBase);
        EXPECT_EQ(options.debugOutput, want.debugOutput);
        EXPECT_EQ(options.includeTransforms, want.includeTransforms);
        EXPECT_EQ(options.reverseFaces, want.reverseFaces);
        EXPECT_EQ(options.reverseNormals, want.reverseNormals);
    }
}

TEST(ParseCommandLine, OutputModeSwitches) {
    // These two options have no field in Parsed, so they get a table of their own.
    struct ModeRow {
        const char* name;
        std::vector<std::string> args;
        int inputIndex;
        std::string applied;
        bool vertexArrays;
        bool wholeScene;
    };
    // In the last row the input index is 5 though only three switches are recorded, because -d
    // counts as an argument but is left out of the applied text. -v alone matches no switch, so it
    // becomes the input at index 1.
    const ModeRow rows[] = {
        {"neither", {"-it", "scene.wrl"}, 2, "-it", false, false},
        {"both, on their prefixes", {"-vaq", "-xyz", "scene.wrl"}, 3, "-va -x", true, true},
        {"-v is not -va", {"-v", "scene.wrl"}, 1, "", false, false},
        {"-x after the other switches", {"-d", "-it", "-x", "-va", "scene.wrl"}, 5,
         "-it -x -va", true, true},
    };
    for (const ModeRow& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<const char*> argv = {"meshcode"};
        for (const std::string& arg : row.args) argv.push_back(arg.c_str());
        Options options;
        const CommandLine line =
            ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options);
        // Ends the whole test at the first row that fails, so later rows then go unchecked.
        ASSERT_EQ(line.outcome, kConvert);
        EXPECT_EQ(line.inputIndex, row.inputIndex);
        EXPECT_EQ(options.appliedSwitches, row.applied);
        EXPECT_EQ(options.vertexArrays, row.vertexArrays);
        EXPECT_EQ(options.wholeScene, row.wholeScene);
    }
}

TEST(ParseCommandLine, AppliedSwitchesHaveNoLengthLimit) {
    // 405 characters long, and still exactly 1.0 in value, so the text and the number can both be
    // checked.
    const std::string longSwitch = "-cx1." + std::string(400, '0');
    const char* argv[] = {"meshcode", longSwitch.c_str(), "-it", "scene.wrl"};
    Options options;
    ASSERT_EQ(ParseCommandLine(4, argv, options).outcome, CommandOutcome::Convert);
    EXPECT_EQ(options.appliedSwitches, longSwitch + " -it");
    EXPECT_EQ(options.centre[0], 1.0);
}

// The whole output of --version, and also the first line of the usage and help texts.
const char* const kTitleLine = "Meshcode V1.0 - converts VRML V1.0 scenes to OpenGL C code.\n";

// Compared byte for byte with stderr, so a new switch must be added here as well as in the
// program.
const char* const kUsageText =
    "Meshcode V1.0 - converts VRML V1.0 scenes to OpenGL C code.\n"
    "Usage: Meshcode [-?] | [[-it] [-c | [-cxVAL -cyVAL -czVAL]] [-rf] [-rn]\n"
    "                [-ft | -f0<=VAL<8] [-bt | -b0<=VAL<8] [-d] [-va] [-x]\n"
    "                vrmlFile [oglFile hdrFile datFile]]\n";

// Compared byte for byte with stdout. Unlike the usage text it ends without a newline.
const char* const kHelpText =
    "Meshcode V1.0 - converts VRML V1.0 scenes to OpenGL C code.\n"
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
    "Please view Readme.txt for more info. incl. disclaimer & distribution notice";

// Usage and help end the run at once: exit 0, nothing opened or written.
TEST(CommandLineRun, UsageAndHelpOpenNothing) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        // Help and version go to stdout and usage goes to stderr; in each row the other stream
        // must stay empty.
        std::string out;
        std::string err;
    };
    // The limit for a centre value is tested at double precision: 3.4028235e38 lies just above
    // FLT_MAX and is refused, though rounded to a float it would be FLT_MAX itself. The parser
    // table holds the other side of the limit, where FLT_MAX is accepted.
    const Row rows[] = {
        {"no argument", {}, "", kUsageText},
        {"help alone", {"-?x"}, kHelpText, ""},
        {"help after a switch", {"-d", "-?", "scene.wrl", "a.c", "b.h", "c.c"}, kHelpText, ""},
        {"invalid step", {"-f9", "scene.wrl", "a.c", "b.h", "c.c"}, "", kUsageText},
        {"invalid base", {"-d", "-b-1", "scene.wrl"}, "", kUsageText},
        {"centre beyond the range of a double", {"-cy1e999", "scene.wrl"}, "", kUsageText},
        {"negative centre beyond the range", {"-it", "-cz-1D400", "scene.wrl"}, "", kUsageText},
        {"centre beyond the largest GLfloat", {"-cx3.4028235e38", "scene.wrl"}, "", kUsageText},
        {"negative centre beyond the largest GLfloat", {"-cy-1e39", "scene.wrl"}, "",
         kUsageText},
        {"switches after the model", {"scene.wrl", "-x", "-it", "-va"}, "", kUsageText},
        {"--help", {"--help"}, kHelpText, ""},
        {"--help before the model", {"-d", "--help", "scene.wrl", "a.c", "b.h", "c.c"},
         kHelpText, ""},
        {"--version", {"--version"}, kTitleLine, ""},
        {"--version before the model", {"--version", "scene.wrl"}, kTitleLine, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        // The input exists and is a valid empty scene, so a missing output file is due to the
        // switches and not to a model that could not be opened.
        WriteFile(dir.File("scene.wrl"), "#VRML V1.0 ascii\n");
        testing::RunResult result = RunConverter(row.args, dir.path);
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.out, row.out);
        EXPECT_EQ(result.err, row.err);
        // The names given in the rows, the default names, and the switches typed after the model,
        // which would turn up as files if they were taken for output names.
        for (const char* name :
             {"a.c", "b.h", "c.c", "SceneOGL.c", "SceneHdr.h", "SceneDat.c", "-x", "-it", "-va"}) {
            EXPECT_FALSE(FileExists(dir.File(name))) << name;
        }
    }
}

// Which names after the input become the output files.
TEST(CommandLineRun, OutputNamesNeedThreeArguments) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> written;
        // Names that must not appear, such as a.c and b.h when only two were given: the names
        // count as a set of three or not at all.
        std::vector<std::string> absent;
    };
    // Fewer than three names leave all three defaults in force, and a fourth name is ignored.
    const Row rows[] = {
        {"none", {"scene.wrl"}, {"SceneOGL.c", "SceneHdr.h", "SceneDat.c"}, {}},
        {"a switch after the input", {"scene.wrl", "-d"},
         {"SceneOGL.c", "SceneHdr.h", "SceneDat.c"}, {"-d"}},
        {"two names", {"scene.wrl", "a.c", "b.h"}, {"SceneOGL.c", "SceneHdr.h", "SceneDat.c"},
         {"a.c", "b.h"}},
        {"four names", {"scene.wrl", "a.c", "b.h", "c.c", "x"}, {"a.c", "b.h", "c.c"},
         {"x", "SceneOGL.c"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        // The header line alone is a scene that converts with exit code 0, which is enough to see
        // which files are written.
        WriteFile(dir.File("scene.wrl"), "#VRML V1.0 ascii\n");
        testing::RunResult result = RunConverter(row.args, dir.path);
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.out, "");  // a -d after the input prints no progress
        EXPECT_EQ(result.err, "");
        for (const std::string& name : row.written) EXPECT_TRUE(FileExists(dir.File(name))) << name;
        for (const std::string& name : row.absent) EXPECT_FALSE(FileExists(dir.File(name))) << name;
    }
}

// A whole scene is drawn with its transformations: -x alone writes what
// -x -it writes, and only the banner's switches tell them apart.
TEST(CommandLineRun, WholeSceneIncludesTransformations) {
    // Holds a translation, to show that transformations are on, and a Cube, which is a shape that
    // -x draws.
    const std::string scene =
        "#VRML V1.0 ascii\nSeparator {\n Translation { translation 1 2 3 }\n Cube { }\n}\n";
    testing::Conversion alone(scene, {"-x"});
    testing::Conversion withTransforms(scene, {"-x", "-it"});
    ASSERT_EQ(alone.result.code, 0) << alone.result.err;
    EXPECT_NE(alone.translated.find("glTranslatef(1.0000, 2.0000, 3.0000);"), std::string::npos);
    // Compared whole, while code is only searched below, because the banner in code names the
    // switches and so differs between the two runs.
    EXPECT_EQ(alone.translated, withTransforms.translated);
    EXPECT_NE(alone.code.find("**\t-x\n"), std::string::npos);
    EXPECT_NE(withTransforms.code.find("**\t-x -it\n"), std::string::npos);
    EXPECT_EQ(alone.header, withTransforms.header);
    EXPECT_EQ(alone.data, withTransforms.data);
}

// The banners' date: SOURCE_DATE_EPOCH in UTC when it is a decimal number
// of seconds, otherwise the local time now.
TEST(ReadClock, TakesSourceDateEpochWhenItIsANumber) {
    struct Row {
        const char* value;
        const char* date;  // nullptr: the local time now
    };
    // The dates are in UTC, so these rows do not depend on the time zone of the machine. The
    // refused values include ones that a plain strtoll would let through: it skips the blank in "
    // 5", takes the sign of "-5" and stops at the x of "12x". The last number does not fit in 64
    // bits.
    const Row rows[] = {
        {"0", "Thu Jan 01 00:00:00 1970"},
        {"1700000000", "Tue Nov 14 22:13:20 2023"},
        {"", nullptr},
        {"soon", nullptr},
        {"12x", nullptr},
        {"-5", nullptr},
        {" 5", nullptr},
        {"99999999999999999999999", nullptr},
    };
    const char* saved = std::getenv("SOURCE_DATE_EPOCH");
    // Copied before the loop, since setenv may invalidate the pointer that getenv returned. After
    // this, saved is only tested for null.
    const std::string kept = saved != nullptr ? saved : "";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        setenv("SOURCE_DATE_EPOCH", row.value, 1);
        std::tm time = ReadClock();
        if (row.date != nullptr) {
            EXPECT_EQ(MakeDateText(time), row.date);
        } else {
            // mktime reads the fields as local time, so a clock that gave UTC here would be off by
            // the zone's offset. The five seconds allow for the time between the two readings.
            EXPECT_LE(std::abs(std::difftime(std::mktime(&time), std::time(nullptr))), 5.0);
        }
    }
    // A variable that is not set is a separate case from the empty value in the table.
    unsetenv("SOURCE_DATE_EPOCH");
    std::tm now = ReadClock();
    EXPECT_LE(std::abs(std::difftime(std::mktime(&now), std::time(nullptr))), 5.0);
    // Later tests in this process see the variable as it was before. If it was not set, the
    // unsetenv above has already restored that.
    if (saved != nullptr) setenv("SOURCE_DATE_EPOCH", kept.c_str(), 1);
}

// The program itself dates its files so: two runs write the same bytes.
TEST(ReadClock, TheProgramWritesReproducibleFiles) {
    TempDir dir;
    WriteFile(dir.File("scene.wrl"), "#VRML V1.0 ascii\nSeparator {\n}\n");
    std::vector<std::string> runs;
    // Both runs write to the same names, so each result is read into runs before the next run
    // replaces the files.
    for (int run = 0; run < 2; ++run) {
        const ProgramResult result = RunProgram({{MESHCODE_BINARY, "scene.wrl", "c.c", "h.h", "d.c"},
                                                 dir.path, "", "", {"SOURCE_DATE_EPOCH=0"}});
        // Also protects the lines after the loop, which need both entries of runs.
        ASSERT_EQ(result.status, 0);
        runs.push_back(testing::ReadFile(dir.File("c.c")) + testing::ReadFile(dir.File("h.h")) +
                       testing::ReadFile(dir.File("d.c")));
    }
    // Without this check, two runs within the same second would match even if the variable were
    // ignored.
    EXPECT_NE(runs[0].find("Generated on Thu Jan 01 00:00:00 1970 from"), std::string::npos);
    EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
}  // namespace meshcode
