// Whether two file names lead to one file, on every platform: the file
// system's own identity for files that exist (on Windows the volume and
// file index, where inode numbers are all 0), and the resolved path for
// names that do not exist yet.
#include <filesystem>
#include <new>
#include <string>
#include <system_error>

#include "driver/driver.h"

namespace meshcode {

namespace fs = std::filesystem;

// Links beyond this many in a row cannot be opened by the system either.
constexpr int kMaxLinkHops = 40;

// Absolute, links followed (also a link to a file not made yet, which
// writing would create), "." and ".." and repeated separators removed.
static fs::path ResolvedPath(const std::string& name) {
    std::error_code error;
    fs::path path = fs::absolute(fs::path(name), error);
    if (error) return fs::path(name).lexically_normal();
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        fs::path resolved = fs::weakly_canonical(path, error);
        if (error) return path.lexically_normal();
        if (!fs::is_symlink(fs::symlink_status(resolved, error))) return resolved;
        const fs::path target = fs::read_symlink(resolved, error);
        if (error) return resolved;
        path = target.is_absolute() ? target : resolved.parent_path() / target;
    }
    return path.lexically_normal();
}

#ifdef _WIN32
static wchar_t LowerAscii(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// Windows file names do not tell upper and lower case apart.
static bool SamePath(const fs::path& a, const fs::path& b) {
    const std::wstring& x = a.native();
    const std::wstring& y = b.native();
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (LowerAscii(x[i]) != LowerAscii(y[i])) return false;
    }
    return true;
}
#else
static bool SamePath(const fs::path& a, const fs::path& b) { return a == b; }
#endif

bool NameSameFile(const std::string& a, const std::string& b) {
    try {
        std::error_code error;
        if (fs::equivalent(fs::path(a), fs::path(b), error) && !error) return true;
        return SamePath(ResolvedPath(a), ResolvedPath(b));
    } catch (const std::bad_alloc&) {
        throw;  // no answer: the run ends for want of memory
    } catch (const std::exception&) {
        // A name the path type cannot hold: only its own spelling is known.
        return a == b;
    }
}

}  // namespace meshcode
