/*
 * Keeps what a compiler command produced in a folder named by a hash of its inputs, and hands it
 * back when the same command meets the same inputs. A call computes the key, then FetchOrAwait
 * copies a kept entry out or takes the entry's lock; on a miss the command runs, StoreBuild keeps
 * the result and Unlock lets waiters go on. A waiter freed before the store could run the command
 * again. Successful single compiles are also kept under a second key without warning flags, which
 * FetchCachedObjectIn reads. Processes share state only through the cache folder.
 */
#include "support/build_cache.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace meshcode::testing {

namespace fs = std::filesystem;

namespace {

// 64-bit FNV-1a, continued over every part.
struct Hash {
    std::uint64_t value = 14695981039346656037ull;
    std::uint64_t bytes = 0;
    // Add("ab") then Add("c") feeds 2:ab1:c, while Add("a") then Add("bc") feeds 1:a2:bc; without
    // the lengths both would feed abc.
    void Add(const std::string& text) {
        // The length first, so that parts cannot run into each other.
        const std::string length = std::to_string(text.size()) + ":";
        for (const std::string* part : {&length, &text}) {
            for (unsigned char c : *part) value = (value ^ c) * 1099511628211ull;
            bytes += part->size();
        }
    }
};

// A file that cannot be opened reads as empty text, not as an error.
std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The compiler as PATH finds it: a new compiler is a new key.
std::string CompilerIdentity(const std::string& program) {
    const std::string path =
        program.find('/') == std::string::npos ? FindProgram(program) : program;
    std::error_code error;
    // Links are resolved, so a `cc` link pointed at another compiler gives another key. Size and
    // time are used in place of the program's content.
    const fs::path resolved = fs::canonical(path, error);
    if (error) return path;
    const auto size = fs::file_size(resolved, error);
    const auto time = fs::last_write_time(resolved, error).time_since_epoch().count();
    return resolved.string() + " " + std::to_string(size) + " " + std::to_string(time);
}

std::vector<fs::path> SourcesIn(const std::string& directory) {
    std::vector<fs::path> sources;
    std::error_code error;
    for (fs::recursive_directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        const fs::path& path = it->path();
        if (it->is_regular_file() && (path.extension() == ".c" || path.extension() == ".h")) {
            sources.push_back(fs::relative(path, directory));
        }
    }
    // Directory order is unspecified; sorting gives equal trees equal keys, and the paths are
    // relative so that two temporary directories can share an entry.
    std::sort(sources.begin(), sources.end());
    return sources;
}

std::string KeyName(const Hash& hash) {
    char name[40];
    std::snprintf(name, sizeof name, "%016llx-%llx", static_cast<unsigned long long>(hash.value),
                  static_cast<unsigned long long>(hash.bytes));
    return name;
}

bool StartsWith(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }

// One file's compile: `kind` tells the whole command from its object.
std::string CompileKey(const char* kind, const std::vector<std::string>& args,
                       const std::string& directory, const std::string& file,
                       const std::string& object) {
    Hash hash;
    hash.Add(kind);
    if (!args.empty()) hash.Add(CompilerIdentity(args[0]));
    for (const std::string& arg : args) hash.Add(arg);
    // The object's name belongs in the key because an entry keeps its products by name: one made
    // for a.o has no b.o to copy out.
    for (const std::string& name : {file, object}) hash.Add(name);
    const std::string text = ReadWhole(fs::path(directory) / file);
    hash.Add(text);
    // For a text with #include "named.c" beside in.h, named.c, other.c and sub/other.c, the loop
    // adds in.h and named.c.
    for (const fs::path& source : SourcesIn(directory)) {
        // Every header counts; a .c file beside it only where the file names
        // it as an include does, in quotes or angle brackets (a comment that
        // names the code file does not count); the harness's own sources
        // lie in folders.
        const std::string name = source.filename().string();
        const bool named =
            !source.has_parent_path() && (text.find('"' + name + '"') != std::string::npos ||
                                          text.find('<' + name + '>') != std::string::npos);
        if (source.extension() != ".h" && !named) continue;
        hash.Add(source.string());
        hash.Add(ReadWhole(fs::path(directory) / source));
    }
    return KeyName(hash);
}

bool CacheWanted() { return std::getenv("MESHCODE_NO_BUILD_CACHE") == nullptr; }

// A kept build: its status, its output and its products.
bool FetchBuild(const fs::path& entry, const std::string& directory,
                const std::vector<std::string>& products, ProgramResult& result) {
    // An entry without a readable status counts as not kept. `result` is written only after the
    // copies worked, so false leaves it untouched.
    std::ifstream status(entry / "status");
    int value = -1;
    if (!(status >> value)) return false;
    for (const std::string& product : products) {
        std::error_code error;
        if (!fs::exists(entry / product)) continue;  // a failed build keeps none
        fs::copy_file(entry / product, fs::path(directory) / product,
                      fs::copy_options::overwrite_existing, error);
        if (error) return false;
    }
    result.status = value;
    result.output = ReadWhole(entry / "output");
    return true;
}

// Written beside the entry, then renamed into place, so that a test running
// in parallel sees a whole entry or none.
void StoreBuild(const fs::path& entry, const std::string& directory,
                const std::vector<std::string>& products, const ProgramResult& result) {
    std::error_code error;
    fs::create_directories(entry.parent_path(), error);
    const fs::path work = entry.string() + ".tmp" + std::to_string(getpid());
    fs::remove_all(work, error);
    if (!fs::create_directory(work, error)) return;
    bool whole = true;
    for (const std::string& product : result.status == 0 ? products : std::vector<std::string>{}) {
        fs::copy_file(fs::path(directory) / product, work / product, error);
        // Each copy resets `error`, so an earlier failure has to be remembered here; an entry that
        // lacks a product is not put in place.
        whole = whole && !error;
    }
    // The temporary streams close at the end of their statements, so both files are written out
    // before the rename.
    std::ofstream(work / "output", std::ios::binary) << result.output;
    std::ofstream(work / "status") << result.status << "\n";
    // An entry already in place is a non-empty folder, which rename does not replace: the first
    // one kept stays.
    if (whole) fs::rename(work, entry, error);
    fs::remove_all(work, error);  // left only when not renamed
}

// A lock older than this was left by a test that died: no build takes so long.
constexpr std::chrono::seconds kStaleLock{300};

bool LockIsStale(const fs::path& lock) {
    std::error_code error;
    const auto made = fs::last_write_time(lock, error);
    return !error && fs::file_time_type::clock::now() - made > kStaleLock;
}

// True when the kept entry was fetched. A test that runs the same build now
// is waited for, not run again: the first to make the entry's lock folder
// runs the build, and `lock` names the folder it then holds.
bool FetchOrAwait(const fs::path& entry, const std::string& directory,
                  const std::vector<std::string>& products, ProgramResult& result, fs::path& lock) {
    // Whatever the result, the caller passes `lock` to Unlock: it is set when the lock was taken,
    // even if the entry then turned out to be kept, and stays empty when nothing is held.
    if (FetchBuild(entry, directory, products, result)) return true;
    std::error_code error;
    fs::create_directories(entry.parent_path(), error);
    const fs::path path = entry.string() + ".lock";
    while (!fs::create_directory(path, error)) {
        if (error) return false;  // no lock here: the build runs unguarded
        // remove also returns false when another waiter took the stale lock away first; this
        // caller then builds unguarded.
        if (LockIsStale(path) && !fs::remove(path, error)) return false;
        usleep(50 * 1000);
        if (FetchBuild(entry, directory, products, result)) return true;
    }
    lock = path;
    // The last holder may have stored and unlocked between this caller's last look and its own
    // lock, so one more look avoids a second run.
    return FetchBuild(entry, directory, products, result);  // kept in the meantime
}

void Unlock(const fs::path& lock) {
    std::error_code error;
    if (!lock.empty()) fs::remove(lock, error);
}

}  // namespace

