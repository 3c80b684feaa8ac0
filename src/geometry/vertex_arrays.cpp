// Face and line sets as vertex arrays: the rows go to the data file while
// the faces are read, the draw calls to the code file as each run ends, so
// nothing but the small first/count table is held in memory.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>
#include <vector>

#include "base/run.h"
#include "geometry/geometry.h"

namespace meshcode {

namespace {

const char* const kModeName[] = {"", "GL_TRIANGLES", "GL_QUADS", "GL_POLYGON", "GL_LINE_STRIP"};

bool DrawnByTable(ArrayMode mode) { return mode == ArrayPolygons || mode == ArrayLineStrips; }

// The set's arrays, their declarations and the pointer call, at its first face.
ErrorCode BeginArrays(Run& run, ArraySet& set) {
    set.number = (*set.setCounter)++;
    const char* name = run.objectName.c_str();
    ErrorCode code = WriteF(HeaderOut(run), "extern GLfloat vert%s%4.4d[];\n", name, set.number);
    if (code == Ok) code = WriteF(DataOut(run), "GLfloat vert%s%4.4d[]=\n{\n", name, set.number);
    if (code != Ok) return code;
    const char* filler = Filler(run, set.depth);
    // It also disables the colour and texture arrays a caller may have on.
    code = WriteF(CodeOut(run), "%sglInterleavedArrays(%s, 0, vert%s%4.4d);\n", filler,
                  set.withNormals ? "GL_N3F_V3F" : "GL_V3F", name, set.number);
    if (code != Ok || set.withNormals) return code;
    return WriteF(CodeOut(run), "%sglNormal3f(0.0, 0.0, 0.0);\n", filler);
}

ErrorCode PushValues(std::vector<long>& values, std::initializer_list<long> more) {
    try {
        values.insert(values.end(), more);
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    }
    return Ok;
}

// A run of a set with a material per face: triangles and quads continue
// the last entry while the material stays; every other face starts one.
ErrorCode BeginMaterialRun(ArraySet& set, ArrayMode mode, std::int32_t material) {
    const bool continues =
        !set.runs.empty() && mode == set.mode && material == set.material && !DrawnByTable(mode);
    set.mode = mode;
    set.material = material;
    if (continues) return Ok;
    return PushValues(set.runs, {mode, set.rowCount, 0, 4L * material});  // four GLfloat each
}

// One loop over the run table: the four material calls of each run, then
// its draw call.
ErrorCode WriteMaterialRunLoop(Run& run, const ArraySet& set) {
    const char* filler = Filler(run, set.depth);
    const char* inner = Filler(run, set.depth + 1);
    const char* body = Filler(run, set.depth + 2);
    const char* name = run.objectName.c_str();
    const int number = set.number;
    OutputFile& out = CodeOut(run);
    ErrorCode code = WriteF(out, "%s{\n%sGLint i;\n%sfor (i = 0; i < %ld; i += 4) {\n", filler,
                            inner, inner, static_cast<long>(set.runs.size()));
    if (code != Ok) return code;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%4.4d", number);
    const std::string offset = " + runs" + run.objectName + digits + "[i + 3]";
    code = WriteColourArrayLines(out, body, run.objectName, set.materialBlock, offset);
    if (code != Ok) return code;
    return WriteF(
        out,
        "%sglDrawArrays((GLenum)runs%s%4.4d[i], runs%s%4.4d[i + 1], runs%s%4.4d[i + 2]);\n"
        "%s}\n%s}\n",
        body, name, number, name, number, name, number, inner, filler);
}

ErrorCode WriteRunTable(Run& run, const ArraySet& set) {
    const char* name = run.objectName.c_str();
    ErrorCode code = WriteF(HeaderOut(run), "extern GLint runs%s%4.4d[];\n", name, set.number);
    if (code == Ok) code = WriteF(DataOut(run), "GLint runs%s%4.4d[]=\n{\n", name, set.number);
    for (std::size_t i = 0; code == Ok && i < set.runs.size(); i += 4) {
        code = WriteF(DataOut(run), "%s\t%s, %ld, %ld, %ld", i == 0 ? "" : ",\n",
                      kModeName[set.runs[i]], set.runs[i + 1], set.runs[i + 2], set.runs[i + 3]);
    }
    if (code == Ok) code = WriteF(DataOut(run), "\n};\n");
    return code;
}

// Polygons and polylines: one call for a run of one, else a loop over the
// run's part of the table.
ErrorCode DrawTableRun(Run& run, ArraySet& set) {
    const char* filler = Filler(run, set.depth);
    const char* mode = kModeName[set.mode];
    const std::size_t start = set.runTableStart;
    if (set.table.size() - start == 2) {
        const long first = set.table[start];
        const long count = set.table[start + 1];
        set.table.resize(start);  // a single face needs no table entry
        return WriteF(CodeOut(run), "%sglDrawArrays(%s, %ld, %ld);\n", filler, mode, first, count);
    }
    const char* inner = Filler(run, set.depth + 1);
    const char* name = run.objectName.c_str();
    return WriteF(CodeOut(run),
                  "%s{\n%sGLint i;\n"
                  "%sfor (i = %ld; i < %ld; i += 2) "
                  "glDrawArrays(%s, prim%s%4.4d[i], prim%s%4.4d[i + 1]);\n%s}\n",
                  filler, inner, inner, static_cast<long>(start),
                  static_cast<long>(set.table.size()), mode, name, set.number, name, set.number,
                  filler);
}

ErrorCode EndRun(Run& run, ArraySet& set) {
    if (set.mode == ArrayNoRun) return Ok;
    if (DrawnByTable(set.mode)) return DrawTableRun(run, set);
    return WriteF(CodeOut(run), "%sglDrawArrays(%s, %ld, %ld);\n", Filler(run, set.depth),
                  kModeName[set.mode], set.runFirst, set.rowCount - set.runFirst);
}

ErrorCode WriteTable(Run& run, const ArraySet& set) {
    const char* name = run.objectName.c_str();
    ErrorCode code = WriteF(HeaderOut(run), "extern GLint prim%s%4.4d[];\n", name, set.number);
    if (code == Ok) code = WriteF(DataOut(run), "GLint prim%s%4.4d[]=\n{\n", name, set.number);
    for (std::size_t i = 0; code == Ok && i < set.table.size(); i += 2) {
        code = WriteF(DataOut(run), "%s\t%ld, %ld", i == 0 ? "" : ",\n", set.table[i],
                      set.table[i + 1]);
    }
    if (code == Ok) code = WriteF(DataOut(run), "\n};\n");
    return code;
}

}  // namespace

ErrorCode BeginArrayFace(Run& run, ArraySet& set, ArrayMode mode, std::int32_t material) {
    ErrorCode code = set.number < 0 ? BeginArrays(run, set) : Ok;
    if (code != Ok) return code;
    set.faceFirst = set.rowCount;
    if (set.materialPerFace) return BeginMaterialRun(set, mode, material);
    if (mode == set.mode) return Ok;
    code = EndRun(run, set);
    if (code != Ok) return code;
    set.mode = mode;
    set.runFirst = set.rowCount;
    set.runTableStart = set.table.size();
    return Ok;
}

// ",\n\t", the normal's values and ", ": what the rows of a face with one
// normal begin with, made when a second row has the normal of the first;
// empty when a value needs the general conversion.
static void MakeNormalLead(ArraySet& set, const Point3& normal) {
    const double values[3] = {normal.x, normal.y, normal.z};
    char text[3 + 3 * kValueRoom + 3];
    std::memcpy(text, ",\n\t", 3);
    const std::size_t length = FormatValues(text + 3, values, 3);
    set.normalLead.clear();
    if (length != 0) set.normalLead.assign(text, length + 3).append(", ");
    set.leadMade = true;
}

ErrorCode AddArrayRow(Run& run, ArraySet& set, const Point3& normal, const Point3& point) {
    const bool first = set.rowCount == 0;
    const char* lead = first ? "\t" : ",\n\t";
    ++set.rowCount;
    const double vertex[3] = {point.x, point.y, point.z};
    if (!set.withNormals) return WriteValueRow(DataOut(run), lead, vertex, 3);
    const bool repeated = !first && std::memcmp(&normal, &set.leadNormal, sizeof normal) == 0;
    if (repeated) {
        if (!set.leadMade) MakeNormalLead(set, normal);
        if (!set.normalLead.empty()) {
            return WriteValueRow(DataOut(run), set.normalLead.c_str(), vertex, 3);
        }
    } else {
        set.leadNormal = normal;
        set.leadMade = false;
    }
    const double row[6] = {normal.x, normal.y, normal.z, point.x, point.y, point.z};
    return WriteValueRow(DataOut(run), lead, row, 6);
}

ErrorCode EndArrayFace(ArraySet& set) {
    if (set.materialPerFace) {
        const std::size_t last = set.runs.size() - 4;
        set.runs[last + 2] = set.rowCount - set.runs[last + 1];
        return Ok;
    }
    if (!DrawnByTable(set.mode)) return Ok;
    return PushValues(set.table, {set.faceFirst, set.rowCount - set.faceFirst});
}

ErrorCode FinishArraySet(Run& run, ArraySet& set) {
    if (set.number < 0) return Ok;
    ErrorCode code = set.materialPerFace ? WriteMaterialRunLoop(run, set) : EndRun(run, set);
    if (code == Ok) code = WriteF(DataOut(run), "\n};\n");
    if (code == Ok && !set.table.empty()) code = WriteTable(run, set);
    if (code == Ok && !set.runs.empty()) code = WriteRunTable(run, set);
    return code;
}

}  // namespace meshcode
