/*
 * Hands the command line to RunPreview and exits with its status.
 */
#include "preview/preview.h"

int main(int argc, char** argv) { return meshcode::RunPreview(argc, argv); }
