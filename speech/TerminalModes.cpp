/*
 * Prints the usage line when the first argument starts with "--"; otherwise returns -1, printing
 * nothing.
 */
#include "speech/TerminalModes.h"

#include <cstdio>
#include <cstring>

int RunTerminalMode(int argc, char** argv) {
    if (argc < 2 || std::strncmp(argv[1], "--", 2) != 0) return -1;
    std::fprintf(stdout, "usage: murmo [--reading|--steps|--speak] [FILE] | murmo --wav OUT [FILE]\n");
    return 0;
}
