// IndexedFaceSet and IndexedLineSet: each index array is found by a cursor of
// its own, all three starting at the node's first line, so the fields may
// stand in any order and the emitter can read them in step; the first holds
// the node's bytes for the other two.
#include <cstring>

#include "base/run.h"
#include "geometry/geometry.h"

namespace meshcode {

static const char* SetName(NodeKind kind) {
    return kind == LineSetKind ? "IndexedLineSet" : "IndexedFaceSet";
}

// The buffer holds the field's line: the array begins on it or later.
static ErrorCode LocateArrayStart(Run& run, IndexReader& reader, const char* field, bool& found) {
    Progress(run.report, "%s Found!\n", field);
    ErrorCode result = SeekNumber(reader.buffer, reader.cursor);
    if (result == Ok) {
        Report(run.report, "Expected array of numbers after %s specifier\n", field);
        return SyntaxError;
    }
    if (result != Found) return result;
    reader.scan = reader.buffer;
    found = true;
    return Ok;
}

// "[", then "]" with nothing but blanks, tabs and commas between.
static bool IsEmptyArray(const char* text) {
    text += std::strspn(text, " \t\r\n");
    if (*text != '[') return false;
    ++text;
    return text[std::strspn(text, " \t\r\n,")] == ']';
}

// Searches the node line by line up to the first line holding "}". A
// missing optional field leaves `found` clear; `setName` is given only for
// the required field and names the node in its message.
static ErrorCode LocateIndexArray(Run& run, IndexReader& reader, const char* field,
                                  const char* setName, bool emptyIsNone, bool& found) {
    found = false;
    for (;;) {
        if (const char* at = std::strstr(reader.buffer, field)) {
            // Where asked (-x), a field given as "[ ]" is no field, not the
            // numbers of whatever follows; without coordinate indices
            // nothing is drawn.
            if (emptyIsNone && IsEmptyArray(at + std::strlen(field))) return Ok;
            return LocateArrayStart(run, reader, field, found);
        }
        if (std::strchr(reader.buffer, '}') != nullptr) {
            if (setName == nullptr) return Ok;
            Report(run.report, "Could not find coordIndex label within %s Node\n", setName);
            return SyntaxError;
        }
        if (!ReadLine(reader.buffer, reader.cursor)) {
            return InputEnded(reader.cursor) ? UnexpectedEof : ReadError;
        }
    }
}

// Cursors 1 and 2 start where cursor 0 stands, each with a copy of its line
// in `indexLine` (material and normal indices).
static ErrorCode AlignIndexCursors(Run& run, const char* line,
                                   char (&indexLine)[2][kLineBufferSize]) {
    const FilePosition position = TellPosition(MainCursor(run));
    if (position < 0) return TellFailed;
    for (int i = 1; i <= 2; ++i) {
        if (!SeekPosition(run.input.cursor[i], position)) return SeekFailed;
    }
    std::memcpy(indexLine[0], line, kLineBufferSize);
    std::memcpy(indexLine[1], line, kLineBufferSize);
    return Ok;
}

// Whether the index array the reader stands at holds a -1 (one index per
// vertex); the reader is left where it stood.
static ErrorCode HoldsMinusOne(IndexReader& reader, bool& holds) {
    holds = false;
    const FilePosition position = TellPosition(reader.cursor);
    if (position < 0) return TellFailed;
    char saved[kLineBufferSize];
    std::memcpy(saved, reader.buffer, kLineBufferSize);
    const std::ptrdiff_t scan = reader.scan - reader.buffer;
    std::int32_t index = 0;
    ErrorCode result = Found;
    while (!holds && (result = ReadIndex(reader, index)) == Found) holds = index == -1;
    std::memcpy(reader.buffer, saved, kLineBufferSize);
    reader.scan = reader.buffer + scan;
    if (!SeekPosition(reader.cursor, position)) return SeekFailed;
    return result == Found || result == Ok ? Ok : result;
}

// A binding that is not indexed takes the materials (of a Material with
// more than one) or the normals without reading an index, with or without
// indices given.
static void TakeBindingsInOrder(const Scope& scope, bool& hasMaterials, bool& hasNormals) {
    const unsigned char binding = scope.materialPerPart;
    if (binding >= kMaterialPerPart && binding <= kMaterialPerVertex && scope.materialCount > 1) {
        hasMaterials = true;
    }
    const unsigned char normals = scope.normalPerFace;
    if (scope.normals != nullptr &&
        (normals == kNormalPerFace || normals == kNormalPerPart || normals == kNormalPerVertex)) {
        hasNormals = true;
    }
}

// A Normal in force bound by default (or PER_VERTEX_INDEXED) without
// normalIndex gives each vertex the normal of its point, as Coin reads it;
// a node of fewer normals than points cannot, and the normals are computed.
static bool NormalsOfPoints(const Scope& scope, bool hasNormals) {
    return !hasNormals && scope.normals != nullptr && scope.normalPerFace == 0 &&
           scope.normalCount >= scope.pointCount;
}

// As VRML 1.0 readers do: normal indices without a Normal node in force
// give the normals computed when none are given; without a binding, indices
// given per vertex take the first material; a binding that is not indexed
// needs no indices.
static ErrorCode FollowBindings(const Scope& scope, IndexReader& materials, bool& hasMaterials,
                                bool& hasNormals, bool& byPoint) {
    if (scope.normals == nullptr) hasNormals = false;
    byPoint = NormalsOfPoints(scope, hasNormals);
    if (byPoint) hasNormals = true;
    if (hasMaterials && scope.materialPerPart == 0) {
        bool perVertex = false;
        const ErrorCode code = HoldsMinusOne(materials, perVertex);
        if (code != Ok) return code;
        if (perVertex) hasMaterials = false;
    }
    TakeBindingsInOrder(scope, hasMaterials, hasNormals);
    return Ok;
}

static ErrorCode Emit(Run& run, IndexReader& coords, IndexReader* materials, IndexReader* normals,
                      TranslationState& state, NodeKind kind) {
    if (materials != nullptr && normals != nullptr) {
        return EmitPrimitivesWithMaterialsAndNormals(run, coords, *materials, *normals, state,
                                                     kind);
    }
    if (materials != nullptr) {
        return EmitPrimitivesWithMaterials(run, coords, *materials, state, kind);
    }
    if (normals != nullptr) return EmitPrimitivesWithNormals(run, coords, *normals, state, kind);
    return EmitPrimitives(run, coords, state, kind);
}

static ErrorCode TranslateHeldSet(Run& run, TranslationState& state, NodeKind kind, char* line,
                                  char (&indexLine)[2][kLineBufferSize]) {
    IndexReader coords{MainCursor(run), line, line};
    IndexReader materials{run.input.cursor[1], indexLine[0], indexLine[0]};
    IndexReader normals{run.input.cursor[2], indexLine[1], indexLine[1]};
    bool hasCoords = false, hasMaterials = false, hasNormals = false;
    const bool emptyIsNone = state.behaviours.emptyIndexIsNone;
    ErrorCode code =
        LocateIndexArray(run, coords, "coordIndex", SetName(kind), emptyIsNone, hasCoords);
    if (code == Ok) {
        code =
            LocateIndexArray(run, materials, "materialIndex", nullptr, emptyIsNone, hasMaterials);
    }
    if (code == Ok) {
        code = LocateIndexArray(run, normals, "normalIndex", nullptr, emptyIsNone, hasNormals);
    }
    if (code != Ok) return code;
    if (!hasCoords) return ExpectCloseBrace(run, line, MainCursor(run));
    Scope& scope = state.stack.level[state.stack.depth];
    // Bound OVERALL (or DEFAULT), the set takes the first material.
    if (scope.materialPerPart == kMaterialOverall) hasMaterials = false;
    bool byPoint = false;
    if (state.behaviours.vrmlBindings)
        code = FollowBindings(scope, materials, hasMaterials, hasNormals, byPoint);
    if (code != Ok) return code;
    const ScopeStack& stack = state.stack;
    // A set that draws nothing writes none: the emitter writes it before the first face.
    if (!state.behaviours.emptySetsWriteNothing) {
        code = WriteF(
            CodeOut(run), "%sglFrontFace(%s);\n", Filler(run, stack.depth),
            FrontFaceText(stack.level[stack.depth].vertexOrdering, run.options.reverseFaces));
    }
    // Normals by point are read for this set as per vertex.
    const unsigned char binding = scope.normalPerFace;
    if (byPoint) scope.normalPerFace = kNormalPerVertex;
    if (code == Ok) {
        code = Emit(run, coords, hasMaterials ? &materials : nullptr,
                    hasNormals ? &normals : nullptr, state, kind);
    }
    scope.normalPerFace = binding;
    if (code != Ok) return code;
    return ExpectCloseBrace(run, line, MainCursor(run));
}

// Cursor 0 holds the node's bytes while cursors 1 and 2 read its index
// arrays, so the input is read once (unless the node outgrows the hold).
static ErrorCode TranslateIndexedSet(Run& run, TranslationState& state, NodeKind kind, char* line) {
    char indexLine[2][kLineBufferSize];
    ErrorCode code = AlignIndexCursors(run, line, indexLine);
    if (code != Ok) return code;
    InputCursor* const borrowers[2] = {run.input.cursor[1], run.input.cursor[2]};
    HoldInput(MainCursor(run), borrowers, 2, run.inputHoldCeiling);
    code = TranslateHeldSet(run, state, kind, line, indexLine);
    ReleaseInput(MainCursor(run), borrowers, 2);
    return code;
}

ErrorCode HandleIndexedSet(Run& run, TranslationState& state, NodeKind kind, char* line,
                           const char* defName) {
    const int depth = state.stack.depth;
    Progress(run.report, "%s Found!\n", SetName(kind));
    const bool lineSet = kind == LineSetKind;
    if (defName != nullptr) {
        const char* tail = lineSet ? "(IndexedLineSet) {" : "(IndexedFaceSet) {";
        ErrorCode code = WriteDefComment(run, depth, "Start of DEF", defName, tail);
        if (code != Ok) return code;
    }
    ErrorCode code = TranslateIndexedSet(run, state, kind, line);
    if (code != Ok || defName == nullptr) return code;
    const char* tail = lineSet ? "(IndexedLineSet) }" : "(IndexedFaceSet) }";
    return WriteDefComment(run, depth, "End of DEF", defName, tail);
}

}  // namespace meshcode
