// What the generated code costs to compile, with and without -va, side by
// side in one run: for each model the conversion time (best of three), the
// source size, and the wall time and peak memory of `gcc -O2 -c` over the
// code and data files (one compile each; the largest immediate-mode ones
// take minutes). Models: a generated one of about 1 MB, the corpus models
// named below when they are present, and generated 5 MB and 50 MB models,
// whose immediate-mode code does not compile in reasonable time or memory,
// with -va alone. Exit status 0 when every judged target is met.
//
//   meshcode_compile_bench [path/to/meshcode] [work directory] [corpus directory]
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/model_generator.h"
#include "tools/process.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kConversionRepeats = 3;
// Below this immediate-mode compile time a model is too small to judge
// the ratios: both compiles are start-up cost.
constexpr double kJudgedCompileSeconds = 1.0;

struct ChildRun {
    int status = -1;
    double seconds = 0;
    double peakMb = 0;  // the largest process of the child's tree
};

// Runs `args` in `directory` with its output to /dev/null. The peak is that
// of the child and the processes it waited for (the compiler proper under
// the gcc driver), far above this small process's own size.
ChildRun RunChild(const std::vector<std::string>& args, const std::string& directory) {
    meshcode::ProgramResult ran =
        meshcode::RunProgram({args, directory, "/dev/null", "/dev/null", {}});
    ChildRun result;
    result.status = ran.status;
    result.seconds = ran.seconds;
    result.peakMb = ran.peakKilobytes / 1024.0;
    return result;
}

double FileMb(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_size / 1048576.0 : 0.0;
}

struct Measured {
    bool ok = false;
    double convertSeconds = 0;
    double sourceMb = 0;
    ChildRun compile;
};

// Converts `input` into `directory` (best of three) and compiles the result.
Measured MeasureMode(const std::string& meshcode, const std::string& input,
                     const std::string& directory, bool vertexArrays, bool compile = true) {
    Measured m;
    if (!meshcode::WriteGlShim(directory, meshcode::GlShim::Plain)) return m;
    std::vector<std::string> args = {meshcode};
    if (vertexArrays) args.push_back("-va");
    args.insert(args.end(), {input, "code.c", "head.h", "data.c"});
    for (int i = 0; i < kConversionRepeats; ++i) {
        ChildRun run = RunChild(args, directory);
        if (run.status != 0) return m;
        if (i == 0 || run.seconds < m.convertSeconds) m.convertSeconds = run.seconds;
    }
    m.sourceMb = FileMb(directory + "/code.c") + FileMb(directory + "/head.h") +
                 FileMb(directory + "/data.c");
    if (!compile) {
        m.ok = true;
        return m;
    }
    m.compile = RunChild({"gcc", "-O2", "-std=c99", "-I.", "-c", "code.c", "data.c"}, directory);
    m.ok = m.compile.status == 0;
    return m;
}

void PrintMode(const char* mode, const Measured& m, bool compiled = true) {
    if (!m.ok) {
        std::printf("  %-10s conversion or compile failed (compile status %d)\n", mode,
                    m.compile.status);
        return;
    }
    if (!compiled) {
        std::printf("  %-10s source %8.2f MB   conversion %7.3f s   (not compiled)\n", mode,
                    m.sourceMb, m.convertSeconds);
        return;
    }
    std::printf("  %-10s source %8.2f MB   conversion %7.3f s   gcc -O2 %8.2f s  %8.1f MB peak\n",
                mode, m.sourceMb, m.convertSeconds, m.compile.seconds, m.compile.peakMb);
}

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

