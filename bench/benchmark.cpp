// Times the converter on a generated 50 MB model against two floors
// measured in the same run: reading the input with fgets alone, and
// writing the same count of values with fprintf "%5.4f" alone. Also
// compares the peak memory of the 50 MB model with a 5 MB one made of the
// same objects. Prints the figures and whether each target is met; exit
// status 0 when all are met.
//
//   meshcode_bench [path/to/meshcode] [work directory]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/model_generator.h"
#include "tools/process.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kLargeModel = 50u << 20;
constexpr std::size_t kSmallModel = 5u << 20;
constexpr int kRepeats = 3;  // best of three for every timing

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

bool Generate(const std::string& path, std::size_t bytes, meshcode::bench::ModelSize& size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    size = meshcode::bench::WriteModel(file, bytes);
    return std::fclose(file) == 0;
}

// Floor (a): every line of the input through fgets, nothing else.
double ReadFloor(const std::string& path) {
    Clock::time_point start = Clock::now();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return -1;
    char line[256];
    long lines = 0;
    while (std::fgets(line, sizeof line, file) != nullptr) ++lines;
    std::fclose(file);
    double seconds = Seconds(start);
    return lines > 0 ? seconds : -1;
}

// Floor (b): `count` values with fprintf "%5.4f", nothing else.
double WriteFloor(const std::string& path, long count) {
    Clock::time_point start = Clock::now();
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return -1;
    for (long i = 0; i < count; ++i) std::fprintf(file, "%5.4f", (i % 20011) * 0.0137 - 100.0);
    if (std::fclose(file) != 0) return -1;
    return Seconds(start);
}

struct ConverterRun {
    int status = -1;
    double seconds = 0;
    long peakKilobytes = 0;
};

// Runs `args` with its standard streams to /dev/null and prints its status,
// wall time and peak memory. Done in a freshly executed copy of this
// program: a child's peak starts at the resident size of the process that
// starts it, and that copy is small, unlike the parent that made the models.
int Measure(char** argv) {
    meshcode::ProgramRun run;
    for (char** arg = argv; *arg != nullptr; ++arg) run.args.push_back(*arg);
    run.outPath = run.errPath = "/dev/null";
    meshcode::ProgramResult ran = meshcode::RunProgram(run);
    std::printf("%d %.6f %ld\n", ran.status, ran.seconds, ran.peakKilobytes);
    return 0;
}

// One run of the converter as its own process, measured by a copy of this one.
ConverterRun Convert(const std::string& self, const std::string& binary, const std::string& dir,
                     const std::string& input, const std::vector<std::string>& switches) {
    std::vector<std::string> args = {self, "--measure", binary};
    args.insert(args.end(), switches.begin(), switches.end());
    args.insert(args.end(), {input, dir + "/out.c", dir + "/out.h", dir + "/outdat.c"});
    meshcode::ProgramRun run;
    run.args = args;
    run.errPath = "/dev/null";
    meshcode::ProgramResult measured = meshcode::RunCapturing(run);
    ConverterRun result;
    if (measured.status != 0 || std::sscanf(measured.output.c_str(), "%d %lf %ld", &result.status,
                                            &result.seconds, &result.peakKilobytes) != 3) {
        result.status = -1;
    }
    return result;
}

ConverterRun BestOf(const std::string& self, const std::string& binary, const std::string& dir,
                    const std::string& input, const std::vector<std::string>& switches = {"-it"}) {
    ConverterRun best;
    for (int i = 0; i < kRepeats; ++i) {
        ConverterRun run = Convert(self, binary, dir, input, switches);
        if (run.status != 0) return run;
        if (i == 0 || run.seconds < best.seconds) best.seconds = run.seconds;
        if (run.peakKilobytes > best.peakKilobytes) best.peakKilobytes = run.peakKilobytes;
        best.status = 0;
    }
    return best;
}

// Values the converter wrote with "%5.4f": a number with exactly four
// decimals. Read in pieces, so this process stays small.
long CountValues(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return 0;
    long values = 0;
    int state = 0;  // 0 elsewhere, 1 after a digit, 2+k after the point and k digits
    int c;
    while ((c = getc_unlocked(file)) != EOF) {
        bool digit = c >= '0' && c <= '9';
        if (state >= 2 && !digit) {
            if (state == 6) ++values;
            state = 0;
        }
        if (digit)
            state = state >= 2 ? state + 1 : 1;
        else if (c == '.' && state == 1)
            state = 2;
        else
            state = 0;
    }
    if (state == 6) ++values;
    std::fclose(file);
    return values;
}

long FileBytes(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return 0;
    std::fseek(file, 0, SEEK_END);
    const long bytes = std::ftell(file);
    std::fclose(file);
    return bytes;
}

