// The children of a Switch in whole-scene mode: only the one that whichChild
// chooses is drawn. An unchosen child is still read node by node, with the
// code file muted and content nodes skipped, so that the DEF names inside it
// are known to later USEs and its braces are counted as usual.
#include <cstring>

#include "base/run.h"
#include "translate/translate.h"

namespace meshcode {

namespace {

constexpr int kNoChild = -1;
constexpr int kInheritChoice = -2;
constexpr int kAllChildren = -3;

bool AtSwitchLevel(const Translation& t, const OpenSwitch& open) {
    return t.state.stack.depth == open.depth &&
           Current(t.state.stack).subBraceDepth == open.subBraceDepth;
}

// The Switch's own closing brace has been handled.
bool BelowSwitchLevel(const Translation& t, const OpenSwitch& open) {
    if (t.state.stack.depth != open.depth) return t.state.stack.depth < open.depth;
    return Current(t.state.stack).subBraceDepth < open.subBraceDepth;
}

void SetMuted(Translation& t, int switchIndex) { CodeOut(t.run).mutedBy = switchIndex; }

}  // namespace

int MutedBy(const Translation& t) { return t.run.output.file[CodeFile].mutedBy; }

bool DirectlyInSwitch(const Translation& t) {
    return !t.scene->switches.empty() && AtSwitchLevel(t, t.scene->switches.back());
}

void BeginSwitchChild(Translation& t) {
    SceneState& scene = *t.scene;
    const bool useRoot = scene.useRoot;
    scene.useRoot = false;
    if (useRoot || !DirectlyInSwitch(t)) return;
    OpenSwitch& open = scene.switches.back();
    const int child = open.childCount++;
    const bool chosen = open.whichChild == kAllChildren || open.whichChild == child;
    // Inside a muted child everything stays muted, whatever inner Switches choose.
    if (!chosen && MutedBy(t) < 0) SetMuted(t, static_cast<int>(scene.switches.size()) - 1);
}

void EndSwitchChildren(Translation& t) {
    SceneState& scene = *t.scene;
    if (MutedBy(t) >= 0 && AtSwitchLevel(t, scene.switches[MutedBy(t)])) SetMuted(t, -1);
    while (!scene.switches.empty() && BelowSwitchLevel(t, scene.switches.back())) {
        scene.switches.pop_back();
    }
    if (MutedBy(t) >= static_cast<int>(scene.switches.size())) SetMuted(t, -1);
}

void OpenSwitchNode(Translation& t, const char* rest) {
    t.scene->switches.push_back(
        OpenSwitch{t.state.stack.depth, Current(t.state.stack).subBraceDepth, kNoChild, 0});
    NoteWhichChild(t, rest);
}

// The value is the first number after the field name on the same line; a
// field without one leaves the choice as it was.
void NoteWhichChild(Translation& t, const char* line) {
    if (!DirectlyInSwitch(t)) return;
    const char* field = std::strstr(line, "whichChild");
    if (field == nullptr) return;
    const char* number = FindNumberStart(field + std::strlen("whichChild"));
    if (number == nullptr) return;
    int value = ConvertInteger(number, NumberLength(number));
    // -2 takes the choice of the Switch around this one (none without one).
    const std::vector<OpenSwitch>& switches = t.scene->switches;
    if (value == kInheritChoice) {
        value = switches.size() >= 2 ? switches[switches.size() - 2].whichChild : kNoChild;
    }
    t.scene->switches.back().whichChild = value;
}

}  // namespace meshcode
