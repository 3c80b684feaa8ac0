// The state of one conversion. Everything that lives for a whole run is
// here, so a test (or a fuzzer, or a benchmark) can run many conversions in
// one process, each from a freshly built record.
#pragma once

#include <cstdio>
#include <string>

#include "base/base.h"

namespace meshcode {

// Three read handles on the one input file, opened in binary mode, so a
// byte position taken from one is valid for the others.
// In whole-scene mode they read a laid-out copy of the input instead, whose
// lines `lines` leads back to the input's.
struct InputCursors {
    InputCursor* cursor[3] = {nullptr, nullptr, nullptr};
    std::string scratchPath;  // the copy's name while it must be removed at the end
    LineMarks lines;
};

// The functions that draw USE'd nodes (whole-scene mode): numbered from 0,
// declared before the drawing function and defined after it; their text
// waits in a temporary file until the drawing function is complete.
struct UseFunctions {
    int count = 0;
    OutputFile definitions;  // not open until the first function is written
};

struct Run {
    Reporter report;
    Options options;
    Fillers fillers;
    InputCursors input;
    OutputStreams output;
    ObjectName objectName;
    WorkArray work;  // grows only in whole-scene mode
    UseFunctions useFunctions;
    long definitionCeiling = kDefinitionCeiling;        // DEFs recorded in whole-scene mode
    int faceCeiling = kFaceCeiling;                     // indices of one face in whole-scene mode
    int useFunctionCeiling = kUseFunctionCeiling;       // functions for USE'd nodes
    long materialBlockCeiling = kMaterialBlockCeiling;  // Materials recorded for USE
};

// Once the options are set: the fillers of the options' indentation and the
// work array, which `listsGrow` (the mode's behaviour, chosen by the
// translation) lets grow. OutOfMemory when the fillers or the array cannot
// be had.
ErrorCode PrepareRun(Run& run, bool listsGrow, bool vrmlLists);

inline OutputFile& CodeOut(Run& run) { return run.output.file[CodeFile]; }
inline OutputFile& HeaderOut(Run& run) { return run.output.file[HeaderFile]; }
inline OutputFile& DataOut(Run& run) { return run.output.file[DataFile]; }
inline InputCursor* MainCursor(Run& run) { return run.input.cursor[0]; }

}  // namespace meshcode
