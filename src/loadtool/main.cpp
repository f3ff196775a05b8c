// zarvok-load: pairs of bots play whole games against a game server for a
// while; the figures of the run on standard output, progress and faults on
// standard error. Exits 0 only when no fault was seen and a game finished.

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "loadtool/load.h"

int main(int argc, char** argv) {
    using namespace zarvok::loadtool;
    const ParsedOptions parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.help) {
        std::cout << kUsage;
        return 0;
    }
    if (!parsed.options) {
        std::cerr << "zarvok-load: " << parsed.error << "\n" << kUsage;
        return 2;
    }
    try {
        const Figures f = RunLoad(*parsed.options, std::cerr);
        if (parsed.options->json) {
            WriteJson(f, std::cout);
            for (const std::string& e : f.errorSamples) std::cerr << "zarvok-load: " << e << "\n";
        } else {
            WriteText(f, std::cout);
        }
        return f.Failed() ? 1 : 0;
    } catch (const std::exception& e) {
        std::cerr << "zarvok-load: " << e.what() << "\n";
        return 1;
    }
}
