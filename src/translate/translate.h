// Translation: the node table and its dispatcher above the handlers it
// names, the whole-scene mode (USE, Switch children) and the object-centre
// pre-pass, which reads the scene as the dispatcher does.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/base.h"
#include "scan/scan.h"
#include "scene/scene.h"

namespace meshcode {

struct NodeEntry {
    const char* keyword;  // nullptr in the end row
    unsigned char length;
    NodeHandler handler;
    NodeKind kind;
};

constexpr int kNodeRows = 19;
constexpr int kWholeSceneRows = 7;  // primitive shapes, the bindings, WWWAnchor

struct NodeTable {
    // The rows in their fixed order, then the end row; room for the rows of -x.
    NodeEntry row[kNodeRows + kWholeSceneRows + 1];
    bool braceEndsKeyword = false;  // "Group{" names a Group (whole-scene mode)
};

// How a handler finds the end of its node, and what the end of the input
// before that end means. Each handler has one, named in a table beside the
// node table; where content is skipped (a second LOD child, an unchosen
// Switch child, a transformation without -it) the ignored-node handler
// stands in, with its rule.
enum class NodeEnd : unsigned char {
    Unnamed,         // a handler the table does not name
    OpensLevel,      // Separator: a level, closed by the "}" row; missing at the end: SyntaxError
    OpensSubBrace,   // other grouping nodes: a sub-brace, closed by the "}" row; none missing
                     // counts, but under -x a missing one is a SyntaxError like a level's
    ClosesScope,     // the "}" row
    BraceEndsLine,   // the line holding "}"; only separators may follow it; at the end: SyntaxError
    IndexArrays,     // the same, but the index arrays end first: at the end, UnexpectedEof
    BraceOrEnd,      // the line holding "}", or the end of the input
    BraceBeforeEnd,  // the line holding "}"; the end of the input first: UnexpectedEof
    BracesCounted,   // skipped by counting its braces; the end of the input first: SyntaxError
};
// The end rule of the handler.
NodeEnd EndRuleOf(NodeHandler handler);

// The rows in their fixed order with their keyword lengths: the transformation
// rows skip their nodes unless -it was given; under -x the rows of the
// primitive shapes and MaterialBinding stand in front of the brace rows.
NodeTable BuildNodeTable(const Options& options);
// What the handlers do differently in the options' mode: whole-scene mode
// reads scaleOrientation, takes an empty optional index array for none and
// lets faces and number lists grow.
NodeBehaviours ChooseBehaviours(const Options& options);
// Whether the row reads a Material node.
bool IsMaterialRow(const NodeEntry& row);
// Where the row's keyword stands in the line as the dispatcher matches it.
// With `braceEndsKeyword` a "{" right after the keyword also ends it.
const char* FindKeyword(const char* line, const NodeEntry& row, bool braceEndsKeyword = false);

// Runs the whole translation from cursor 0's position to the end of input,
// with the node table the run's options call for; `centre` (nullptr: none)
// is subtracted from every point.
// With `measured` the points of the Coordinate3 nodes read where content
// is drawn are gathered there.
ErrorCode TranslateNodes(Run& run, const double* centre, PointBounds* measured = nullptr);

// ---- whole-scene mode (-x): USE and the children of Switch ---------------

constexpr int kUseNestingLimit = 100;  // USEs drawn inside USE'd nodes
// Text read again for USEs may come to this many times the input's size
// plus the allowance, as XML parsers bound entity expansion.
constexpr int kExpansionFactor = 100;
constexpr FilePosition kExpansionAllowance = FilePosition{8} << 20;

// Where a DEF'd node's text stands: the input line holding its keyword and
// the keyword's column. `end` is the position after its last line, -1 while
// the node is still open.
struct Definition {
    FilePosition start;
    int column;
    FilePosition end;
    NodeKind kind;  // of the node's table row
};

// Where the arrays in force at a level were read: the Coordinate3 and Normal
// nodes, by their place in the input (0: none read). The same node read
// again gives the same array.
struct ArraySources {
    FilePosition points = 0;
    FilePosition normals = 0;
};

// What a USE'd node's code depends on besides its text: the definition,
// the arrays, material, bindings, ordering and face hints in force, the
// LOD state.
using UseContext = std::array<std::int64_t, 16>;

// A function written for a USE'd node in one context, and how much deeper
// than where it was written drawing the node again by its text would go
// (USE nesting, scope levels): a call stands for it only where that fits.
struct UseFunction {
    int number;
    int nestingNeed;
    int depthNeed;
};

// A DEF'd grouping node still open: it ends when the depth and sub-brace
// depth fall below the ones it opened.
struct OpenDefinition {
    std::vector<Definition>* list;
    std::size_t index;
    int depth;
    int subBraceDepth;
};

// An open Switch: its children stand at this depth and sub-brace depth.
struct OpenSwitch {
    int depth;
    int subBraceDepth;
    int whichChild;  // -1 none (the default), -3 all, n the n-th from 0
    int childCount;
};

// An open TransformSeparator: its brace closes when the depth and sub-brace
// depth fall below these.
struct OpenMatrixScope {
    int depth;
    int subBraceDepth;
};

struct SceneState {
    // Every definition of a name in input order: a USE takes the last one
    // before it, also for a USE met again inside a USE'd node.
    std::unordered_map<std::string, std::vector<Definition>> definitions;
    long definitionCount = 0;  // of all names
    // The block of a Material's first arrays, by its line: a USE names them.
    std::unordered_map<FilePosition, int> materialBlocks;
    std::vector<OpenDefinition> openDefinitions;
    std::vector<OpenSwitch> switches;
    std::vector<OpenMatrixScope> transformSeparators;  // each keeps the matrix it found
    std::map<UseContext, UseFunction> functions;
    ArraySources sources[kScopeLevels];  // by scope level
    FilePosition readAgain = 0;          // bytes of definitions read again so far
    FilePosition readAgainLimit = 0;     // from the input's size
    std::uint64_t writtenMark = 0;       // the three files' sizes when last counted
    int reachedNesting = 0;              // deepest USE nesting since the last mark
    int reachedDepth = 0;                // deepest scope level since the last mark
    std::string pendingName;             // "DEF name" on a line of its own names the next node
    int useNesting = 0;                  // USE'd nodes being drawn; 0 in the main pass
    bool useRoot = false;                // the USE'd node's own line: the USE was the Switch child
};

// What the dispatcher works with; `scene` is set in whole-scene mode only.
struct Translation {
    Run& run;
    TranslationState& state;
    const NodeTable& table;
    SceneState* scene;
};

// Whether content nodes are being skipped here: the second or a later LOD
// child, or an unchosen Switch child.
bool SkipsContent(const Translation& t);
// The index of the Switch whose unchosen child is open, -1 for none: it
// mutes the code file, and the file keeps the index.
int MutedBy(const Translation& t);

// Translates one line that starts at byte `lineStart` of the input.
ErrorCode DispatchLine(Translation& t, char* line, FilePosition lineStart);
// The first row whose keyword stands in the line, with where it stands; nullptr if none.
const NodeEntry* FindFirstRow(const char* line, const NodeTable& table, const char*& keyword);
// The line as a handler gets it: blanked through the row's keyword, which
// stands at `keyword`. Returns the DEF name in front of the keyword, copied to
// `defName` (kDefNameSize bytes), or nullptr when there is none.
const char* PrepareNodeLine(char* line, const NodeEntry& row, const char* keyword, char* defName);
// Blanks the line through the keyword and calls the row's handler, or the
// ignored-node handler where content is being skipped.
ErrorCode CallRow(Translation& t, char* line, const NodeEntry& row, const char* keyword);

// DispatchLine in whole-scene mode: a USE before the line's keyword is drawn
// first, the children of a Switch are chosen, definitions are recorded.
ErrorCode DispatchSceneLine(Translation& t, char* line, FilePosition lineStart);
// Sets the bound on text read again for USEs from the input's size.
ErrorCode StartScene(Translation& t);
// Ends whole-scene translation: code output is never left muted.
void EndScene(Translation& t);

// "USE name" standing as a word in the line: where the word starts, where
// the name ends, and the name; `at` is nullptr when the line holds none.
struct UseMark {
    const char* at = nullptr;
    const char* end = nullptr;
    int column = 0;  // of `at` in the line
    std::string name;
};
UseMark FindUse(const char* line);
// Draws the node that the USE in the line starting at `lineStart` names.
ErrorCode HandleUse(Translation& t, const UseMark& use, FilePosition lineStart);
// After a node was handled: a Separator's new level starts with its
// parent's array sources, a Coordinate3 or Normal that was read gives its own.
void NoteArraySources(Translation& t, const NodeEntry& row, int depthBefore, bool skipped,
                      FilePosition nodeId);
// Once the drawing function is complete (whole-scene mode): the declarations
// of the USE functions, the drawing function, then the functions.
ErrorCode WriteUseFunctions(Run& run);

// Switch children: a line directly inside the innermost open Switch starts
// a child, which is muted (nothing written, content skipped) unless chosen.
void BeginSwitchChild(Translation& t);
// Called after every node: unmutes once the muted child has ended, and
// forgets the Switches that have closed.
void EndSwitchChildren(Translation& t);
// After a Switch's keyword line has been handled: its children follow.
void OpenSwitchNode(Translation& t, const char* rest);
// Reads a whichChild value for the innermost Switch from a line directly in it.
void NoteWhichChild(Translation& t, const char* line);
// Whether the line is being read directly inside the innermost open Switch.
bool DirectlyInSwitch(const Translation& t);

// ---- object centre pre-pass ---------------------------------------------

struct BoundingBox {
    double corner[8][3];
};

ErrorCode FindBoundingBox(Run& run, BoundingBox& box);
// The box of the points the whole scene draws (-c under -x): the scene is
// translated once with every output going to a temporary file, and only the
// points of Coordinate3 nodes read where content is drawn count, also where
// a USE reads one again. Its messages are printed only when it fails.
ErrorCode FindSceneBoundingBox(Run& run, BoundingBox& box);
void ComputeObjectCenter(const BoundingBox& box, double centre[3]);

}  // namespace meshcode
