// The time that the banners of a run give.
#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "driver/driver.h"

namespace meshcode {
namespace {

// Seconds since 1970 as plain decimal digits; false for anything else.
bool ReadEpochSeconds(const char* text, std::time_t& seconds) {
    if (text == nullptr || *text < '0' || *text > '9') return false;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0') return false;
    seconds = static_cast<std::time_t>(value);
    return static_cast<long long>(seconds) == value;
}

}  // namespace

std::tm ReadClock() {
    std::time_t moment = 0;
    std::tm time{};
    if (ReadEpochSeconds(std::getenv("SOURCE_DATE_EPOCH"), moment)) {
#ifdef _WIN32
        if (gmtime_s(&time, &moment) == 0) return time;
#else
        if (gmtime_r(&moment, &time) != nullptr) return time;
#endif
    }
    moment = std::time(nullptr);
#ifdef _WIN32
    localtime_s(&time, &moment);  // the Windows run-time's form, arguments swapped
#else
    localtime_r(&moment, &time);
#endif
    return time;
}

}  // namespace meshcode
