// The transformation nodes Transform, Translation, Rotation, Scale and
// MatrixTransform become OpenGL matrix calls in the drawing function; a
// MatrixTransform's matrix also becomes a data array.
#include <cstdio>
#include <cstring>
#include <vector>

#include "appearance/appearance.h"
#include "base/run.h"

namespace meshcode {
namespace {

struct Vector3 {
    double v[3];
};

struct Rotation4 {
    double v[4];  // axis x, y, z, then the angle in degrees
};

// What a Transform node gathers before it writes; every occurrence of a
// field is kept.
struct TransformLists {
    std::vector<Vector3> translations;
    std::vector<Vector3> scaleFactors;
    std::vector<Vector3> centres;
    std::vector<Rotation4> rotations;
    std::vector<Rotation4> scaleOrientations;  // read only when the behaviours ask for it
    bool readsScaleOrientation = false;
    int* matrixCounter = nullptr;  // the translation's; numbers each matrix written
};

// Looks at the line in the buffer for the node's fields.
using FieldExaminer = ErrorCode (*)(Run& run, const char* filler, char* line,
                                    TransformLists& lists);
// Writes what the node gathered, at its end; none for the nodes that write at once.
using ListWriter = ErrorCode (*)(Run& run, const char* filler, const TransformLists& lists);

struct TransformNodeRow {
    const char* nodeName;
    FieldExaminer examine;
    ListWriter writeLists;
};

ErrorCode WriteTranslate(Run& run, const char* filler, const double v[3]) {
    return WriteF(CodeOut(run), "%sglTranslatef(%5.4f, %5.4f, %5.4f);\n", filler, v[0], v[1], v[2]);
}

ErrorCode WriteScale(Run& run, const char* filler, const double v[3]) {
    return WriteF(CodeOut(run), "%sglScalef(%5.4f, %5.4f, %5.4f);\n", filler, v[0], v[1], v[2]);
}

// `rotation` is axis x, y, z and the angle in degrees; OpenGL takes the angle first.
ErrorCode WriteRotate(Run& run, const char* filler, const double rotation[4]) {
    return WriteF(CodeOut(run), "%sglRotatef(%5.4f, %5.4f, %5.4f, %5.4f);\n", filler, rotation[3],
                  rotation[0], rotation[1], rotation[2]);
}

// Three numbers from the start of the line; `missing` is printed when not
// even the first is there.
ErrorCode ReadTriple(Run& run, char* line, double v[3], const char* missing) {
    const char* scan = line;
    ErrorCode code = ReadVector3(run.report, line, scan, v, MainCursor(run));
    if (code == Found) return Ok;
    if (code != Ok) return code;
    Report(run.report, "%s", missing);
    return SyntaxError;
}

// Axis and angle from the start of the line, the angle turned into degrees.
// `brokeOff` tells a vector with a missing number from a refused one.
ErrorCode ReadRotation(Run& run, char* line, double rotation[4], bool* brokeOff = nullptr) {
    const char* scan = line;
    ErrorCode code = ReadVector4(run.report, line, scan, rotation, MainCursor(run), brokeOff);
    if (code != Found) return code;
    // The angle was read last, so its text ends at the scan position.
    rotation[3] *= kDegreesPerRadian;
    return CheckComputedValue(run.report, rotation[3], line, scan);
}

ErrorCode ExamineTranslation(Run& run, const char* filler, char* line, TransformLists&) {
    if (std::strstr(line, "translation") == nullptr) return Ok;
    double v[3] = {0.0, 0.0, 0.0};
    ErrorCode code =
        ReadTriple(run, line, v, "Could not find translation vector after translation specifier\n");
    if (code != Ok) return code;
    return WriteTranslate(run, filler, v);
}

ErrorCode ExamineScale(Run& run, const char* filler, char* line, TransformLists&) {
    if (std::strstr(line, "scaleFactor") == nullptr) return Ok;
    double v[3] = {0.0, 0.0, 0.0};
    ErrorCode code =
        ReadTriple(run, line, v, "Could not find scale factor after scale specifier\n");
    if (code != Ok) return code;
    return WriteScale(run, filler, v);
}

ErrorCode ExamineRotation(Run& run, const char* filler, char* line, TransformLists&) {
    if (std::strstr(line, "rotation") == nullptr) return Ok;
    double rotation[4] = {0.0, 0.0, 0.0, 0.0};
    bool brokeOff = false;
    ErrorCode code = ReadRotation(run, line, rotation, &brokeOff);
    // A refused number has had its own message.
    if (brokeOff) Report(run.report, "Could not find rotation data after rotation specifier\n");
    if (code != Ok) return code;
    return WriteRotate(run, filler, rotation);
}

// Sixteen numbers in input order, with one scan position across the rows.
ErrorCode ReadMatrix(Run& run, char* line, double matrix[16]) {
    const char* scan = line;
    for (int row = 0; row < 4; ++row) {
        bool brokeOff = false;
        ErrorCode code =
            ReadVector4(run.report, line, scan, matrix + 4 * row, MainCursor(run), &brokeOff);
        if (brokeOff) Report(run.report, "Expected a 4x4 matrix after matrix specifier\n");
        if (code != Found) return code;
    }
    return Ok;
}

ErrorCode WriteMatrix(Run& run, const char* filler, const double m[16], int& matrixCounter) {
    const char* name = run.objectName.c_str();
    const int number = matrixCounter;
    ErrorCode code = WriteF(HeaderOut(run), "extern GLfloat matrix%s%2.2d[];\n", name, number);
    if (code != Ok) return code;
    code = WriteF(DataOut(run),
                  "GLfloat matrix%s%2.2d[]=\n{\n\t%5.4f, %5.4f, %5.4f, %5.4f,\n"
                  "\t%5.4f, %5.4f, %5.4f, %5.4f,\n\t%5.4f, %5.4f, %5.4f, %5.4f,\n"
                  "\t%5.4f, %5.4f, %5.4f, %5.4f\n};\n",
                  name, number, m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10],
                  m[11], m[12], m[13], m[14], m[15]);
    if (code != Ok) return code;
    ++matrixCounter;
    return WriteF(CodeOut(run), "%sglMultMatrixf(matrix%s%2.2d);\n", filler, name, number);
}

ErrorCode ExamineMatrix(Run& run, const char* filler, char* line, TransformLists& lists) {
    if (std::strstr(line, "matrix") == nullptr) return Ok;
    double matrix[16] = {};
    ErrorCode code = ReadMatrix(run, line, matrix);
    if (code != Ok) return code;
    return WriteMatrix(run, filler, matrix, *lists.matrixCounter);
}

// Reads a Transform field found on the line and keeps it in its list.
ErrorCode KeepTriple(Run& run, char* line, const char* field, const char* missing,
                     std::vector<Vector3>& list) {
    if (std::strstr(line, field) == nullptr) return Ok;
    Vector3 entry = {{0.0, 0.0, 0.0}};
    ErrorCode code = ReadTriple(run, line, entry.v, missing);
    if (code != Ok) return code;
    list.push_back(entry);
    return Ok;
}

ErrorCode ExamineTransform(Run& run, const char*, char* line, TransformLists& lists) {
    ErrorCode code = KeepTriple(run, line, "translation",
                                "Could not find translation vector after translation specifier\n",
                                lists.translations);
    if (code != Ok) return code;
    code = KeepTriple(run, line, "scaleFactor",
                      "Could not find scale factor after scale specifier\n", lists.scaleFactors);
    if (code != Ok) return code;
    code = KeepTriple(run, line, "center", "Could not find center vector after center specifier\n",
                      lists.centres);
    if (code != Ok) return code;
    if (lists.readsScaleOrientation && std::strstr(line, "scaleOrientation") != nullptr) {
        Rotation4 orientation = {{0.0, 0.0, 0.0, 0.0}};
        code = ReadRotation(run, line, orientation.v);
        if (code != Ok) return code;
        lists.scaleOrientations.push_back(orientation);
    }
    if (std::strstr(line, "rotation") == nullptr) return Ok;
    Rotation4 rotation = {{0.0, 0.0, 0.0, 0.0}};
    code = ReadRotation(run, line, rotation.v);
    if (code != Ok) return code;
    lists.rotations.push_back(rotation);
    return Ok;
}

// The scale acts along the axes that the scale orientations turn to, so it
// stands between each orientation and its inverse.
ErrorCode WriteOrientedScales(Run& run, const char* filler, const TransformLists& lists) {
    ErrorCode code = Ok;
    for (const Rotation4& o : lists.scaleOrientations) {
        code = WriteRotate(run, filler, o.v);
        if (code != Ok) return code;
    }
    for (const Vector3& s : lists.scaleFactors) {
        code = WriteScale(run, filler, s.v);
        if (code != Ok) return code;
    }
    for (auto o = lists.scaleOrientations.rbegin(); o != lists.scaleOrientations.rend(); ++o) {
        const double back[4] = {o->v[0], o->v[1], o->v[2], -o->v[3]};
        code = WriteRotate(run, filler, back);
        if (code != Ok) return code;
    }
    return Ok;
}

ErrorCode WriteTranslates(Run& run, const char* filler, const std::vector<Vector3>& list) {
    for (const Vector3& t : list) {
        ErrorCode code = WriteTranslate(run, filler, t.v);
        if (code != Ok) return code;
    }
    return Ok;
}

// Translate, move to the centre, rotate, scale (in its orientation), move
// back from the centre.
ErrorCode WriteTransformLists(Run& run, const char* filler, const TransformLists& lists) {
    ErrorCode code = WriteTranslates(run, filler, lists.translations);
    if (code != Ok) return code;
    code = WriteTranslates(run, filler, lists.centres);
    if (code != Ok) return code;
    for (const Rotation4& r : lists.rotations) {
        code = WriteRotate(run, filler, r.v);
        if (code != Ok) return code;
    }
    code = WriteOrientedScales(run, filler, lists);
    if (code != Ok) return code;
    for (auto c = lists.centres.rbegin(); c != lists.centres.rend(); ++c) {
        const double back[3] = {-c->v[0], -c->v[1], -c->v[2]};
        code = WriteTranslate(run, filler, back);
        if (code != Ok) return code;
    }
    return Ok;
}

constexpr TransformNodeRow kTransformRow = {"Transform", ExamineTransform, WriteTransformLists};
constexpr TransformNodeRow kTranslationRow = {"Translation", ExamineTranslation, nullptr};
constexpr TransformNodeRow kRotationRow = {"Rotation", ExamineRotation, nullptr};
constexpr TransformNodeRow kScaleRow = {"Scale", ExamineScale, nullptr};
constexpr TransformNodeRow kMatrixTransformRow = {"MatrixTransform", ExamineMatrix, nullptr};

// Examines lines up to the one holding the node's closing brace.
ErrorCode ReadNodeLines(Run& run, const TransformNodeRow& row, const char* filler, char* line,
                        TransformLists& lists) {
    for (;;) {
        ErrorCode code = row.examine(run, filler, line, lists);
        if (code != Ok) return code;
        if (std::strchr(line, '}') != nullptr) return Ok;
        if (!ReadLine(line, MainCursor(run))) {
            return InputEnded(MainCursor(run)) ? UnexpectedEof : ReadError;
        }
    }
}

struct DefTailText {
    char text[32];
};

// "(<node name>) <brace>" for the DEF comments around a transformation node.
DefTailText DefTail(const TransformNodeRow& row, char brace) {
    DefTailText tail;
    std::snprintf(tail.text, sizeof tail.text, "(%s) %c", row.nodeName, brace);
    return tail;
}

// The frame all five nodes share: progress line, DEF comments, the lines
// of the node, and the calls gathered for the end.
ErrorCode TranslateTransformNode(Run& run, TranslationState& state, char* line, const char* defName,
                                 const TransformNodeRow& row) {
    Progress(run.report, "%s Found!\n", row.nodeName);
    const ScopeStack& stack = state.stack;
    const char* filler = Filler(run, stack.depth);
    ErrorCode code = Ok;
    if (defName != nullptr) {
        code = WriteDefComment(run, stack.depth, "Start of DEF", defName, DefTail(row, '{').text);
        if (code != Ok) return code;
    }
    TransformLists lists;
    lists.matrixCounter = &state.matrixCounter;
    lists.readsScaleOrientation = state.behaviours.readsScaleOrientation;
    code = ReadNodeLines(run, row, filler, line, lists);
    if (code == Ok && row.writeLists != nullptr) code = row.writeLists(run, filler, lists);
    if (code != Ok || defName == nullptr) return code;
    return WriteDefComment(run, stack.depth, "End of DEF", defName, DefTail(row, '}').text);
}

}  // namespace

ErrorCode HandleTransform(Run& run, TranslationState& state, NodeKind, char* line,
                          const char* defName) {
    return TranslateTransformNode(run, state, line, defName, kTransformRow);
}

ErrorCode HandleTranslation(Run& run, TranslationState& state, NodeKind, char* line,
                            const char* defName) {
    return TranslateTransformNode(run, state, line, defName, kTranslationRow);
}

ErrorCode HandleRotation(Run& run, TranslationState& state, NodeKind, char* line,
                         const char* defName) {
    return TranslateTransformNode(run, state, line, defName, kRotationRow);
}

ErrorCode HandleScale(Run& run, TranslationState& state, NodeKind, char* line,
                      const char* defName) {
    return TranslateTransformNode(run, state, line, defName, kScaleRow);
}

ErrorCode HandleMatrixTransform(Run& run, TranslationState& state, NodeKind, char* line,
                                const char* defName) {
    return TranslateTransformNode(run, state, line, defName, kMatrixTransformRow);
}

}  // namespace meshcode
