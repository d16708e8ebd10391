#include "speech/TerminalModes.h"

int main(int argc, char** argv) {
    int status = RunTerminalMode(argc, argv);
    if (status >= 0) return status;
    char help[] = "--help";
    char* helpArgv[] = {argv[0], help};
    return RunTerminalMode(2, helpArgv);
}
