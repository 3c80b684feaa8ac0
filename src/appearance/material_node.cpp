// The Material node: six fields read line by line, four colour arrays
// written, and the element count, block number and shininess kept in the
// current scope for the shapes that follow. A Material read again for a USE
// is read the same way and names the arrays of its first reading.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "appearance/appearance.h"
#include "base/run.h"

namespace meshcode {
namespace {

struct ColourFieldRow {
    const char* fieldName;
    ColourArray array;
    Point3 defaultColour;
};

// Searched and written in this order.
constexpr ColourFieldRow kColourFieldRows[] = {
    {"ambientColor", AmbientArray, {0.2, 0.2, 0.2}},
    {"diffuseColor", DiffuseArray, {0.8, 0.8, 0.8}},
    {"specularColor", SpecularArray, {0.0, 0.0, 0.0}},
    {"emissiveColor", EmissiveArray, {0.0, 0.0, 0.0}},
};
static_assert(sizeof kColourFieldRows / sizeof kColourFieldRows[0] == kColourArrays,
              "one row per colour field");

// What one node has read so far. Where the work array grows (-x), every
// list stays in it, one behind the other, so a node's lists are held once
// and all count against the array's ceiling; otherwise each colour list is
// copied out and the next one is read at the same place.
struct MaterialLists {
    Point3* colours[kColourArrays] = {};  // a copy, or nullptr
    int colourStart[kColourArrays] = {};  // offset in the work array, without a copy
    int colourCount[kColourArrays] = {};
    int transparencyStart = 0;  // offset in the work array, which may move under -x
    int transparencyCount = 0;
    int workPosition = 0;      // next free place of the work array
    double* padded = nullptr;  // transparency extended to the element count
};

void ReleaseLists(MaterialLists& lists) {
    for (Point3*& colours : lists.colours) {
        ReleasePoints(colours);
        colours = nullptr;
    }
    delete[] lists.padded;
    lists.padded = nullptr;
}

ErrorCode ReadColourField(Run& run, const Reporter& report, char* line, MaterialLists& lists,
                          int field) {
    int count = 0;
    Point3* colours = nullptr;
    if (run.work.grows) {
        ErrorCode code =
            ReadTripleNumbers(report, line, count, run.work, lists.workPosition, MainCursor(run));
        if (code != Ok) return code;
        lists.colourStart[field] = lists.workPosition;
        lists.workPosition += count;
        count /= 3;
    } else {
        ErrorCode code = ReadTripleArray(report, line, count, run.work, lists.workPosition, colours,
                                         MainCursor(run));
        if (code != Ok) return code;
    }
    ReleasePoints(lists.colours[field]);
    lists.colours[field] = colours;
    lists.colourCount[field] = count;
    return Ok;
}

const Point3* Colours(const Run& run, const MaterialLists& lists, int field) {
    if (lists.colours[field] != nullptr || lists.colourCount[field] == 0)
        return lists.colours[field];
    return reinterpret_cast<const Point3*>(run.work.numbers.get() + lists.colourStart[field]);
}

// A read error or the end of input while looking for the value leaves the
// shininess as it was; the end of the node then shows it.
ErrorCode ReadShininess(Run& run, const Reporter& report, char* line, Scope& scope) {
    const char* scan = line;
    double value = 0.0;
    ErrorCode code = ReadNumber(report, line, scan, MainCursor(run), value);
    if (code == Found) {
        scope.shininess = value * 128.0;
        return CheckComputedValue(report, scope.shininess, line, scan);
    }
    if (code == ReadError || code == UnexpectedEof) return Ok;
    if (code == SyntaxError) return code;  // a number out of range, already reported
    Report(report, "Could not find shininess value after shininess specifier\n");
    return SyntaxError;
}

// Later reads of the node start behind the transparency values kept.
ErrorCode ReadTransparency(Run& run, const Reporter& report, char* line, MaterialLists& lists) {
    int count = 0;
    ErrorCode code =
        ReadNumberArray(report, line, count, run.work, lists.workPosition, MainCursor(run));
    if (code != Ok) return code;
    lists.transparencyStart = lists.workPosition;
    lists.transparencyCount = count;
    lists.workPosition += count;
    return Ok;
}

// One pass over the line; a reader may leave a later line in the buffer,
// and each following search looks at what the buffer holds then.
ErrorCode ExamineLine(Run& run, const Reporter& report, char* line, Scope& scope,
                      MaterialLists& lists) {
    for (int field = 0; field < kColourArrays; ++field) {
        if (std::strstr(line, kColourFieldRows[field].fieldName) == nullptr) continue;
        ErrorCode code = ReadColourField(run, report, line, lists, field);
        if (code != Ok) return code;
    }
    if (std::strstr(line, "shininess") != nullptr) {
        ErrorCode code = ReadShininess(run, report, line, scope);
        if (code != Ok) return code;
    }
    if (std::strstr(line, "transparency") != nullptr) {
        return ReadTransparency(run, report, line, lists);
    }
    return Ok;
}

// Reads to the line with the closing brace, or to the end of the input.
ErrorCode ReadFields(Run& run, const Reporter& report, char* line, Scope& scope,
                     MaterialLists& lists) {
    scope.shininess = kDefaultShininess;
    for (;;) {
        ErrorCode code = ExamineLine(run, report, line, scope, lists);
        if (code != Ok) return code;
        if (std::strchr(line, '}') != nullptr || !ReadLine(line, MainCursor(run))) break;
    }
    return InputFailed(MainCursor(run)) ? ReadError : Ok;
}

// Where `defaults`, a Material without values still sets its defaults.
int ElementCount(const MaterialLists& lists, bool defaults) {
    int count = lists.transparencyCount;
    for (int colourCount : lists.colourCount) {
        if (colourCount > count) count = colourCount;
    }
    if (count == 0 && defaults) count = 1;
    return count;
}

// Where the work array grows, the padded list goes behind the node's lists,
// within the array's ceiling; a list beyond it is refused as a long list is.
ErrorCode PadInWorkArray(Run& run, MaterialLists& lists, int elementCount) {
    WorkArray& work = run.work;
    const long end = static_cast<long>(lists.workPosition) + elementCount;
    ErrorCode code = end > WorkArrayLimit(work) ? WorkArrayFull : Ok;
    if (code == Ok) code = ReserveWorkArray(work, lists.workPosition + elementCount);
    if (code == WorkArrayFull) {
        return ReportTooManyNumbers(run.report, work, lists.workPosition, ListKind::Numbers,
                                    elementCount);
    }
    if (code != Ok) return code;
    double* padded = work.numbers.get() + lists.workPosition;
    const double* transparency = work.numbers.get() + lists.transparencyStart;
    for (int i = 0; i < elementCount; ++i) {
        padded[i] = i < lists.transparencyCount ? transparency[i] : 0.0;
    }
    lists.transparencyStart = lists.workPosition;
    lists.transparencyCount = elementCount;
    lists.workPosition += elementCount;
    return Ok;
}

// Elements without a transparency value of their own are opaque.
ErrorCode PadTransparency(Run& run, MaterialLists& lists, int elementCount) {
    if (lists.transparencyCount == elementCount) return Ok;
    if (run.work.grows) return PadInWorkArray(run, lists, elementCount);
    const double* transparency = run.work.numbers.get() + lists.transparencyStart;
    lists.padded = new (std::nothrow) double[elementCount];
    if (lists.padded == nullptr) return OutOfMemory;
    for (int i = 0; i < elementCount; ++i) {
        lists.padded[i] = i < lists.transparencyCount ? transparency[i] : 0.0;
    }
    return Ok;
}

ErrorCode WriteArrays(Run& run, const MaterialLists& lists, int elementCount, int block) {
    const double* transparency =
        lists.padded != nullptr ? lists.padded : run.work.numbers.get() + lists.transparencyStart;
    for (int field = 0; field < kColourArrays; ++field) {
        const ColourFieldRow& row = kColourFieldRows[field];
        ErrorCode code = WriteMaterialArray(
            run, Colours(run, lists, field), lists.colourCount[field], elementCount, transparency,
            row.defaultColour, ColourArrayName(run.objectName, row.array, block));
        if (code != Ok) return code;
    }
    return Ok;
}

// A Material that writes arrays takes the next block number.
ErrorCode FinishMaterial(Run& run, TranslationState& state, MaterialLists& lists) {
    Scope& scope = Current(state.stack);
    int& blockCounter = state.materialBlockCounter;
    const int elementCount = ElementCount(lists, state.behaviours.materialDefaults);
    Progress(run.report, "\tmaterialElementCount=%d\n", elementCount);
    scope.materialCount = elementCount;
    if (elementCount == 0) return Ok;
    ErrorCode code = PadTransparency(run, lists, elementCount);
    if (code == Ok) code = WriteArrays(run, lists, elementCount, blockCounter);
    if (code != Ok) return code;
    scope.materialBlock = blockCounter;
    ++blockCounter;
    return Ok;
}

ErrorCode TranslateMaterial(Run& run, TranslationState& state, char* line, const char* defName,
                            MaterialLists& lists) {
    Progress(run.report, "Material Found!\n");
    ScopeStack& stack = state.stack;
    Scope& scope = Current(stack);
    if (defName != nullptr) {
        const std::string tail =
            "(Material *" + MaterialBlockName(run.objectName, state.materialBlockCounter) + ")";
        ErrorCode code = WriteDefComment(run, stack.depth, "DEF", defName, tail.c_str());
        if (code != Ok) return code;
    }
    ErrorCode code = ReadFields(run, run.report, line, scope, lists);
    if (code != Ok) return code;
    return FinishMaterial(run, state, lists);
}

// The same text gives the same element count and shininess as the first
// reading; that reading showed its progress and wrote the arrays.
ErrorCode ReadAgain(Run& run, TranslationState& state, char* line, int block,
                    MaterialLists& lists) {
    Reporter quiet = run.report;
    quiet.progress = false;
    Scope& scope = Current(state.stack);
    ErrorCode code = ReadFields(run, quiet, line, scope, lists);
    if (code != Ok) return code;
    scope.materialCount = ElementCount(lists, state.behaviours.materialDefaults);
    scope.materialBlock = block;
    return Ok;
}

// `writtenBlock` -1: the first reading.
ErrorCode ReadMaterial(Run& run, TranslationState& state, char* line, const char* defName,
                       int writtenBlock) {
    MaterialLists lists;
    ErrorCode code = OutOfMemory;
    // The lists hold blocks of their own, given back on every way out.
    try {
        code = writtenBlock < 0 ? TranslateMaterial(run, state, line, defName, lists)
                                : ReadAgain(run, state, line, writtenBlock, lists);
    } catch (const std::bad_alloc&) {
        code = OutOfMemory;
    }
    ReleaseLists(lists);
    return code;
}

}  // namespace

void StartMaterial(Scope& root) {
    root.materialCount = 0;
    root.materialBlock = 0;
    root.shininess = kDefaultShininess;
}

ErrorCode HandleMaterial(Run& run, TranslationState& state, NodeKind, char* line,
                         const char* defName) {
    return ReadMaterial(run, state, line, defName, -1);
}

ErrorCode ReadMaterialAgain(Run& run, TranslationState& state, char* line, int block) {
    return ReadMaterial(run, state, line, nullptr, block);
}

}  // namespace meshcode
