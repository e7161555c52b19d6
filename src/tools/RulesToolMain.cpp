/*
 * Connects RulesTool to the process's arguments and standard streams, and returns its status as
 * the exit code.
 */
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "tools/RulesTool.h"

int main(int argc, char** argv) {
    // Has to come before the first input or output on the standard streams.
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return paigow::tools::RulesTool::Run(
        args, {std::cin, std::cout, std::cerr, isatty(STDERR_FILENO) == 1});
}
