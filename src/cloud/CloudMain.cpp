/*
 * Passes the arguments after the program name on and exits with the answer.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cloud/cli/CloudCommandLine.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return paigow::cloud::CloudCommandLine::Run(args, {std::cout, std::cerr});
}
