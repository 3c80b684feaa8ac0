#include <cstdio>
#include <ctime>

#include "driver/driver.h"

static std::tm LocalNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);  // the Windows run-time's form, arguments swapped
#else
    localtime_r(&now, &local);
#endif
    return local;
}

int main(int argc, char** argv) {
    return meshcode::RunMeshcode(argc, argv, stdout, stderr, LocalNow);
}
