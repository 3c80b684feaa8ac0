// The object-centre pass: before translation, the points of every
// Coordinate3 node (of the first child only, inside an LOD) are gathered
// into a bounding box whose centre is later subtracted from all points.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/run.h"
#include "translate/translate.h"

namespace meshcode {
namespace {

constexpr const char kCoordinateKeyword[] = "Coordinate3";

struct BoxScan {
    bool lodOpen = false;
    int lodBraceCount = 0;  // braces opened and not closed since "LOD"
    int lodChild = 0;       // current child of the open LOD
    bool reexamine = false;
    bool found = false;
    bool firstPoint = true;
    double minimum[3] = {0.0, 0.0, 0.0};
    double maximum[3] = {0.0, 0.0, 0.0};
    char line[kLineBufferSize] = {};
};

// Braces from `start` to the end of the line; a brace opened at count 1
// starts a new child. The line is counted to its end even when the LOD
// closes on it.
void CountLodBraces(Run& run, BoxScan& scan, const char* start) {
    for (const char* c = start; *c != '\0'; ++c) {
        if (*c == '{') {
            if (scan.lodBraceCount == 1) {
                ++scan.lodChild;
                Progress(run.report, "\tFound LOD #%d\n", scan.lodChild);
            }
            ++scan.lodBraceCount;
        } else if (*c == '}') {
            --scan.lodBraceCount;
            if (scan.lodBraceCount == 0) scan.lodOpen = false;
        }
    }
}

void TakePoint(BoxScan& scan, const double point[3]) {
    for (int axis = 0; axis < 3; ++axis) {
        if (scan.firstPoint || point[axis] < scan.minimum[axis]) scan.minimum[axis] = point[axis];
        if (scan.firstPoint || point[axis] > scan.maximum[axis]) scan.maximum[axis] = point[axis];
    }
    scan.firstPoint = false;
    scan.found = true;
}

// The first point of the whole pass must be there; later lists may be empty.
ErrorCode ReadPoints(Run& run, BoxScan& scan, const char* start) {
    InputCursor* cursor = MainCursor(run);
    double point[3] = {0.0, 0.0, 0.0};
    if (scan.firstPoint) {
        ErrorCode code = ReadVector3(run.report, scan.line, start, point, cursor);
        if (code == Ok) {
            Report(run.report,
                   "Expected at least one complete 3D vertex after Coordinate3 specifier\n");
            return SyntaxError;
        }
        if (code != Found) return code;
        TakePoint(scan, point);
    }
    ErrorCode code = Found;
    while ((code = ReadVector3(run.report, scan.line, start, point, cursor)) == Found) {
        TakePoint(scan, point);
    }
    return code;
}

// The points of a Coordinate3 node that counts. They are read from `start`
// while the buffer holds the keyword's line, else from the new line's start.
// Only a new line left by the readers is examined again, so no brace is
// counted twice.
ErrorCode ReadCoordinates(Run& run, BoxScan& scan, const char* start) {
    InputCursor* cursor = MainCursor(run);
    const FilePosition keywordLineEnd = TellPosition(cursor);
    if (keywordLineEnd < 0) return TellFailed;
    if (FindNumberStart(scan.line) == nullptr) {
        ErrorCode code = SeekNumber(scan.line, cursor);
        if (code == ReadError) return code;
        if (code == Ok) {
            Report(run.report, "Expected array of numbers after Coordinate3 specifier\n");
            return SyntaxError;
        }
        start = scan.line;
    }
    Progress(run.report, "\tFound the beginning of array\n");
    ErrorCode code = ReadPoints(run, scan, start);
    if (code != Ok) return code;
    const FilePosition listEnd = TellPosition(cursor);
    if (listEnd < 0) return TellFailed;
    scan.reexamine = scan.lodOpen && listEnd != keywordLineEnd;
    return Ok;
}

// One line: LOD bookkeeping, then the points when the line holds a
// Coordinate3 that counts.
ErrorCode ExamineLine(Run& run, BoxScan& scan) {
    const char* braceStart = scan.line;
    if (const char* lod = std::strstr(scan.line, "LOD")) {
        if (scan.lodOpen) return ReportNestedLod(run);
        scan.lodOpen = true;
        scan.lodBraceCount = 0;
        scan.lodChild = 0;
        braceStart = lod;
    }
    char* keyword = std::strstr(scan.line, kCoordinateKeyword);
    if (scan.lodOpen) CountLodBraces(run, scan, braceStart);
    if (keyword == nullptr || (scan.lodOpen && scan.lodChild != 1)) return Ok;
    const char* keywordEnd = keyword + (sizeof kCoordinateKeyword - 1);
    std::memset(scan.line, ' ', static_cast<std::size_t>(keywordEnd - scan.line));
    return ReadCoordinates(run, scan, braceStart);
}

ErrorCode CheckLodClosed(Run& run, const BoxScan& scan) {
    if (!scan.lodOpen) return Ok;
    return ReportMissingCloseBraces(run, scan.lodBraceCount);
}

void FillBox(Run& run, const BoxScan& scan, BoundingBox& box) {
    const double* lo = scan.minimum;
    const double* hi = scan.maximum;
    const double corners[8][3] = {
        {lo[0], hi[1], lo[2]}, {hi[0], hi[1], lo[2]}, {hi[0], lo[1], lo[2]}, {lo[0], lo[1], lo[2]},
        {lo[0], hi[1], hi[2]}, {hi[0], hi[1], hi[2]}, {hi[0], lo[1], hi[2]}, {lo[0], lo[1], hi[2]},
    };
    Progress(run.report, "Bounding Box:\n");
    for (int i = 0; i < 8; ++i) {
        for (int axis = 0; axis < 3; ++axis) box.corner[i][axis] = corners[i][axis];
        Progress(run.report, "\t(%5.4f, %5.4f, %5.4f)\n", corners[i][0], corners[i][1],
                 corners[i][2]);
    }
}

}  // namespace

// A read failure between nodes ends the pass like the end of the input.
ErrorCode FindBoundingBox(Run& run, BoundingBox& box) {
    Progress(run.report, "Finding Bounding Box\n");
    BoxScan scan;
    for (;;) {
        if (!scan.reexamine && !ReadLine(scan.line, MainCursor(run))) break;
        scan.reexamine = false;
        ErrorCode code = ExamineLine(run, scan);
        if (code != Ok) return code;
    }
    ErrorCode code = CheckLodClosed(run, scan);
    if (code != Ok) return code;
    if (!scan.found) {
        Report(run.report, "The input file does not contain any coordinates. Aborted.\n");
        return SyntaxError;
    }
    FillBox(run, scan, box);
    return Ok;
}

namespace {

ErrorCode OpenMeasuringOutputs(Run& run) {
    static const ErrorCode kFailCodes[3] = {CodeWriteError, HeaderWriteError, DataWriteError};
    for (int i = 0; i < 3; ++i) {
        ErrorCode code = OpenTemporaryOutput(run.output.file[i], kFailCodes[i]);
        if (code != Ok) return code;
    }
    return Ok;
}

// What the measuring translation wrote is dropped: the outputs, the USE
// functions and, unless it failed, its messages.
ErrorCode MeasureScene(Run& run, PointBounds& bounds) {
    ErrorCode code = OpenMeasuringOutputs(run);
    if (code == Ok) code = TranslateNodes(run, nullptr, &bounds);
    for (OutputFile& file : run.output.file) {
        static_cast<void>(CloseOutputFile(file));
        file = OutputFile{};
    }
    static_cast<void>(CloseOutputFile(run.useFunctions.definitions));
    run.useFunctions = UseFunctions{};
    return code;
}

void CopyMessages(FILE* from, FILE* to) {
    if (std::fseek(from, 0, SEEK_SET) != 0) return;
    char piece[4096];
    for (std::size_t length; (length = std::fread(piece, 1, sizeof piece, from)) > 0;) {
        std::fwrite(piece, 1, length, to);
    }
}

}  // namespace

ErrorCode FindSceneBoundingBox(Run& run, BoundingBox& box) {
    Progress(run.report, "Finding Bounding Box\n");
    const Reporter report = run.report;
    FILE* messages = OpenTemporaryFile();
    if (messages == nullptr) return errno == ENOMEM ? OutOfMemory : ReadError;
    run.report.err = messages;
    run.report.progress = false;
    PointBounds bounds;
    ErrorCode code = MeasureScene(run, bounds);
    run.report = report;
    if (code != Ok) CopyMessages(messages, report.err);
    std::fclose(messages);
    if (code != Ok) return code;
    if (!bounds.found) {
        Report(run.report, "The input file does not contain any coordinates. Aborted.\n");
        return SyntaxError;
    }
    BoxScan scan;
    for (int axis = 0; axis < 3; ++axis) {
        scan.minimum[axis] = bounds.minimum[axis];
        scan.maximum[axis] = bounds.maximum[axis];
    }
    FillBox(run, scan, box);
    return Ok;
}

// The low end plus half the extent; with every point within the range of a
// GLfloat the extent cannot overflow.
static double Midpoint(double low, double high) { return low + std::fabs(high - low) * 0.5; }

void ComputeObjectCenter(const BoundingBox& box, double centre[3]) {
    centre[0] = Midpoint(box.corner[0][0], box.corner[1][0]);
    centre[1] = Midpoint(box.corner[7][1], box.corner[0][1]);
    centre[2] = Midpoint(box.corner[0][2], box.corner[4][2]);
}

}  // namespace meshcode
