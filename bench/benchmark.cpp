// Times the converter on generated models of 1, 10 and 100 MB against the
// limit of this machine for the same work, measured in the same run:
// reading the input, parsing its numbers, formatting as many values as the
// converter wrote and writing as many bytes, each in its plainest form (see
// RunLimit). With a second converter (--baseline) every round runs both
// side by side. Prints medians and ranges over the rounds, the time per MB,
// the peak memory of each size, and whether each target is met; exit status
// 0 when all are met.
//
//   meshcode_bench [path/to/meshcode] [work directory] [--baseline OLD] [--rounds N]
//                  [--outputs DIR]
// --outputs puts the written files elsewhere than the models, such as a
// memory file system, where the disk's write-back cannot stall a later run.
#include <unistd.h>

#include <algorithm>
#include <charconv>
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

constexpr std::size_t kModelSizes[] = {1u << 20, 10u << 20, 100u << 20};
// The first object alone has 4 MB: the 1 MB model is made of objects five
// times smaller (the larger ones are the first objects of one model).
constexpr int kPointDivisors[] = {5, 1, 1};
constexpr int kSizeCount = 3;
constexpr int kLargest = kSizeCount - 1;
constexpr int kMiddle = 1;
constexpr int kDefaultRounds = 5;
constexpr int kFloorRepeats = 3;  // best of three for the two old floors
constexpr std::size_t kBlock = 1u << 20;

// The switch sets compared with the limit; the first is the one timed per MB.
const char* const kModes[] = {"", "-it", "-va", "-x -it"};
constexpr int kModeCount = 4;
constexpr int kPlainMode = 0;
constexpr int kItMode = 1;
constexpr int kVaMode = 2;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

bool Generate(const std::string& path, std::size_t bytes, int divisor,
              meshcode::bench::ModelSize& size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    size = meshcode::bench::WriteModel(file, bytes, divisor);
    return std::fclose(file) == 0;
}

// Old floor (a): every line of the input through fgets, nothing else.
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

// Old floor (b): `count` values with fprintf "%5.4f", nothing else.
double WriteFloor(const std::string& path, long count) {
    Clock::time_point start = Clock::now();
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return -1;
    for (long i = 0; i < count; ++i) std::fprintf(file, "%5.4f", (i % 20011) * 0.0137 - 100.0);
    if (std::fclose(file) != 0) return -1;
    return Seconds(start);
}

// "%5.4f" of a value in the range of the models, the plain way: scaled,
// rounded to an integer, its digits written backwards. Not exact for every
// double (the product rounds), which only makes the limit faster.
char* FormatPlain(char* p, double value) {
    long long scaled = std::llround(value * 10000.0);
    if (scaled < 0 || (scaled == 0 && std::signbit(value))) *p++ = '-';
    unsigned long long magnitude = scaled < 0 ? 0ULL - static_cast<unsigned long long>(scaled)
                                              : static_cast<unsigned long long>(scaled);
    char digits[24];
    int n = 0;
    for (int i = 0; i < 4; ++i, magnitude /= 10)
        digits[n++] = static_cast<char>('0' + magnitude % 10);
    digits[n++] = '.';
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (n > 0) *p++ = digits[--n];
    return p;
}

