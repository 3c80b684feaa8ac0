// The state of one conversion. Everything that lives for a whole run is
// here, so a test (or a fuzzer, or a benchmark) can run many conversions in
// one process, each from a freshly built record.
#pragma once

#include <cstdio>
#include <memory>

#include "base/base.h"

namespace meshcode {

constexpr int kWorkArrayCapacity = 100000;  // doubles

// Three read handles on the one input file, opened in binary mode, so a
// byte position taken from one is valid for the others.
struct InputCursors {
    FILE* cursor[3] = {nullptr, nullptr, nullptr};
};

struct Run {
    FILE* out = nullptr;  // help text, computed centre, progress lines
    FILE* err = nullptr;  // diagnostics
    Options options;
    Fillers fillers;
    InputCursors input;
    OutputStreams output;
    ObjectName objectName;
    std::unique_ptr<double[]> workArray;  // workCapacity doubles
    int workCapacity = 0;                 // kWorkArrayCapacity; grows only under -x
    const double* centre = nullptr;       // subtracted from every point read; nullptr: none
    int lodChildCounter = 0;
    int materialBlockCounter = 0;
    int matrixCounter = 0;
    int vertexArrayCounter = 0;  // face and line sets written as vertex arrays so far
};

// The fillers of the options' indentation and the work array, once the
// options are set: OutOfMemory when either cannot be had.
ErrorCode PrepareRun(Run& run);
// Allocates the work array; OutOfMemory when it cannot be had.
ErrorCode PrepareWorkArray(Run& run);
// Doubles the work array, keeping its numbers; OutOfMemory when the larger
// one cannot be had (the old one stays).
ErrorCode GrowWorkArray(Run& run);

inline OutputFile& CodeOut(Run& run) { return run.output.file[CodeFile]; }
inline OutputFile& HeaderOut(Run& run) { return run.output.file[HeaderFile]; }
inline OutputFile& DataOut(Run& run) { return run.output.file[DataFile]; }
inline FILE* MainCursor(Run& run) { return run.input.cursor[0]; }

}  // namespace meshcode
