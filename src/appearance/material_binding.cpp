// MaterialBinding (whole-scene mode): whether the parts of primitive shapes
// take the current Material's successive values or all take the first.
#include <cstring>

#include "appearance/appearance.h"
#include "base/run.h"

namespace meshcode {

// The bindings by part or by face (indexed or not) give each part its own
// material; every other value gives all parts the first.
static unsigned char BindingOfLine(const char* line, unsigned char perPart) {
    if (std::strstr(line, "PER_PART") != nullptr || std::strstr(line, "PER_FACE") != nullptr) {
        return 1;
    }
    for (const char* word : {"OVERALL", "DEFAULT", "PER_VERTEX"}) {
        if (std::strstr(line, word) != nullptr) return 0;
    }
    return perPart;
}

ErrorCode HandleMaterialBinding(Run& run, TranslationState& state, NodeKind, char* line,
                                const char* defName) {
    ScopeStack& stack = state.stack;
    Progress(run.report, "MaterialBinding Found!\n");
    if (defName != nullptr) {
        ErrorCode code = WriteDefComment(run, stack.depth, "DEF", defName, "(MaterialBinding)");
        if (code != Ok) return code;
    }
    Scope& scope = Current(stack);
    scope.materialPerPart = 0;  // a node without a value has the default binding
    return ReadNodeValue(run, line, BindingOfLine, scope.materialPerPart);
}

}  // namespace meshcode
