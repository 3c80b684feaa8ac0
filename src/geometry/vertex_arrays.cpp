// Face and line sets as vertex arrays: the rows go to the data file while
// the faces are read, a region per kind of face, the tables while they are
// read once more, and the draw calls to the code file when the set ends, so
// nothing per face is held in memory (an indexed set holds its unique rows,
// up to a ceiling).
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/run.h"
#include "geometry/geometry.h"

namespace meshcode {

namespace {

const char* const kModeName[] = {"", "GL_TRIANGLES", "GL_QUADS", "GL_POLYGON", "GL_LINE_STRIP"};

constexpr long kLargestGlint = 2147483647L;

bool DrawnByRegion(ArrayMode mode) { return mode == ArrayTriangles || mode == ArrayQuads; }

// The index types, the smallest that holds the row numbers first.
struct IndexType {
    const char* cType;
    const char* glName;
    long bytes;
};
const IndexType kIndexTypes[] = {{"GLubyte", "GL_UNSIGNED_BYTE", 1},
                                 {"GLushort", "GL_UNSIGNED_SHORT", 2},
                                 {"GLuint", "GL_UNSIGNED_INT", 4}};

const IndexType& SetIndexType(const ArraySet& set) {
    const long unique = static_cast<long>(set.uniqueKeys.size());
    if (unique <= 256) return kIndexTypes[0];
    return unique <= 65536 ? kIndexTypes[1] : kIndexTypes[2];
}

constexpr long kIndicesPerLine = 16;
constexpr long kRowBytes = 6 * sizeof(float);  // a normal and a vertex

std::uint64_t RowKey(std::int32_t vertex, std::int32_t normal) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(vertex)) << 32 |
           static_cast<std::uint32_t>(normal);
}

// The slot of the key, or of the free place it would take.
std::size_t FindSlot(const ArraySet& set, std::uint64_t key) {
    const std::size_t mask = set.uniqueSlots.size() - 1;
    std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 32) & mask;
    for (;;) {
        const std::int32_t entry = set.uniqueSlots[slot];
        if (entry == 0 || set.uniqueKeys[static_cast<std::size_t>(entry - 1)] == key) return slot;
        slot = (slot + 1) & mask;
    }
}

// Twice the slots, the rows entered again: the table stays at most half full.
void GrowSlots(ArraySet& set) {
    const std::size_t size = set.uniqueSlots.empty() ? 1024 : 2 * set.uniqueSlots.size();
    std::vector<std::int32_t>(size, 0).swap(set.uniqueSlots);
    for (std::size_t row = 0; row < set.uniqueKeys.size(); ++row) {
        set.uniqueSlots[FindSlot(set, set.uniqueKeys[row])] = static_cast<std::int32_t>(row + 1);
    }
}

// The row number of an entered row.
long UniqueRow(const ArraySet& set, std::int32_t vertex, std::int32_t normal) {
    return set.uniqueSlots[FindSlot(set, RowKey(vertex, normal))] - 1L;
}

void GiveUpUniqueRows(ArraySet& set) {
    set.uniqueGivenUp = true;
    std::vector<std::uint64_t>().swap(set.uniqueKeys);
    std::vector<std::int32_t>().swap(set.uniqueSlots);
}

std::string ElementsName(const Run& run, const ArraySet& set) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%4.4d", set.number);
    return "elem" + run.objectName + digits;
}