std::string BuildCacheDirectory() {
#ifdef MESHCODE_BUILD_CACHE_DIR
    return MESHCODE_BUILD_CACHE_DIR;
#else
    return "";
#endif
}

std::string BuildKey(const std::vector<std::string>& args, const std::string& directory) {
    Hash hash;
    if (!args.empty()) hash.Add(CompilerIdentity(args[0]));
    for (const std::string& arg : args) {
        hash.Add(arg);
        // An object or other input named by the arguments counts by its content.
        const fs::path named = fs::path(directory) / arg;
        std::error_code error;
        const bool source = named.extension() == ".c" || named.extension() == ".h";
        // For {"cc", "-o", "p", "code.o"} the dash rules out -o, and code.o is read if it is
        // there. Sources are left to the loop below.
        if (!source && !arg.empty() && arg[0] != '-' && fs::is_regular_file(named, error)) {
            hash.Add(ReadWhole(named));
        }
    }
    for (const fs::path& source : SourcesIn(directory)) {
        hash.Add(source.string());
        hash.Add(ReadWhole(fs::path(directory) / source));
    }
    return KeyName(hash);
}

ProgramResult RunCachedBuild(const std::vector<std::string>& args, const std::string& directory,
                             const std::vector<std::string>& products) {
    return RunCachedBuildIn(BuildCacheDirectory(), args, directory, products);
}

