// jvgen: writes a generated world into a JV data folder.
#include "expect.h"
#include "render.h"
#include "world_args.h"
#include "writer.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The world options text comes from world_args and is shared with jvgen_index.
const std::string kUsage = std::string("usage: jvgen --out DIR [options]\n") + jvgen::kWorldOptionsUsage +
    "  --spec ID             data spec of all stored files (each type's own: RACE, DIFN, ...)\n"
    "  --group KIND          races per stored file: day, week, month, year (month)\n"
    "  --types T,T           record types, one file per type and group (RA,SE); any of\n"
    "                        TK RA SE HR H1 H6 O1-O6 UM KS CH BR BN HN RC HC HS HY YS WF\n"
    "  --stage C             stage of the races (7); the other types follow it\n"
    "  --write-years A-B     write only the races of these years\n"
    "  --video N             every N-th race has a race and a paddock video (0)\n"
    "  --realtime SPEC:DAY   also the real-time files of that spec and day\n"
    "                        (0B11, 0B12, 0B14, 0B20, 0B30, 0B51)\n"
    "  --day DAY             instead of the years: a full meeting day of every type in\n"
    "                        every data spec, with its real-time files; DAY is a date,\n"
    "                        'first' or 'sunday' (the first with WIN5)\n"
    "  --phase KIND          what the day's stored files hold: card or results (results)\n"
    "  --no-realtime         the day without its real-time files\n"
    "  --expect              print the rows each table should get from the files written\n"
    "  --damage KIND:N       damage stored file N (from 1): short, digits or foreign\n"
    "  --list                print every file written\n";

// Every argument error ends here: the reason and the usage go to stderr and the process exits with
// 2.
[[noreturn]] void usage(const std::string& why)
{
    std::cerr << "jvgen: " << why << "\n" << kUsage;
    std::exit(2);
}

int number(const std::string& s)
{
    int v = 0;
    if (!jvgen::parseNumber(s, v)) usage("not a number: " + s);
    return v;
}

void range(const std::string& s, int& a, int& b)
{
    if (!jvgen::parseRange(s, a, b)) usage("not a number: " + s);
}