// The set's arrays, their declarations and the pointer call, at its first row.
ErrorCode BeginArrays(Run& run, ArraySet& set) {
    if (*set.setCounter == INT_MAX) {
        Report(run.report, "Too many vertex arrays for one translation (so far: %d)\n",
               *set.setCounter);
        return WorkArrayFull;
    }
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

const char* TableName(const ArraySet& set) { return set.materialPerFace ? "runs" : "prim"; }

// An entry of the set's table, the table begun with the first.
ErrorCode WriteTableEntry(Run& run, ArraySet& set, ArrayMode mode, long first, long count,
                          std::int32_t material) {
    const char* name = run.objectName.c_str();
    ErrorCode code = Ok;
    if (set.tableEntries == 0) {
        code =
            WriteF(HeaderOut(run), "extern GLint %s%s%4.4d[];\n", TableName(set), name, set.number);
        if (code == Ok) {
            code =
                WriteF(DataOut(run), "GLint %s%s%4.4d[]=\n{\n", TableName(set), name, set.number);
        }
        if (code != Ok) return code;
    }
    // Formatted in place: a table may have an entry per face.
    char text[96];
    char* at = text;
    const auto put = [&at](std::string_view part) {
        std::memcpy(at, part.data(), part.size());
        at += part.size();
    };
    put(set.tableEntries == 0 ? "\t" : ",\n\t");
    ++set.tableEntries;
    if (set.materialPerFace) {
        put(kModeName[mode]);
        put(", ");
    }
    at = std::to_chars(at, text + sizeof text, first).ptr;
    put(", ");
    at = std::to_chars(at, text + sizeof text, count).ptr;
    if (set.materialPerFace) {
        put(", ");
        at = std::to_chars(at, text + sizeof text, 4L * material).ptr;  // four GLfloat per element
    }
    return WriteText(DataOut(run), std::string_view(text, static_cast<std::size_t>(at - text)));
}

// The triangles and quads of the open material run, one entry each; in
// the indexed form one entry for all its faces.
ErrorCode EndMaterialRun(Run& run, ArraySet& set) {
    if (set.indexed) {
        const long count = set.indexPassed - set.indexRunStart;
        if (!set.runOpen || count == 0) return Ok;
        return WriteTableEntry(run, set, ArrayTriangles, set.indexRunStart, count, set.runMaterial);
    }
    ErrorCode code = Ok;
    for (int k = 0; code == Ok && set.runOpen && k < set.kindCount; ++k) {
        const ArrayMode mode = set.order[k];
        const long count = set.passed[mode] - set.runStart[mode];
        if (!DrawnByRegion(mode) || count == 0) continue;
        code = WriteTableEntry(run, set, mode, set.base[mode] + set.runStart[mode], count,
                               set.runMaterial);
    }
    return code;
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
                            inner, inner, 4 * set.tableEntries);
    if (code != Ok) return code;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%4.4d", number);
    const std::string offset = " + runs" + run.objectName + digits + "[i + 3]";
    code = WriteColourArrayLines(out, body, run.objectName, set.materialBlock, offset);
    if (code == Ok && set.unlitColour) {
        const std::string diffuse =
            ColourArrayName(run.objectName, DiffuseArray, set.materialBlock);
        code = WriteF(out, "%sglColor4fv(%s%s);\n", body, diffuse.c_str(), offset.c_str());
    }
    if (code != Ok) return code;
    if (set.indexed) {
        // Every run of an indexed set is one region of triangles.
        const std::string elements = ElementsName(run, set);
        return WriteF(out,
                      "%sglDrawElements((GLenum)runs%s%4.4d[i], runs%s%4.4d[i + 2], %s, "
                      "%s + runs%s%4.4d[i + 1]);\n%s}\n%s}\n",
                      body, name, number, name, number, SetIndexType(set).glName, elements.c_str(),
                      name, number, inner, filler);
    }
    return WriteF(
        out,
        "%sglDrawArrays((GLenum)runs%s%4.4d[i], runs%s%4.4d[i + 1], runs%s%4.4d[i + 2]);\n"
        "%s}\n%s}\n",
        body, name, number, name, number, name, number, inner, filler);
}

// The indexed form's call for `count` rows from `first`.
ErrorCode WriteElementsCall(Run& run, const ArraySet& set, const char* modeName, long first,
                            long count) {
    const std::string elements = ElementsName(run, set);
    const char* filler = Filler(run, set.depth);
    const char* type = SetIndexType(set).glName;
    if (first == 0) {
        return WriteF(CodeOut(run), "%sglDrawElements(%s, %ld, %s, %s);\n", filler, modeName, count,
                      type, elements.c_str());
    }
    return WriteF(CodeOut(run), "%sglDrawElements(%s, %ld, %s, %s + %ld);\n", filler, modeName,
                  count, type, elements.c_str(), first);
}

// Without a material per face: a call per region of triangles or quads; a
// single polygon or polyline by a call, more by a loop over the table.
ErrorCode WriteRegionDraws(Run& run, const ArraySet& set) {
    const char* filler = Filler(run, set.depth);
    const char* name = run.objectName.c_str();
    OutputFile& out = CodeOut(run);
    if (set.indexed) return WriteElementsCall(run, set, "GL_TRIANGLES", 0, set.indexCount);
    ErrorCode code = Ok;
    for (int k = 0; code == Ok && k < set.kindCount; ++k) {
        const ArrayMode mode = set.order[k];
        const char* modeName = kModeName[mode];
        if (DrawnByRegion(mode) || set.faces[mode] == 1) {
            code = WriteF(out, "%sglDrawArrays(%s, %ld, %ld);\n", filler, modeName, set.base[mode],
                          set.rows[mode]);
            continue;
        }
        const char* inner = Filler(run, set.depth + 1);
        code = WriteF(out,
                      "%s{\n%sGLint i;\n"
                      "%sfor (i = 0; i < %ld; i += 2) "
                      "glDrawArrays(%s, prim%s%4.4d[i], prim%s%4.4d[i + 1]);\n%s}\n",
                      filler, inner, inner, 2 * set.tableEntries, modeName, name, set.number, name,
                      set.number, filler);
    }
    return code;
}

