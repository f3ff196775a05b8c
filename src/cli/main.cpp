/*
 * Runs the first command-line word as the map, selfplay or replay command, handing it the
 * remaining words and standard output, and returns that command's status. Failures become one
 * message on standard error and an exit status: 2 for a usage error, lack of memory or any other
 * standard exception, and 70 for a ProgrammingError.
 */
#include <exception>
#include <new>
#include <iostream>
#include <string>
#include <vector>

#include "cli/args.h"
#include "cli/game_commands.h"
#include "cli/map_command.h"
#include "utils/errors.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#endif

namespace {

// Shown when no command is given and appended to the message for an unknown one.
constexpr const char* kUsage =
    "usage: zarvok-cli map --seed S --size S|M|L|XL|0|1|2|3|10 [--players P]... [--count N] | "
    "selfplay --mode classic|onecity --size Z --types T0,T1,... --seed N [--games K] [--max-steps M] [--save DIR] "
    "[--follow] | "
    "replay FILE [--check]";

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // JSON lines end in a line feed on every platform: the same bytes as
    // elsewhere, for the scripts that compare and read them.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // The program name is left out, so args holds only the command and its options.
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.empty()) {
            throw zarvok::cli::UsageError{kUsage};
        }
        // A copy rather than a reference: the erase on the next line shifts the elements, so a
        // reference to the front would then name the first option instead.
        const std::string command = args.front();
        args.erase(args.begin());
        if (command == "map") {
            return zarvok::cli::RunMap(args, std::cout);
        }
        if (command == "selfplay") {
            return zarvok::cli::RunSelfplay(args, std::cout);
        }
        if (command == "replay") {
            return zarvok::cli::RunReplay(args, std::cout);
        }
        throw zarvok::cli::UsageError{"unknown command '" + command + "'; " + kUsage};
    } catch (const zarvok::cli::UsageError& e) {
        std::cerr << "zarvok-cli: " << e.message << '\n';
        return 2;
    } catch (const zarvok::ProgrammingError& e) {
        std::cerr << "zarvok-cli: internal error: " << e.what() << '\n';
        return 70;
    } catch (const std::bad_alloc&) {
        std::cerr << "zarvok-cli: out of memory\n";
        return 2;
    } catch (const std::exception& e) {
        // Input and output the system refused (a read or write error).
        std::cerr << "zarvok-cli: " << e.what() << '\n';
        return 2;
    }
}
