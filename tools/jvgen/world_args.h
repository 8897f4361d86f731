// The command-line options that choose a generated world, shared by the
// generator's tools.
#pragma once

#include "world.h"

#include <string>
#include <vector>

namespace jvgen {

// Usage lines of the world options.
extern const char* const kWorldOptionsUsage;

// A whole decimal number between -1,000,000 and 1,000,000.
bool parseNumber(const std::string& s, int& out);
// "A-B" or "A".
bool parseRange(const std::string& s, int& a, int& b);

enum class WorldArg { Other, Taken, Bad };
// Takes the world option at args[i] with its value (i moves past it):
// --seed, --years, --full-year, --days, --courses, --races, --runners.
// Other: not a world option; Bad: `error` says why.
WorldArg takeWorldOption(const std::vector<std::string>& args, size_t& i, WorldOptions& world, std::string& error);

}  // namespace jvgen
