/*
 * Passes streams and clock into RunMeshcode, whose result becomes the exit status.
 */
#include <cstdio>

#include "driver/driver.h"

int main(int argc, char** argv) {
    return meshcode::RunMeshcode(argc, argv, stdout, stderr, meshcode::ReadClock);
}