ProgramResult RunCachedBuildIn(const std::string& cache, const std::vector<std::string>& args,
                               const std::string& directory,
                               const std::vector<std::string>& products) {
    if (cache.empty() || !CacheWanted()) return RunCapturing(args, directory);
    // The key is taken before the command runs, since its products land in the same directory and
    // could be inputs of the key.
    const fs::path entry = fs::path(cache) / BuildKey(args, directory);
    ProgramResult result;
    fs::path lock;
    if (FetchOrAwait(entry, directory, products, result, lock)) {
        Unlock(lock);
        return result;
    }
    result = RunCapturing(args, directory);
    // A failing command is kept too, so its messages are replayed without a run; a negative status
    // is not kept and the next call tries again.
    if (result.status >= 0) StoreBuild(entry, directory, products, result);
    Unlock(lock);
    return result;
}

// {"cc", "-std=c89", "-std=c99", "-Wall", "-Wl,-z,now"} becomes {"cc", "-std=c99", "-Wl,-z,now"}:
// the order stays, and of the standards the last one wins.
std::vector<std::string> ObjectShapingArgs(const std::vector<std::string>& args) {
    std::size_t lastStandard = args.size();
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (StartsWith(args[i], "-std=")) lastStandard = i;
    }
    std::vector<std::string> shaping;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // These start with -W too but hand options to the linker, assembler or preprocessor, so
        // they may change the product.
        const bool passedOn =
            StartsWith(arg, "-Wl,") || StartsWith(arg, "-Wa,") || StartsWith(arg, "-Wp,");
        const bool warning = (StartsWith(arg, "-W") && !passedOn) || arg == "-w" ||
                             arg == "-pedantic" || arg == "-pedantic-errors";
        const bool overridden = StartsWith(arg, "-std=") && i != lastStandard;
        if (!warning && !overridden) shaping.push_back(arg);
    }
    return shaping;
}

ProgramResult RunCachedCompile(const std::vector<std::string>& args, const std::string& directory,
                               const std::string& file, const std::string& object) {
    return RunCachedCompileIn(BuildCacheDirectory(), args, directory, file, object);
}

bool FetchCachedObject(const std::vector<std::string>& args, const std::string& directory,
                       const std::string& file, const std::string& object) {
    return FetchCachedObjectIn(BuildCacheDirectory(), args, directory, file, object);
}

ProgramResult RunCachedCompileIn(const std::string& cache, const std::vector<std::string>& args,
                                 const std::string& directory, const std::string& file,
                                 const std::string& object) {
    std::vector<std::string> command = args;
    command.insert(command.end(), {"-c", file, "-o", object});
    if (cache.empty() || !CacheWanted()) return RunCapturing(command, directory);
    const fs::path whole = fs::path(cache) / CompileKey("compile", args, directory, file, object);
    ProgramResult result;
    fs::path lock;
    if (FetchOrAwait(whole, directory, {object}, result, lock)) {
        Unlock(lock);
        return result;
    }
    result = RunCapturing(command, directory);
    // One run fills both keys. The object goes in first, and only on success, so
    // FetchCachedObjectIn has no failed compile to offer; the whole command is kept with its
    // messages even when it failed.
    if (result.status == 0) {
        const std::string shaped =
            CompileKey("object", ObjectShapingArgs(args), directory, file, object);
        StoreBuild(fs::path(cache) / shaped, directory, {object}, result);
    }
    if (result.status >= 0) StoreBuild(whole, directory, {object}, result);
    Unlock(lock);
    return result;
}

bool FetchCachedObjectIn(const std::string& cache, const std::vector<std::string>& args,
                         const std::string& directory, const std::string& file,
                         const std::string& object) {
    if (cache.empty() || !CacheWanted()) return false;
    const fs::path entry =
        fs::path(cache) / CompileKey("object", ObjectShapingArgs(args), directory, file, object);
    std::error_code error;
    // FetchBuild skips a missing product and still returns true, so the object is looked for
    // first.
    if (!fs::exists(entry / object, error)) return false;
    ProgramResult kept;
    return FetchBuild(entry, directory, {object}, kept) && kept.status == 0;
}

}  // namespace meshcode::testing
