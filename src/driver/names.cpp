// Names made from the command line: the object name, the default output
// names, names without directories, the header guard and the date text.
#include <cstdio>

#include "base/run.h"
#include "driver/driver.h"

namespace meshcode {

// ASCII only: the user's locale must not change a generated identifier.
static bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
static bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
static char ToLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
static char ToUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string StripDirectories(std::string_view name) {
    std::size_t slash = name.find_last_of("\\/");
    if (slash == std::string_view::npos) return std::string(name);
    return std::string(name.substr(slash + 1));
}

// The file name without drive, directories and extension.
static std::string_view FileTitle(std::string_view path) {
    if (path.size() >= 2 && path[1] == ':' && IsAsciiLetter(path[0])) path.remove_prefix(2);
    std::size_t slash = path.find_last_of("\\/");
    if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
    std::size_t period = path.rfind('.');
    if (period != std::string_view::npos) path = path.substr(0, period);
    return path;
}

ObjectName MakeObjectName(std::string_view path) {
    ObjectName name;
    for (char c : FileTitle(path)) {
        if (IsAsciiLetter(c) || IsAsciiDigit(c)) name += ToLower(c);
    }
    if (!name.empty()) name[0] = ToUpper(name[0]);
    return name;
}

void MakeDefaultOutputNames(const ObjectName& name, std::string names[3]) {
    names[CodeFile] = name + "OGL.c";
    names[HeaderFile] = name + "Hdr.h";
    names[DataFile] = name + "Dat.c";
}

std::string MakeHeaderGuard(std::string_view headerName) {
    std::string guard = "_";
    for (char c : headerName) {
        guard += (IsAsciiLetter(c) || IsAsciiDigit(c)) ? ToUpper(c) : '_';
    }
    return guard;
}

// English names whatever the locale, as asctime writes them.
std::string MakeDateText(const std::tm& time) {
    static const char* const kWeekdays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* weekday = (time.tm_wday >= 0 && time.tm_wday < 7) ? kWeekdays[time.tm_wday] : "???";
    const char* month = (time.tm_mon >= 0 && time.tm_mon < 12) ? kMonths[time.tm_mon] : "???";
    char text[96];
    std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %ld", weekday, month, time.tm_mday,
                  time.tm_hour, time.tm_min, time.tm_sec, 1900L + time.tm_year);
    return text;
}

}  // namespace meshcode
