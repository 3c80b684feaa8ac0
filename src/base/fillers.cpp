// Indentation prefixes: entry k is the base text followed by k step texts.
#include <cstring>
#include <new>

#include "base/run.h"

namespace meshcode {

static void PrintFillerLine(Run& run, int indentBase, int indentStep) {
    if (indentBase < 0 && indentStep < 0) {
        Progress(run.report, "generating fillers of TABS with a base filler of TABS\n");
    } else if (indentBase < 0) {
        Progress(run.report, "generating fillers of size: %d with a base filler of TABS\n",
                 indentStep);
    } else if (indentStep < 0) {
        Progress(run.report, "generating fillers of TABS with a base filler of: %d\n", indentBase);
    } else {
        Progress(run.report, "generating fillers of size: %d with a base filler of: %d\n",
                 indentStep, indentBase);
    }
}

// Any negative setting gives one tab, so -1 and -4 are alike; zero gives an empty text.
static std::string IndentText(int setting) {
    return setting < 0 ? std::string("\t") : std::string(static_cast<std::size_t>(setting), ' ');
}

// On OutOfMemory run.fillers is left untouched. Call ReleaseFillers before building again, because
// the block pointer is simply overwritten.
ErrorCode BuildFillers(Run& run, int indentBase, int indentStep) {
    PrintFillerLine(run, indentBase, indentStep);
    const std::string base = IndentText(indentBase);
    const std::string step = IndentText(indentStep);
    // Entry k takes base + k * step + 1 characters.
    const std::size_t triangle = static_cast<std::size_t>(kFillerCount) * (kFillerCount - 1) / 2;
    // With three entries, a base of 2 and a step of 4, this is 3 * 3 + 3 * 4 = 21, the sum of
    // entries of 3, 7 and 11 characters with their terminators.
    const std::size_t size = kFillerCount * (base.size() + 1) + triangle * step.size();
    char* block = new (std::nothrow) char[size];
    if (block == nullptr) return OutOfMemory;
    char* next = block;
    for (int k = 0; k < kFillerCount; ++k) {
        // Each entry points into the one shared block, so the entries are never freed singly.
        run.fillers.entry[k] = next;
        run.fillers.length[k] = base.size() + static_cast<std::size_t>(k) * step.size();
        std::memcpy(next, base.data(), base.size());
        next += base.size();
        for (int i = 0; i < k; ++i) {
            std::memcpy(next, step.data(), step.size());
            next += step.size();
        }
        *next++ = '\0';
    }
    run.fillers.block = block;
    return Ok;
}

void ReleaseFillers(Run& run) {
    if (run.fillers.block == nullptr) return;
    delete[] run.fillers.block;
    // Resetting the whole struct also drops the entry pointers, which led into the block just
    // freed.
    run.fillers = Fillers{};
    Progress(run.report, "deleted fillers\n");
}

// Lines inside the deepest levels (a vertex array's rows at depth 99 are two
// entries deeper) take the last entry.
const char* Filler(const Run& run, int depth) {
    // Only the upper end is clamped, so depth must be zero or more.
    return run.fillers.entry[depth < kFillerCount ? depth : kFillerCount - 1];
}

// Uses the stored length instead of scanning for the terminator. The view refers to the shared
// block and is valid only until ReleaseFillers.
std::string_view FillerText(const Run& run, int depth) {
    const int k = depth < kFillerCount ? depth : kFillerCount - 1;
    return std::string_view(run.fillers.entry[k], run.fillers.length[k]);
}

}  // namespace meshcode
