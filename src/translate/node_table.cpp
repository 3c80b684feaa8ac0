// The node keywords the converter knows, in the order that decides which
// keyword wins when a line holds several.
#include <cstring>
#include <iterator>

#include "appearance/appearance.h"
#include "geometry/geometry.h"
#include "translate/translate.h"

namespace meshcode {

constexpr NodeEntry kRows[] = {
    {"Separator", 0, HandleSeparator, SeparatorKind},
    {"Group", 0, HandleGroup, GroupKind},
    {"Switch", 0, HandleGroup, SwitchKind},
    {"LOD", 0, HandleGroup, LodKind},
    {"TransformSeparator", 0, HandleGroup, TransformSeparatorKind},
    {"Coordinate3", 0, HandleCoordinate3, PropertyKind},
    {"ShapeHints", 0, HandleShapeHints, PropertyKind},
    {"IndexedFaceSet", 0, HandleIndexedSet, FaceSetKind},
    {"IndexedLineSet", 0, HandleIndexedSet, LineSetKind},
    {"Normal", 0, HandleNormal, PropertyKind},
    {"Material", 0, HandleMaterial, PropertyKind},
    {"Transform", 0, HandleTransform, TransformKind},
    {"Translation", 0, HandleTranslation, TransformKind},
    {"Rotation", 0, HandleRotation, TransformKind},
    {"Scale", 0, HandleScale, TransformKind},
    {"MatrixTransform", 0, HandleMatrixTransform, TransformKind},
    {"Info", 0, HandleInfo, PropertyKind},
    {"{", 0, HandleIgnoredNode, OpenBraceKind},
    {"}", 0, HandleCloseBrace, CloseBraceKind},
    {nullptr, 0, nullptr, RootKind},
};
// Sized by their rows, so a row dropped from or added to either list
// without its count fails here.
static_assert(std::size(kRows) == kNodeRows + 1 && kRows[kNodeRows].keyword == nullptr,
              "kNodeRows rows, then the end row");

// Only -x translates these; without it they are found by their brace and
// skipped like every other node without a row.
constexpr NodeEntry kWholeSceneRowList[] = {
    {"Cube", 0, HandleCube, ShapeKind},
    {"Sphere", 0, HandleSphere, ShapeKind},
    {"Cone", 0, HandleCone, ShapeKind},
    {"Cylinder", 0, HandleCylinder, ShapeKind},
    {"MaterialBinding", 0, HandleMaterialBinding, PropertyKind},
    {"NormalBinding", 0, HandleNormalBinding, PropertyKind},
    {"WWWAnchor", 0, HandleGroup, GroupKind},  // its children are drawn like a Group's
};
static_assert(std::size(kWholeSceneRowList) == kWholeSceneRows, "kWholeSceneRows rows");

// Every handler of the rows above with its end rule, one row each.
// clang-format off
constexpr struct {
    NodeHandler handler;
    NodeEnd end;
} kEndRules[] = {
    {HandleSeparator, NodeEnd::OpensLevel},
    {HandleGroup, NodeEnd::OpensSubBrace},
    {HandleCloseBrace, NodeEnd::ClosesScope},
    {HandleCoordinate3, NodeEnd::BraceEndsLine},
    {HandleNormal, NodeEnd::BraceEndsLine},
    {HandleIndexedSet, NodeEnd::IndexArrays},
    {HandleShapeHints, NodeEnd::BraceOrEnd},
    {HandleMaterial, NodeEnd::BraceOrEnd},
    {HandleMaterialBinding, NodeEnd::BraceOrEnd},
    {HandleNormalBinding, NodeEnd::BraceOrEnd},
    {HandleCube, NodeEnd::BraceOrEnd},
    {HandleSphere, NodeEnd::BraceOrEnd},
    {HandleCone, NodeEnd::BraceOrEnd},
    {HandleCylinder, NodeEnd::BraceOrEnd},
    {HandleTransform, NodeEnd::BraceBeforeEnd},
    {HandleTranslation, NodeEnd::BraceBeforeEnd},
    {HandleRotation, NodeEnd::BraceBeforeEnd},
    {HandleScale, NodeEnd::BraceBeforeEnd},
    {HandleMatrixTransform, NodeEnd::BraceBeforeEnd},
    {HandleInfo, NodeEnd::BraceBeforeEnd},
    {HandleIgnoredNode, NodeEnd::BracesCounted},
};
// clang-format on

NodeEnd EndRuleOf(NodeHandler handler) {
    for (const auto& rule : kEndRules) {
        if (rule.handler == handler) return rule.end;
    }
    return NodeEnd::Unnamed;
}

namespace {

// The whole-scene rows go in front of the brace rows, which move behind them
// with the end row.
void AddWholeSceneRows(NodeTable& table) {
    NodeEntry* brace = table.row;
    while (brace->keyword != nullptr && brace->kind != OpenBraceKind) ++brace;
    NodeEntry* end = brace;
    while (end->keyword != nullptr) ++end;
    std::memmove(brace + kWholeSceneRows, brace, sizeof(NodeEntry) * (end - brace + 1));
    std::memcpy(brace, kWholeSceneRowList, sizeof kWholeSceneRowList);
    table.braceEndsKeyword = true;
}

}  // namespace

NodeTable BuildNodeTable(const Options& options) {
    NodeTable table{};
    std::memcpy(table.row, kRows, sizeof kRows);
    if (options.wholeScene) AddWholeSceneRows(table);
    for (NodeEntry* row = table.row; row->keyword != nullptr; ++row) {
        row->length = static_cast<unsigned char>(std::strlen(row->keyword));
        if (row->kind == TransformKind && !options.includeTransforms) {
            row->handler = HandleIgnoredNode;
        }
    }
    return table;
}

bool IsMaterialRow(const NodeEntry& row) { return row.handler == HandleMaterial; }

NodeBehaviours ChooseBehaviours(const Options& options) {
    NodeBehaviours behaviours;
    behaviours.readsScaleOrientation = options.wholeScene;
    behaviours.emptyIndexIsNone = options.wholeScene;
    behaviours.facesGrow = options.wholeScene;
    behaviours.listsGrow = options.wholeScene;
    behaviours.vrmlLists = options.wholeScene;
    behaviours.emptySetsWriteNothing = options.wholeScene;
    behaviours.restoresStrings = options.wholeScene;
    behaviours.materialDefaults = options.wholeScene;
    behaviours.vrmlBindings = options.wholeScene;
    behaviours.unlitLines = options.wholeScene;
    behaviours.faceSides = options.wholeScene;
    behaviours.splitsConcaveFaces = options.wholeScene;
    behaviours.outlineNormals = options.wholeScene;
    return behaviours;
}

// A keyword of several characters counts only as a whole word: at the line's
// start or after a separator, and followed by the line's end or a separator.
// One-character keywords match anywhere.
namespace {

// Whether the word at `word` is the name a "DEF" or "USE" before it gives.
bool NamedByDefOrUse(const char* line, const char* word) {
    const char* end = word;
    while (end > line && IsSeparatorChar(end[-1])) --end;
    if (end == word || end - line < 3) return false;
    const char* start = end - 3;
    if (start > line && !IsSeparatorChar(start[-1])) return false;
    return std::strncmp(start, "DEF", 3) == 0 || std::strncmp(start, "USE", 3) == 0;
}

}  // namespace

const char* FindKeyword(const char* line, const NodeEntry& row, bool braceEndsKeyword) {
    if (row.length == 1) return std::strstr(line, row.keyword);
    const WordEdges edges = braceEndsKeyword ? WordEdges::SeparatorsOrBrace : WordEdges::Separators;
    const char* found = FindWord(line, row.keyword, row.length, edges);
    // In whole-scene mode a name may be a keyword: "DEF Material Material {".
    while (found != nullptr && braceEndsKeyword && NamedByDefOrUse(line, found)) {
        found = FindWord(found + row.length, row.keyword, row.length, edges);
    }
    return found;
}

}  // namespace meshcode