// Splits on commas and keeps empty pieces: "RA,,SE" gives RA, an empty string and SE, and an empty
// text gives one empty string.
std::vector<std::string> list(const std::string& s)
{
    std::vector<std::string> out;
    size_t from = 0;
    while (from <= s.size()) {
        const auto comma = s.find(',', from);
        out.push_back(s.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace jvgen;
    std::string out;
    WorldOptions world;
    StoreOptions store;
    // An empty spec lets each type use its own data spec, as the usage text says.
    store.spec.clear();
    int videoEvery = 0;
    std::string day;
    DayOptions dayOptions;
    bool expect = false;
    std::string realtimeSpec, realtimeDay;
    std::vector<std::pair<std::string, int>> damage;
    bool listFiles = false;

    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as this option's value and moves i past it; a missing value ends
        // in usage.
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) usage(a + " needs a value");
            return args[++i];
        };
        std::string why;
        // World options are checked before all others, and Taken has already moved i over any
        // value.
        if (const WorldArg w = takeWorldOption(args, i, world, why); w != WorldArg::Other) {
            if (w == WorldArg::Bad) usage(why);
        } else if (a == "--out")
            out = value();
        else if (a == "--spec")
            store.spec = value();
        else if (a == "--group") {
            const std::string g = value();
            if (g == "day")
                store.grouping = Grouping::Day;
            else if (g == "week")
                store.grouping = Grouping::Week;
            else if (g == "month")
                store.grouping = Grouping::Month;
            else if (g == "year")
                store.grouping = Grouping::Year;
            else
                usage("unknown grouping: " + g);
        } else if (a == "--types")
            store.types = list(value());
        else if (a == "--stage") {
            const std::string s = value();
            if (s.size() != 1) usage("a stage is one character");
            store.stage = s[0];
        } else if (a == "--write-years")
            range(value(), store.firstYear, store.lastYear);
        else if (a == "--video")
            videoEvery = number(value());
        else if (a == "--realtime") {
            const std::string v = value();
            const auto colon = v.find(':');
            if (colon == std::string::npos) usage("--realtime takes SPEC:DAY");
            realtimeSpec = v.substr(0, colon);
            realtimeDay = v.substr(colon + 1);
        } else if (a == "--damage") {
            const std::string v = value();
            const auto colon = v.find(':');
            if (colon == std::string::npos) usage("--damage takes KIND:N");
            const std::string kind = v.substr(0, colon);
            if (kind != "short" && kind != "digits" && kind != "foreign") usage("unknown damage: " + kind);
            damage.emplace_back(kind, number(v.substr(colon + 1)));
        } else if (a == "--day")
            day = value();
        else if (a == "--phase") {
            const std::string p = value();
            if (p == "card")
                dayOptions.phase = DayPhase::Card;
            else if (p == "results")
                dayOptions.phase = DayPhase::Results;
            else
                usage("unknown phase: " + p);
        } else if (a == "--no-realtime")
            dayOptions.realtime = false;
        else if (a == "--expect")
            expect = true;
        else if (a == "--list")
            listFiles = true;
        else if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else
            usage("unknown option: " + a);
    }
    if (out.empty()) usage("--out is needed");

    try {
        const World w(world);
        std::vector<StoreFile> files;
        std::vector<RealtimeFile> realtime;
        // --day replaces the year-based stored files; without it, world.today chooses aroundToday,
        // and otherwise storeFiles covers the years.
        if (!day.empty()) {
            const auto days = w.meetingDays();
            // 'first' takes the first meeting day; 'sunday' takes the first one with WIN5 and
            // fails when day still holds the word itself after the search.
            if (day == "first")
                day = days.front();
            else if (day == "sunday") {
                for (const std::string& d : days)
                    if (w.win5Of(d)) {
                        day = d;
                        break;
                    }
                if (day == "sunday") usage("the world has no meeting day with WIN5");
            }
            DayFiles both = meetingDayFiles(w, day, dayOptions);
            files = std::move(both.store);
            realtime = std::move(both.realtime);
        } else if (world.today) {
            files = aroundToday(w, store);
        } else {
            files = storeFiles(w, store);
        }
        // Damage is applied after generation and before writing, so --expect sees the damaged
        // records as written; N counts stored files from 1.
        for (const auto& [kind, n] : damage) {
            if (n < 1 || n > static_cast<int>(files.size())) usage("no stored file " + std::to_string(n));
            StoreFile& f = files[static_cast<size_t>(n - 1)];
            if (f.records.empty()) continue;
            const std::string type = f.records.front().substr(0, 2);
            // The second record is damaged when the file has more than one, otherwise the first.
            const size_t at = f.records.size() > 1 ? 1 : 0;
            if (kind == "short")
                f.records[at] = shortRecord(f.records[at], f.records[at].size() / 2);
            else if (kind == "digits")
                f.records[at] = withBadDigits(f.records[at], "make_date");  // a key with bad digits is refused
            else {
                // A foreign record is one of the other type taken from the first race, SE for an
                // RA file and RA for any other, handed to withForeignRecord at the same position.
                const Race& race = w.races().front();
                const std::string other = type == "RA" ? "SE" : "RA";
                f = withForeignRecord(f, at, raceRecords(w, race, other, store.stage).front());
            }
        }
        // Real-time files named by --realtime are added to any that the meeting day already
        // produced.
        if (!realtimeSpec.empty())
            for (RealtimeFile& f : realtimeFiles(w, realtimeDay, realtimeSpec)) realtime.push_back(std::move(f));
        size_t written = 0;
        for (const StoreFile& f : files) {
            const std::string path = writeStoreFile(out, f);
            ++written;
            if (listFiles) std::cout << path << "\n";
        }
        for (const RealtimeFile& f : realtime) {
            const std::string path = writeRealtimeFile(out, f);
            ++written;
            if (listFiles) std::cout << path << "\n";
        }
        // Picks races 0, N, 2N and so on, and writes both video lists, false and true, for the
        // same codes.
        if (videoEvery > 0) {
            std::vector<std::string> codes;
            for (size_t i = 0; i < w.races().size(); i += static_cast<size_t>(videoEvery))
                codes.push_back(w.races()[i].code());
            writeVideoList(out, false, codes);
            writeVideoList(out, true, codes);
        }
        // The race, runner and horse counts are those of the whole world, not only of the races
        // written.
        std::cout << written << " files, " << w.races().size() << " races, " << w.runnerCount() << " runners, "
                  << w.horses().size() << " horses" << (day.empty() ? "" : ", day " + day) << "\n";
        // The expectation replays exactly the files written, stored ones before real-time ones.
        if (expect) std::cout << expectFromFiles(files, realtime).text();
    } catch (const std::invalid_argument& e) {
        // An invalid_argument from the world or the generation becomes a usage error with code 2;
        // any other exception exits with 1.
        usage(e.what());
    } catch (const std::exception& e) {
        std::cerr << "jvgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
