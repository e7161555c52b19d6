/*
 * Parses the command line before the game is built, so a bad line exits with 2 and a help request
 * with 0; otherwise the exit code is what the game's Run returns.
 */
#include <iostream>
#include <string>
#include <vector>

#include "frontend/DesktopGame.h"
#include "frontend/LaunchOptions.h"

int main(int argc, char** argv) {
    using paigow::frontend::CommandLine;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    CommandLine::Result parsed = CommandLine::Parse(arguments);
    if (!parsed.error.empty()) {
        std::cerr << "paigow: " << parsed.error << "\n\n" << CommandLine::Usage();
        return 2;
    }
    if (parsed.options.help) {
        std::cout << CommandLine::Usage();
        return 0;
    }
    paigow::frontend::DesktopGame game(std::move(parsed.options));
    return game.Run();
}
