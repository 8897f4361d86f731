// jvgen_index: writes the seven index files of a generated world into a DAT
// folder that holds none of them.
#include "sample_index_files.h"
#include "world_args.h"

#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Prints the reason and the usage to stderr and returns 2, the exit code for bad arguments.
int usage(const std::string& why)
{
    std::cerr << "jvgen_index: " << why << "\n"
              << "usage: jvgen_index --dat DIR [options of the world, as for jvgen]\n"
              << jvgen::kWorldOptionsUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace jvgen;
    const std::vector<std::string> args(argv + 1, argv + argc);
    WorldOptions world;
    std::string dat;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string why;
        // World options are tried first; Taken means the option, and any value it took by moving
        // i, is used up, and Bad ends in usage.
        const WorldArg w = takeWorldOption(args, i, world, why);
        if (w == WorldArg::Bad) return usage(why);
        if (w == WorldArg::Taken) continue;
        if (args[i] == "--dat" && i + 1 < args.size())
            dat = args[++i];
        else if (args[i] == "--help" || args[i] == "-h")
            return usage("the index files of a generated world");
        else
            return usage("unknown option: " + args[i]);
    }
    if (dat.empty()) return usage("--dat is needed");
    try {
        // check throws std::invalid_argument for bad option values, which the handler below turns
        // into a usage message with code 2; any other exception exits with 1.
        world.check();
        const IndexFilesOutcome out = writeSampleIndexFiles(World(world), dat);
        if (!out.ok()) {
            std::cerr << "jvgen_index: " << out.error << "\n";
            return 1;
        }
        // A non-empty existing list is reported instead of a count of written files.
        if (!out.existing.empty())
            std::cout << "Index files kept as they are in " << dat << " (" << out.existing.size() << " there)\n";
        else
            std::cout << out.written.size() << " index files written to " << dat << "\n";
    } catch (const std::invalid_argument& e) {
        return usage(e.what());
    } catch (const std::exception& e) {
        std::cerr << "jvgen_index: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