// Index entries of a face drawn as triangles: three per triangle.
long FaceIndexEntries(int vertexCount) { return 3L * (vertexCount - 2); }

// Entries of the index array formatted in place, a face's at a time.
struct IndexText {
    char text[16 * 14];
    std::size_t length = 0;
};

void PutIndex(ArraySet& set, IndexText& line, long row) {
    const char* lead = set.indexCount == 0                     ? "\t"
                       : set.indexCount % kIndicesPerLine == 0 ? ",\n\t"
                                                               : ", ";
    ++set.indexCount;
    const std::size_t leadLength = std::strlen(lead);
    std::memcpy(line.text + line.length, lead, leadLength);
    char* at = line.text + line.length + leadLength;
    line.length = static_cast<std::size_t>(
        std::to_chars(at, line.text + sizeof line.text, row).ptr - line.text);
}

// A triangle's entries; the text is written when it may not hold another.
ErrorCode PutTriangle(Run& run, ArraySet& set, IndexText& line, long a, long b, long c) {
    PutIndex(set, line, a);
    PutIndex(set, line, b);
    PutIndex(set, line, c);
    if (line.length + 3 * 14 <= sizeof line.text) return Ok;
    const std::size_t length = line.length;
    line.length = 0;
    return WriteText(DataOut(run), std::string_view(line.text, length));
}

}  // namespace