// Both modes of one model; false when a judged target is missed.
bool CompareModes(const std::string& meshcode, const std::string& name, const std::string& input,
                  const std::string& work) {
    std::printf("%s\n", name.c_str());
    Measured immediate = MeasureMode(meshcode, input, work + "/immediate", false);
    Measured arrays = MeasureMode(meshcode, input, work + "/arrays", true);
    PrintMode("immediate", immediate);
    PrintMode("-va", arrays);
    if (!immediate.ok || !arrays.ok) return false;
    const double faster = immediate.compile.seconds / arrays.compile.seconds;
    const double leaner = immediate.compile.peakMb / arrays.compile.peakMb;
    const double source = arrays.sourceMb / immediate.sourceMb;
    const double conversion = arrays.convertSeconds / immediate.convertSeconds;
    std::printf("  -va: compile %.1fx faster, %.1fx less memory, %.2fx the source, %.2fx the "
                "conversion time\n",
                faster, leaner, source, conversion);
    if (immediate.compile.seconds < kJudgedCompileSeconds) {
        std::printf("  targets not judged: immediate mode compiles in under %.0f s\n",
                    kJudgedCompileSeconds);
        return true;
    }
    const bool met = faster >= 20 && leaner >= 5 && source <= 1.0;
    std::printf("  targets: >= 20x faster %s, >= 5x less memory %s, no more source %s\n",
                Verdict(faster >= 20), Verdict(leaner >= 5), Verdict(source <= 1.0));
    return met;
}

// Immediate mode converted only: its code would take gcc far too long.
bool VertexArraysOnly(const std::string& meshcode, const std::string& name,
                      const std::string& input, const std::string& work) {
    std::printf("%s (immediate-mode code not compiled: too large)\n", name.c_str());
    Measured immediate = MeasureMode(meshcode, input, work + "/immediate", false, false);
    Measured arrays = MeasureMode(meshcode, input, work + "/arrays", true);
    PrintMode("immediate", immediate, false);
    PrintMode("-va", arrays);
    if (!immediate.ok || !arrays.ok) return false;
    const double conversion = arrays.convertSeconds / immediate.convertSeconds;
    const double source = arrays.sourceMb / immediate.sourceMb;
    std::printf("  -va: %.2fx the source, %.2fx the conversion time\n", source, conversion);
    return arrays.ok;
}

bool Generate(const std::string& path, std::size_t bytes, int pointDivisor) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    meshcode::bench::WriteModel(file, bytes, pointDivisor);
    return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The children run in the work directories: paths made absolute.
    char* resolved = realpath(argc > 1 ? argv[1] : MESHCODE_BINARY, nullptr);
    if (resolved == nullptr) {
        std::fprintf(stderr, "no converter at %s\n", argc > 1 ? argv[1] : MESHCODE_BINARY);
        return 2;
    }
    const std::string meshcode = resolved;
    std::free(resolved);
    const std::string work = argc > 2 ? argv[2] : "/tmp/meshcode-compile-bench";
    char* corpusPath = realpath(argc > 3 ? argv[3] : MESHCODE_CORPUS, nullptr);
    const std::string corpus = corpusPath != nullptr ? corpusPath : "(no corpus)";
    std::free(corpusPath);
    if (!meshcode::MakeDirectories(work) || work[0] != '/') {
        std::fprintf(stderr, "the work directory must be an absolute path\n");
        return 2;
    }
    struct Generated {
        const char* name;
        std::size_t bytes;
        int pointDivisor;  // the generator's smallest model at full size is 4.5 MB
        bool compareModes;
    };
    const Generated generated[] = {
        {"generated 1 MB model (objects 20 times smaller)", 1u << 20, 20, true},
        {"generated 5 MB model", 5u << 20, 1, false},
        {"generated 50 MB model", 50u << 20, 1, false}};
    bool met = true;
    int index = 0;
    for (const Generated& model : generated) {
        const std::string dir = work + "/gen" + std::to_string(index++);
        const std::string path = dir + ".wrl";
        if (!Generate(path, model.bytes, model.pointDivisor)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 2;
        }
        met = (model.compareModes ? CompareModes(meshcode, model.name, path, dir)
                                  : VertexArraysOnly(meshcode, model.name, path, dir)) &&
              met;
        std::fflush(stdout);
        if (index == 1) {
            // The corpus models come after the 1 MB model, before the large ones.
            for (const char* file : {"sgi-indigo.wrl", "cages.wrl", "forest.wrl",
                                     "forest-final.wrl"}) {
                const std::string input = corpus + "/" + file;
                if (FileMb(input) == 0.0) {
                    std::printf("%s: not in %s, not measured\n", file, corpus.c_str());
                    continue;
                }
                met = CompareModes(meshcode, file, input, work + "/" + file) && met;
                std::fflush(stdout);
            }
        }
    }
    return met ? 0 : 1;
}