// The limit: the input read in 1 MB blocks; every number in it parsed with
// from_chars (what the converter parses with); `values` values formatted
// with FormatPlain, each followed by ", ", from the last parsed numbers;
// and `bytes` bytes (the values and blanks after them) written in 1 MB
// blocks to an unbuffered FILE. Exit status 0 when everything went.
int RunLimit(const char* input, const char* output, long values, long long bytes) {
    FILE* in = std::fopen(input, "rb");
    FILE* out = std::fopen(output, "wb");
    if (in == nullptr || out == nullptr) return 2;
    std::setvbuf(out, nullptr, _IONBF, 0);
    std::vector<char> block(kBlock + 1);
    constexpr std::size_t kRing = 4096;
    std::vector<double> ring(kRing, 0.0);
    std::size_t parsed = 0, carry = 0, got;
    while ((got = std::fread(block.data() + carry, 1, kBlock - carry, in)) > 0 || carry > 0) {
        const std::size_t end = carry + got;
        const bool last = got == 0;
        std::size_t i = 0;
        while (i < end) {
            const char c = block[i];
            if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
                std::size_t j = i;
                while (j < end && ((block[j] >= '0' && block[j] <= '9') || block[j] == '-' ||
                                   block[j] == '.' || block[j] == 'e')) {
                    ++j;
                }
                if (j == end && !last) break;  // goes on in the next block
                double value = 0;
                std::from_chars(block.data() + i, block.data() + j, value);
                ring[parsed++ % kRing] = value;
                i = j;
            } else {
                ++i;
            }
        }
        carry = end - i;
        std::memmove(block.data(), block.data() + i, carry);
        if (last) break;
    }
    std::fclose(in);
    if (parsed == 0) return 2;
    // The values, then blanks up to the count of bytes.
    long long written = 0;
    std::size_t used = 0;
    for (long v = 0; v < values; ++v) {
        if (used + 64 > kBlock) {
            if (std::fwrite(block.data(), 1, used, out) != used) return 2;
            written += static_cast<long long>(used);
            used = 0;
        }
        char* p = FormatPlain(block.data() + used, ring[static_cast<std::size_t>(v) % kRing]);
        *p++ = ',';
        *p++ = ' ';
        used = static_cast<std::size_t>(p - block.data());
    }
    for (;;) {
        long long room = bytes - written;
        if (room <= 0) break;
        if (room > static_cast<long long>(kBlock)) room = static_cast<long long>(kBlock);
        const std::size_t piece = static_cast<std::size_t>(room);
        if (used < piece) std::memset(block.data() + used, ' ', piece - used);
        if (std::fwrite(block.data(), 1, piece, out) != piece) return 2;
        written += static_cast<long long>(piece);
        used = 0;
    }
    return std::fclose(out) == 0 ? 0 : 2;
}

struct Timing {
    int status = -1;
    double seconds = 0;
    long peakKilobytes = 0;
    long long bytesRead = -1;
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
    std::printf("%d %.6f %ld %lld\n", ran.status, ran.seconds, ran.peakKilobytes, ran.bytesRead);
    return 0;
}

// The files of the last run go before the next one starts: a run that
// replaces a large file would otherwise pay for freeing it.
void RemoveOutputs(const std::string& dir) {
    for (const char* name : {"/out.c", "/out.h", "/outdat.c", "/limit.out"}) {
        std::remove((dir + name).c_str());
    }
}

// One program as its own process, measured by a copy of this one.
Timing Time(const std::string& self, const std::vector<std::string>& program) {
    meshcode::ProgramRun run;
    run.args = {self, "--measure"};
    run.args.insert(run.args.end(), program.begin(), program.end());
    run.errPath = "/dev/null";
    meshcode::ProgramResult measured = meshcode::RunCapturing(run);
    Timing result;
    if (measured.status != 0 ||
        std::sscanf(measured.output.c_str(), "%d %lf %ld %lld", &result.status, &result.seconds,
                    &result.peakKilobytes, &result.bytesRead) != 4) {
        result.status = -1;
    }
    return result;
}

std::vector<std::string> ConverterArgs(const std::string& binary, const std::string& dir,
                                       const std::string& input, const char* switches) {
    std::vector<std::string> args = {binary};
    for (const char* s = switches; *s != '\0';) {
        const char* end = std::strchr(s, ' ');
        if (end == nullptr) end = s + std::strlen(s);
        args.emplace_back(s, end);
        s = *end == ' ' ? end + 1 : end;
    }
    args.insert(args.end(), {input, dir + "/out.c", dir + "/out.h", dir + "/outdat.c"});
    return args;
}

