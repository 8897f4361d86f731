/*
 * Reads world options from a command-line argument list into WorldOptions, one option and its
 * value per call, for a caller that walks the list and handles any argument reported as Other
 * itself. The index is advanced past a consumed value, and errors come back as Bad with a message.
 * Order matters: --sample and --full-year replace every field set before them, except that
 * --full-year keeps the seed already given.
 */
#include "world_args.h"

#include <cstdio>
#include <stdexcept>

namespace jvgen {

const char* const kWorldOptionsUsage =
    "  --seed N              seed of the world (1)\n"
    "  --years A-B           years of the world (2020-2022)\n"
    "  --full-year YEAR      one year of the data service's size (3,456 races)\n"
    "  --days N              meeting days per year (4)\n"
    "  --courses N           courses per day, 1 to 3 (2)\n"
    "  --races N             races per course, 1 to 12 (6)\n"
    "  --runners A-B         runners per race (8-14)\n"
    "  --today YYYYMMDD      instead of the years: every weekend of the weeks before\n"
    "                        this day's week, of its week and of the next\n"
    "  --weeks N             weeks before the week of --today (8)\n"
    "  --sample YYYYMMDD     the sample world around that day: seed 1, the 20 weeks\n"
    "                        before its week, two courses of twelve races\n";

// Accepts only a whole string of digits with an optional sign within ±1,000,000, so "12x" fails;
// empty or non-numeric text makes stol throw, which is caught as a failure, and `out` is then left
// as it was.
bool parseNumber(const std::string& s, int& out)
{
    try {
        size_t used = 0;
        const long v = std::stol(s, &used);
        if (used == s.size() && v >= -1000000 && v <= 1000000) {
            out = static_cast<int>(v);
            return true;
        }
    } catch (const std::exception&) {
    }
    return false;
}

// "8-14" gives a=8, b=14; "10" gives both 10. The first dash splits the text, so "-5" fails on its
// empty left part.
bool parseRange(const std::string& s, int& a, int& b)
{
    const auto dash = s.find('-');
    if (dash == std::string::npos) {
        if (!parseNumber(s, a)) return false;
        b = a;
        return true;
    }
    return parseNumber(s.substr(0, dash), a) && parseNumber(s.substr(dash + 1), b);
}

WorldArg takeWorldOption(const std::vector<std::string>& args, size_t& i, WorldOptions& world, std::string& error)
{
    const std::string& a = args[i];
    // Options taking one plain number are written straight into their field through this pointer.
    int* single = a == "--days" ? &world.daysPerYear
                  : a == "--courses" ? &world.coursesPerDay
                  : a == "--races"   ? &world.racesPerCourse
                  : a == "--weeks"   ? &world.weeks
                                     : nullptr;
    const bool known =
        single || a == "--seed" || a == "--years" || a == "--full-year" || a == "--runners" || a == "--today" ||
        a == "--sample";
    if (!known) return WorldArg::Other;
    if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return WorldArg::Bad;
    }
    // Pre-incrementing consumes the value, so the caller's next step moves past it.
    const std::string& v = args[++i];
    int n = 0;
    bool ok = true;
    if (single) {
        ok = parseNumber(v, *single);
    } else if (a == "--seed") {
        ok = parseNumber(v, n);
        world.seed = static_cast<std::uint64_t>(n);
    } else if (a == "--years") {
        ok = parseRange(v, world.firstYear, world.lastYear);
    } else if (a == "--today" || a == "--sample") {
        int y = 0, m = 0, d = 0;
        // Requires exactly eight digits and a date whose day number maps back to the same text.
        ok = v.size() == 8 && v.find_first_not_of("0123456789") == std::string::npos &&
             std::sscanf(v.c_str(), "%4d%2d%2d", &y, &m, &d) == 3 && m >= 1 && m <= 12 && d >= 1 && d <= 31 &&
             dateText(dayNumber(y, m, d)) == v;
        // The sample options overwrite every earlier option before today is set.
        if (ok && a == "--sample") world = WorldOptions::sample(dayNumber(y, m, d));
        if (ok) world.today = dayNumber(y, m, d);
    } else if (a == "--full-year") {
        ok = parseNumber(v, n);
        // Passes the seed given so far, so --seed must precede --full-year to take effect.
        if (ok) world = WorldOptions::fullYear(n, world.seed);
    } else {
        // The only remaining known option here is --runners.
        ok = parseRange(v, world.minRunners, world.maxRunners);
    }
    if (!ok) {
        error = (a == "--today" || a == "--sample" ? "not a date: " : "not a number: ") + v;
        return WorldArg::Bad;
    }
    return WorldArg::Taken;
}

}  // namespace jvgen