long OutputBytes(const std::string& dir) {
    return FileBytes(dir + "/out.c") + FileBytes(dir + "/out.h") + FileBytes(dir + "/outdat.c");
}

double Percent(double a, double b) { return b == 0 ? 0 : 100.0 * (a - b) / b; }

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--measure") == 0) return Measure(argv + 2);
    char self[4096];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return 2;
    self[length] = '\0';
    std::string binary = argc > 1 ? argv[1] : MESHCODE_BINARY;
    std::string dir = argc > 2 ? argv[2] : "/tmp/meshcode-bench";
    if (!meshcode::MakeDirectories(dir)) return 2;
    meshcode::bench::ModelSize large, small;
    const std::string largePath = dir + "/large.wrl", smallPath = dir + "/small.wrl";
    if (!Generate(largePath, kLargeModel, large) || !Generate(smallPath, kSmallModel, small)) {
        std::fprintf(stderr, "cannot write the models in %s\n", dir.c_str());
        return 2;
    }
    std::printf("model: %.1f MB, %d objects, %ld points, %ld faces, largest node %d points\n",
                large.bytes / 1048576.0, large.objects, large.points, large.faces,
                large.largestPointNode);
    std::printf("small model: %.1f MB, %d objects (the first ones of the same model)\n",
                small.bytes / 1048576.0, small.objects);

    double readFloor = 1e30;
    for (int i = 0; i < kRepeats; ++i) readFloor = std::min(readFloor, ReadFloor(largePath));
    ConverterRun conversion = BestOf(self, binary, dir, largePath);
    if (conversion.status != 0) {
        std::fprintf(stderr, "the converter failed on the model with status %d\n",
                     conversion.status);
        return 2;
    }
    long values =
        CountValues(dir + "/out.c") + CountValues(dir + "/out.h") + CountValues(dir + "/outdat.c");
    const long immediateBytes = OutputBytes(dir);
    ConverterRun arrays = BestOf(self, binary, dir, largePath, {"-va", "-it"});
    const long arrayBytes = OutputBytes(dir);
    double writeFloor = 1e30;
    for (int i = 0; i < kRepeats; ++i) {
        writeFloor = std::min(writeFloor, WriteFloor(dir + "/floor.txt", values));
    }
    ConverterRun smallRun = BestOf(self, binary, dir, smallPath);

    double mb = large.bytes / 1048576.0;
    double limitMb = 6.0 + 48.0 * large.largestPointNode / 1048576.0;
    double peakMb = conversion.peakKilobytes / 1024.0;
    double smallPeakMb = smallRun.peakKilobytes / 1024.0;
    std::printf("conversion:  %.3f s wall, %.1f MB/s input, %.2f million values/s (%ld values)\n",
                conversion.seconds, mb / conversion.seconds, values / conversion.seconds / 1e6,
                values);
    std::printf("floor (a) fgets read:      %.3f s (%.1f MB/s)\n", readFloor, mb / readFloor);
    std::printf("floor (b) fprintf values:  %.3f s (%.2f million values/s)\n", writeFloor,
                values / writeFloor / 1e6);
    bool fast = conversion.seconds <= 0.5 * writeFloor;
    std::printf("target: conversion <= half of floor (b) (%.3f s): %.3f s, %s\n", 0.5 * writeFloor,
                conversion.seconds, Verdict(fast));
    const double arrayShare = conversion.seconds > 0 ? arrays.seconds / conversion.seconds : 0;
    std::printf(
        "-va conversion: %.3f s wall, %.2f of immediate mode's time; writes %.1f MB, "
        "%.2f of immediate mode's %.1f MB\n",
        arrays.seconds, arrayShare, arrayBytes / 1048576.0,
        immediateBytes > 0 ? static_cast<double>(arrayBytes) / immediateBytes : 0,
        immediateBytes / 1048576.0);
    bool arraysFast = arrays.status == 0 && arrayShare <= 0.75;
    std::printf("target: -va conversion <= 0.75 of immediate mode (%.3f s): %.3f s, %s\n",
                0.75 * conversion.seconds, arrays.seconds, Verdict(arraysFast));
    bool small_enough = peakMb <= limitMb;
    std::printf("target: peak memory <= %.2f MB: %.2f MB, %s\n", limitMb, peakMb,
                Verdict(small_enough));
    bool flat = smallRun.status == 0 && std::abs(Percent(peakMb, smallPeakMb)) <= 10.0;
    std::printf("target: peak of 50 MB within 10%% of 5 MB model (%.2f MB): %+.1f%%, %s\n",
                smallPeakMb, Percent(peakMb, smallPeakMb), Verdict(flat));
    return fast && small_enough && flat && arraysFast ? 0 : 1;
}