// Values the converter wrote with "%5.4f": a number with exactly four
// decimals. Read in pieces, so this process stays small. Adds the bytes
// of the file to `bytes`.
long CountValues(const std::string& path, long long& bytes) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return 0;
    long values = 0;
    int state = 0;  // 0 elsewhere, 1 after a digit, 2+k after the point and k digits
    int c;
    while ((c = getc_unlocked(file)) != EOF) {
        ++bytes;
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

long CountOutputs(const std::string& dir, long long& bytes) {
    bytes = 0;
    return CountValues(dir + "/out.c", bytes) + CountValues(dir + "/out.h", bytes) +
           CountValues(dir + "/outdat.c", bytes);
}

struct Spread {
    double median = 0, low = 0, high = 0;
};

Spread Summarise(std::vector<double> samples) {
    Spread s;
    if (samples.empty()) return s;
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    s.median = n % 2 == 1 ? samples[n / 2] : 0.5 * (samples[n / 2 - 1] + samples[n / 2]);
    s.low = samples.front();
    s.high = samples.back();
    return s;
}

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

double Percent(double a, double b) { return b == 0 ? 0 : 100.0 * (a - b) / b; }

// The converters compared: the one built here, and the baseline if given.
struct Converter {
    std::string label;
    std::string binary;
};

// Everything one round measures, per size and mode.
struct Samples {
    std::vector<double> limit[kSizeCount][kModeCount];
    std::vector<double> seconds[2][kSizeCount][kModeCount];
    std::vector<double> ratio[2][kSizeCount][kModeCount];
    long peak[2][kSizeCount][kModeCount] = {};
    long long bytesRead[2][kSizeCount][kModeCount] = {};  // the largest over the rounds
    long values[kSizeCount][kModeCount] = {};
    long long bytes[kSizeCount][kModeCount] = {};
};

struct Setup {
    std::string self;
    std::string dir;
    std::string outputs;  // where the conversions and the limit write
    std::vector<Converter> converters;
    std::string model[kSizeCount];
    meshcode::bench::ModelSize size[kSizeCount];
    int rounds = kDefaultRounds;
};

// The work of one mode: counted once from the first conversion.
bool CountWork(const Setup& setup, Samples& samples, int size, int mode) {
    RemoveOutputs(setup.outputs);
    Timing run = Time(setup.self, ConverterArgs(setup.converters[0].binary, setup.outputs,
                                                setup.model[size], kModes[mode]));
    if (run.status != 0) return false;
    samples.values[size][mode] = CountOutputs(setup.outputs, samples.bytes[size][mode]);
    return true;
}

// One round: the limit, then each converter, in an order that turns round
// by round, so a drift of the machine's load falls on every side alike.
bool RunRound(const Setup& setup, Samples& samples, int round) {
    for (int size = 0; size < kSizeCount; ++size) {
        for (int mode = 0; mode < kModeCount; ++mode) {
            const std::vector<std::string> limitArgs = {setup.self,
                                                        "--limit",
                                                        setup.model[size],
                                                        setup.outputs + "/limit.out",
                                                        std::to_string(samples.values[size][mode]),
                                                        std::to_string(samples.bytes[size][mode])};
            RemoveOutputs(setup.outputs);
            Timing limit = Time(setup.self, limitArgs);
            if (limit.status != 0) return false;
            samples.limit[size][mode].push_back(limit.seconds);
            const int count = static_cast<int>(setup.converters.size());
            for (int k = 0; k < count; ++k) {
                const int c = (k + round) % count;
                RemoveOutputs(setup.outputs);
                Timing run =
                    Time(setup.self, ConverterArgs(setup.converters[c].binary, setup.outputs,
                                                   setup.model[size], kModes[mode]));
                if (run.status != 0) return false;
                samples.seconds[c][size][mode].push_back(run.seconds);
                samples.ratio[c][size][mode].push_back(run.seconds / limit.seconds);
                samples.peak[c][size][mode] =
                    std::max(samples.peak[c][size][mode], run.peakKilobytes);
                samples.bytesRead[c][size][mode] =
                    std::max(samples.bytesRead[c][size][mode], run.bytesRead);
            }
        }
    }
    return true;
}

const char* ModeName(int mode) { return *kModes[mode] == '\0' ? "no switch" : kModes[mode]; }

void PrintSpread(const char* format, const Spread& s) {
    std::printf(format, s.median, s.low, s.high);
}

void PrintRatios(const Setup& setup, const Samples& samples) {
    std::printf("\nratio to the limit, median (range) over %d rounds:\n", setup.rounds);
    for (int size = kMiddle; size < kSizeCount; ++size) {
        for (int mode = 0; mode < kModeCount; ++mode) {
            std::printf("  %3.0f MB %-10s limit %7.3f s", setup.size[size].bytes / 1048576.0,
                        ModeName(mode), Summarise(samples.limit[size][mode]).median);
            for (std::size_t c = 0; c < setup.converters.size(); ++c) {
                std::printf("  %s ", setup.converters[c].label.c_str());
                PrintSpread("%.2fx (%.2f-%.2f)", Summarise(samples.ratio[c][size][mode]));
            }
            std::printf("\n");
        }
    }
}

void PrintPerMegabyte(const Setup& setup, const Samples& samples) {
    std::printf("\ntime per MB of input, no switch, median (range):\n");
    for (int size = 0; size < kSizeCount; ++size) {
        const double mb = setup.size[size].bytes / 1048576.0;
        std::printf("  %5.1f MB", mb);
        for (std::size_t c = 0; c < setup.converters.size(); ++c) {
            std::vector<double> perMb;
            for (double s : samples.seconds[c][size][kPlainMode]) perMb.push_back(1000.0 * s / mb);
            std::printf("  %s ", setup.converters[c].label.c_str());
            PrintSpread("%.2f ms/MB (%.2f-%.2f)", Summarise(perMb));
        }
        std::printf("\n");
    }
}

void PrintPeaks(const Setup& setup, const Samples& samples) {
    std::printf("\npeak memory, MB (largest over the rounds), no switch / -it / -va / -x -it:\n");
    for (int size = 0; size < kSizeCount; ++size) {
        std::printf("  %5.1f MB model (largest node %d points)", setup.size[size].bytes / 1048576.0,
                    setup.size[size].largestPointNode);
        for (std::size_t c = 0; c < setup.converters.size(); ++c) {
            std::printf("  %s", setup.converters[c].label.c_str());
            for (int mode = 0; mode < kModeCount; ++mode) {
                std::printf(" %.1f", samples.peak[c][size][mode] / 1024.0);
            }
        }
        std::printf("\n");
    }
}

// Everything a conversion read (the input, under -x also its laid-out copy
// and the held text of the USE functions, and the program's libraries) over
// the input's size.
void PrintBytesRead(const Setup& setup, const Samples& samples) {
    std::printf("\nbytes read / input size, no switch / -it / -va / -x -it:\n");
    for (int size = 0; size < kSizeCount; ++size) {
        std::printf("  %5.1f MB model", setup.size[size].bytes / 1048576.0);
        for (std::size_t c = 0; c < setup.converters.size(); ++c) {
            std::printf("  %s", setup.converters[c].label.c_str());
            for (int mode = 0; mode < kModeCount; ++mode) {
                const long long read = samples.bytesRead[c][size][mode];
                if (read <= 0) {
                    std::printf(" -");
                } else {
                    std::printf(" %.3f", static_cast<double>(read) / setup.size[size].bytes);
                }
            }
        }
        std::printf("\n");
    }
}

// The targets, for the converter built here on the largest model.
bool PrintTargets(const Setup& setup, const Samples& samples) {
    const std::string& large = setup.model[kLargest];
    double readFloor = 1e30, writeFloor = 1e30;
    for (int i = 0; i < kFloorRepeats; ++i) readFloor = std::min(readFloor, ReadFloor(large));
    for (int i = 0; i < kFloorRepeats; ++i) {
        writeFloor = std::min(writeFloor, WriteFloor(setup.outputs + "/floor.txt",
                                                     samples.values[kLargest][kItMode]));
    }
    std::remove((setup.outputs + "/floor.txt").c_str());
    const double itSeconds = Summarise(samples.seconds[0][kLargest][kItMode]).median;
    std::printf(
        "\nold floors on the %.0f MB model: fgets read %.3f s, fprintf of the -it values %.3f s\n",
        setup.size[kLargest].bytes / 1048576.0, readFloor, writeFloor);
    const bool fast = itSeconds <= 0.5 * writeFloor;
    std::printf("target: -it conversion <= half of the fprintf floor (%.3f s): %.3f s, %s\n",
                0.5 * writeFloor, itSeconds, Verdict(fast));
    const double plainRatio = Summarise(samples.ratio[0][kLargest][kPlainMode]).median;
    const double vaRatio = Summarise(samples.ratio[0][kLargest][kVaMode]).median;
    const bool nearPlain = plainRatio <= 1.3, nearVa = vaRatio <= 1.5;
    std::printf("target: no switch <= 1.3x the limit: %.2fx, %s\n", plainRatio, Verdict(nearPlain));
    std::printf("target: -va <= 1.5x the limit: %.2fx, %s\n", vaRatio, Verdict(nearVa));
    const int largestNode = setup.size[kLargest].largestPointNode;
    const double limitMb = 6.0 + 48.0 * largestNode / 1048576.0;
    const double peakMb = samples.peak[0][kLargest][kItMode] / 1024.0;
    const double middlePeakMb = samples.peak[0][kMiddle][kItMode] / 1024.0;
    const bool small = peakMb <= limitMb;
    std::printf("target: -it peak memory <= %.2f MB: %.2f MB, %s\n", limitMb, peakMb,
                Verdict(small));
    const bool flat = std::abs(Percent(peakMb, middlePeakMb)) <= 10.0;
    std::printf(
        "target: -it peak of the %.0f MB model within 10%% of the %.0f MB one (%.2f MB): "
        "%+.1f%%, %s\n",
        setup.size[kLargest].bytes / 1048576.0, setup.size[kMiddle].bytes / 1048576.0, middlePeakMb,
        Percent(peakMb, middlePeakMb), Verdict(flat));
    return fast && nearPlain && nearVa && small && flat;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--measure") == 0) return Measure(argv + 2);
    if (argc == 6 && std::strcmp(argv[1], "--limit") == 0) {
        return RunLimit(argv[2], argv[3], std::atol(argv[4]), std::atoll(argv[5]));
    }
    Setup setup;
    char self[4096];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return 2;
    self[length] = '\0';
    setup.self = self;
    std::vector<std::string> positional;
    std::string baseline;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--baseline") == 0 && i + 1 < argc)
            baseline = argv[++i];
        else if (std::strcmp(argv[i], "--outputs") == 0 && i + 1 < argc)
            setup.outputs = argv[++i];
        else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            setup.rounds = std::max(1, std::atoi(argv[++i]));
        else
            positional.push_back(argv[i]);
    }
    setup.converters.push_back({"this", positional.size() > 0 ? positional[0] : MESHCODE_BINARY});
    if (!baseline.empty()) setup.converters.push_back({"baseline", baseline});
    setup.dir = positional.size() > 1 ? positional[1] : "/tmp/meshcode-bench";
    if (setup.outputs.empty()) setup.outputs = setup.dir;
    if (!meshcode::MakeDirectories(setup.dir) || !meshcode::MakeDirectories(setup.outputs))
        return 2;
    for (int size = 0; size < kSizeCount; ++size) {
        setup.model[size] = setup.dir + "/model" + std::to_string(kModelSizes[size] >> 20) + ".wrl";
        if (!Generate(setup.model[size], kModelSizes[size], kPointDivisors[size],
                      setup.size[size])) {
            std::fprintf(stderr, "cannot write the models in %s\n", setup.dir.c_str());
            return 2;
        }
        const meshcode::bench::ModelSize& m = setup.size[size];
        std::printf("model: %.1f MB, %d objects, %ld points, %ld faces, largest node %d points\n",
                    m.bytes / 1048576.0, m.objects, m.points, m.faces, m.largestPointNode);
    }
    Samples samples;
    for (int size = 0; size < kSizeCount; ++size) {
        for (int mode = 0; mode < kModeCount; ++mode) {
            if (!CountWork(setup, samples, size, mode)) {
                std::fprintf(stderr, "the converter failed on %s with \"%s\"\n",
                             setup.model[size].c_str(), kModes[mode]);
                return 2;
            }
        }
    }
    for (int round = 0; round < setup.rounds; ++round) {
        if (!RunRound(setup, samples, round)) {
            std::fprintf(stderr, "a run failed in round %d\n", round + 1);
            return 2;
        }
    }
    std::printf(
        "limit: the input read in 1 MB blocks, its numbers parsed with from_chars, the "
        "converter's count of values formatted by rounding value*10^4 to an integer, "
        "its count of bytes written in 1 MB blocks\n");
    PrintRatios(setup, samples);
    PrintPerMegabyte(setup, samples);
    PrintPeaks(setup, samples);
    PrintBytesRead(setup, samples);
    const bool met = PrintTargets(setup, samples);
    RemoveOutputs(setup.outputs);
    return met ? 0 : 1;
}
