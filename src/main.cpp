#include <cstdio>
#include <ctime>

#include "driver/driver.h"

static std::tm LocalNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

int main(int argc, char** argv) {
    return meshcode::RunMeshcode(argc, argv, stdout, stderr, LocalNow);
}
