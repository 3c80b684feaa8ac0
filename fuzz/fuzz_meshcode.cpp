// libFuzzer target over one whole conversion. The first three bytes of an
// input choose the switches; the rest is the scene file. The outputs go to
// a directory of this process, the standard streams to /dev/null.
//
// Byte 0, one bit per switch: -it -c -rf -rn -d -cx -cy -cz.
// Byte 1 with its top bit cleared chooses -f, byte 2 likewise -b: 0-9 give
// the digit (8 and 9 are refused), 10 the TAB form "t", 11 no value,
// anything else no switch. The top bit of byte 1 adds -x, that of byte 2 -va.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/driver.h"

namespace {

constexpr std::size_t kSwitchBytes = 3;

struct Sandbox {
    std::string dir, input, code, header, data;
    FILE* null = nullptr;
};

Sandbox& TheSandbox() {
    static Sandbox box = [] {
        Sandbox made;
        char pattern[] = "/tmp/meshcode-fuzz-XXXXXX";
        if (mkdtemp(pattern) == nullptr) std::abort();
        made.dir = pattern;
        made.input = made.dir + "/scene.wrl";
        made.code = made.dir + "/code.c";
        made.header = made.dir + "/head.h";
        made.data = made.dir + "/data.c";
        made.null = std::fopen("/dev/null", "w");
        if (made.null == nullptr) std::abort();
        return made;
    }();
    return box;
}

std::tm FixedClock() {
    std::tm time{};
    time.tm_year = 126;
    time.tm_mday = 1;
    return time;
}

void AddIndentSwitch(std::vector<std::string>& args, const char* name, std::uint8_t code) {
    if (code <= 9) {
        args.push_back(std::string(name) + std::to_string(code));
    } else if (code == 10) {
        args.push_back(std::string(name) + "t");
    } else if (code == 11) {
        args.push_back(name);
    }
}

std::vector<std::string> Switches(const std::uint8_t* bytes) {
    static const char* const kFlags[8] = {"-it", "-c", "-rf", "-rn", "-d", "-cx1.5", "-cy-2", "-cz0.25"};
    std::vector<std::string> args;
    for (int bit = 0; bit < 8; ++bit) {
        if ((bytes[0] >> bit) & 1) args.push_back(kFlags[bit]);
    }
    if ((bytes[1] & 0x80) != 0) args.push_back("-x");
    if ((bytes[2] & 0x80) != 0) args.push_back("-va");
    AddIndentSwitch(args, "-f", static_cast<std::uint8_t>(bytes[1] & 0x7f));
    AddIndentSwitch(args, "-b", static_cast<std::uint8_t>(bytes[2] & 0x7f));
    return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kSwitchBytes) return 0;
    Sandbox& box = TheSandbox();
    FILE* scene = std::fopen(box.input.c_str(), "wb");
    if (scene == nullptr) std::abort();
    std::fwrite(data + kSwitchBytes, 1, size - kSwitchBytes, scene);
    std::fclose(scene);

    std::vector<std::string> args = {"meshcode"};
    for (const std::string& flag : Switches(data)) args.push_back(flag);
    args.insert(args.end(), {box.input, box.code, box.header, box.data});
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    meshcode::RunMeshcode(static_cast<int>(args.size()), argv.data(), box.null, box.null,
                          FixedClock);
    return 0;
}