ErrorCode CountArrayFace(Run& run, ArraySet& set, ArrayMode mode, int vertexCount,
                         std::int32_t material) {
    long rows = 0, faces = 0;
    for (int m = 0; m < kArrayModes; ++m) {
        rows += set.rows[m];
        faces += set.faces[m];
    }
    // Row numbers and counts, and the loop bound of four GLint per table
    // entry, must stay within a GLint; so must the material offsets.
    if (rows > kLargestGlint - vertexCount || faces >= kLargestGlint / 4 ||
        (set.materialPerFace && material > kLargestGlint / 4)) {
        Report(run.report, "Too many vertices for one vertex array (so far: %ld)\n", rows);
        return WorkArrayFull;
    }
    if (set.faces[mode] == 0 && set.kindCount < 3) set.order[set.kindCount++] = mode;
    ++set.faces[mode];
    set.rows[mode] += vertexCount;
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
    if (set.number < 0) {
        ErrorCode code = BeginArrays(run, set);
        if (code != Ok) return code;
    }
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

void CountArrayRow(ArraySet& set, std::int32_t vertex, std::int32_t normal) {
    if (set.uniqueGivenUp) return;
    if (set.uniqueSlots.empty()) GrowSlots(set);
    const std::uint64_t key = RowKey(vertex, normal);
    std::size_t slot = FindSlot(set, key);
    if (set.uniqueSlots[slot] != 0) return;
    if (static_cast<long>(set.uniqueKeys.size()) == kUniqueRowCeiling) {
        GiveUpUniqueRows(set);
        return;
    }
    // A failed allocation ends the translation with OutOfMemory, as anywhere.
    if (2 * (set.uniqueKeys.size() + 1) > set.uniqueSlots.size()) {
        GrowSlots(set);
        slot = FindSlot(set, key);
    }
    set.uniqueKeys.push_back(key);
    set.uniqueSlots[slot] = static_cast<std::int32_t>(set.uniqueKeys.size());
}

bool ChooseIndexedForm(ArraySet& set) {
    // In 64 bits: a long may have 32 (Windows), and a set up to 2^31 rows.
    std::int64_t rows = 0, faces = 0;
    for (long count : set.rows) rows += count;
    for (long count : set.faces) faces += count;
    const std::int64_t unique = static_cast<std::int64_t>(set.uniqueKeys.size());
    // Every face is drawn as triangles by index; the entries stay GLints.
    const std::int64_t entries = 3 * (rows - 2 * faces);
    // The data as the program holds it: rows of six GLfloat, indices.
    const std::int64_t flatBytes = rows * kRowBytes;
    const std::int64_t indexedBytes = unique * kRowBytes + entries * SetIndexType(set).bytes;
    set.indexed = set.indexCandidate && !set.uniqueGivenUp && unique > 0 &&
                  entries <= kLargestGlint && 5 * indexedBytes <= 4 * flatBytes;
    if (!set.indexed) GiveUpUniqueRows(set);
    return set.indexed;
}

ErrorCode AddUniqueRow(Run& run, ArraySet& set, std::int32_t vertex, std::int32_t normal,
                       const Point3& normalValue, const Point3& point) {
    if (UniqueRow(set, vertex, normal) != set.rowCount) return Ok;  // written before
    return AddArrayRow(run, set, normalValue, point);
}

ErrorCode EndVertexRows(Run& run, ArraySet&) { return WriteF(DataOut(run), "\n};\n"); }

ErrorCode AddFaceIndices(Run& run, ArraySet& set, const std::int32_t* vertex,
                         const std::int32_t* normal, int vertexCount) {
    if (set.indexCount == 0) {
        const std::string elements = ElementsName(run, set);
        const char* type = SetIndexType(set).cType;
        ErrorCode code = WriteF(HeaderOut(run), "extern %s %s[];\n", type, elements.c_str());
        if (code == Ok) code = WriteF(DataOut(run), "%s %s[]=\n{\n", type, elements.c_str());
        if (code != Ok) return code;
    }
    // The triangles Mesa cuts the face into when it draws it from an array
    // or in immediate mode: a quad (0, 1, 2) and (0, 2, 3), a larger polygon
    // the fan (k - 1, k, 0) around its first vertex. Drawn by index as a
    // quad, Mesa would cut it along the other diagonal.
    const long first = UniqueRow(set, vertex[0], normal[0]);
    long previous = UniqueRow(set, vertex[1], normal[1]);
    long row = UniqueRow(set, vertex[2], normal[2]);
    IndexText line;
    ErrorCode code = Ok;
    if (vertexCount == 3) {
        code = PutTriangle(run, set, line, first, previous, row);
    } else if (vertexCount == 4) {
        code = PutTriangle(run, set, line, first, previous, row);
        const long last = UniqueRow(set, vertex[3], normal[3]);
        if (code == Ok) code = PutTriangle(run, set, line, first, row, last);
    } else {
        for (int k = 2; code == Ok && k < vertexCount; ++k) {
            row = UniqueRow(set, vertex[k], normal[k]);
            code = PutTriangle(run, set, line, previous, row, first);
            previous = row;
        }
    }
    if (code != Ok || line.length == 0) return code;
    return WriteText(DataOut(run), std::string_view(line.text, line.length));
}

ErrorCode EndArrayRows(Run& run, ArraySet& set) {
    if (set.number < 0) return Ok;
    // Indexed, the faces are in the index array in file order.
    long first = 0;
    for (int k = 0; !set.indexed && k < set.kindCount; ++k) {
        const ArrayMode mode = set.order[k];
        set.base[mode] = first;
        first += set.rows[mode];
    }
    return WriteF(DataOut(run), "\n};\n");
}

bool NeedsArrayTable(const ArraySet& set) {
    if (set.number < 0) return false;
    if (set.indexed) return set.materialPerFace;
    return set.materialPerFace || set.faces[ArrayPolygons] > 1 || set.faces[ArrayLineStrips] > 1;
}

ErrorCode AddTableFace(Run& run, ArraySet& set, ArrayMode mode, int vertexCount,
                       std::int32_t material) {
    ErrorCode code = Ok;
    if (set.materialPerFace && (!set.runOpen || material != set.runMaterial)) {
        code = EndMaterialRun(run, set);
        for (int m = 0; m < kArrayModes; ++m) set.runStart[m] = set.passed[m];
        set.indexRunStart = set.indexPassed;
        set.runMaterial = material;
        set.runOpen = true;
    }
    if (set.indexed) {
        set.indexPassed += FaceIndexEntries(vertexCount);
        return code;
    }
    const long first = set.base[mode] + set.passed[mode];
    set.passed[mode] += vertexCount;
    if (code != Ok || DrawnByRegion(mode)) return code;
    return WriteTableEntry(run, set, mode, first, vertexCount, material);
}

ErrorCode FinishArraySet(Run& run, ArraySet& set) {
    if (set.number < 0) return Ok;
    ErrorCode code = set.materialPerFace ? EndMaterialRun(run, set) : Ok;
    if (code == Ok && set.tableEntries > 0) code = WriteF(DataOut(run), "\n};\n");
    if (code != Ok) return code;
    return set.materialPerFace ? WriteMaterialRunLoop(run, set) : WriteRegionDraws(run, set);
}

}  // namespace meshcode
