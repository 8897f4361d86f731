/*
 * Builds the stored and real-time files of a generated world in the folder layout that writer.h
 * describes, writes them to disk, and makes damaged records and files for reader tests. storeFiles
 * groups the world's races by a Grouping, then gathers each type's records for each group through
 * raceRecords, dayRecords or masterRecords and gives every file a stamp later than the one before.
 * aroundToday runs storeFiles three times with different stages and date windows, then caps dates
 * and stamps at today and gives each spec's newest file one shared stamp. meetingDayFiles combines
 * storeFiles for one day with realtimeFiles. The write functions check spec, stamp and name before
 * writeFile creates the folders and replaces the file.
 */
#include "writer.h"

#include "layout.h"
#include "masters.h"
#include "render.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

namespace fs = std::filesystem;

namespace jvgen {

namespace {

// True only for a non-empty string of ASCII digits; it is the check for times, stamps, real-time
// keys and race codes.
bool digits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Letters, digits, '_', '-', '.', not starting with '.': never a path of its own.
bool plainName(std::string_view s)
{
    return !s.empty() && s.size() <= 200 && s.front() != '.' && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '-' ||
               c == '.';
    });
}

// Exactly four digits or upper-case letters, such as "RACE" or "0B12"; lower case fails.
bool specId(std::string_view s)
{
    return s.size() == 4 &&
           std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); });
}

// A failure of create_directories is ignored here and shows up as a failed stream instead. Records
// are written back to back with nothing between them, so each must carry its own line end.
std::string writeFile(const fs::path& path, const std::vector<std::string>& records)
{
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& r : records) out.write(r.data(), static_cast<std::streamsize>(r.size()));
    out.close();
    // The check comes after close, so a failure while flushing also throws.
    if (!out) throw std::runtime_error("cannot write " + path.string());
    return path.string();
}

// Consecutive kept races with an equal key share a group. For Week, dayNumber 2 to 8 give
// (7..13)/7 = 1, and dayNumber 9 starts key 2.
std::string groupKey(const Race& race, Grouping g)
{
    switch (g) {
        case Grouping::Day:
            return race.date;
        case Grouping::Week:
            return std::to_string((race.dayNumber + 5) / 7);  // weeks from Saturday
        case Grouping::Month:
            return race.date.substr(0, 6);
        case Grouping::Year:
            return race.date.substr(0, 4);
    }
    // Reached only for a value outside the enumerators.
    return {};
}

// The stamp moved on by some seconds, at most to the end of its day.
std::string withSeconds(const std::string& stamp, int add)
{
    // The stamp must be yyyymmddhhmmss, and std::stoi throws on a non-number. For example,
    // "20240106180000" with add 2 gives "20240106180002".
    int hh = std::stoi(stamp.substr(8, 2)), mm = std::stoi(stamp.substr(10, 2)), ss = std::stoi(stamp.substr(12, 2));
    int total = (hh * 60 + mm) * 60 + ss + add;
    // Capped at 23:59:59, so the date part never rolls over.
    total = std::min(total, 23 * 3600 + 59 * 60 + 59);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d%02d%02d", total / 3600, total / 60 % 60, total % 60);
    return stamp.substr(0, 8) + buf;
}

}  // namespace

std::string StoreFile::relativePath() const { return "store/" + spec + "/" + stamp + "_" + name; }

size_t StoreFile::bytes() const
{
    size_t n = 0;
    for (const std::string& r : records) n += r.size();
    return n;
}

// Any two-character type starting with 'O' maps to RACE, not only O1 to O6.
std::string storedSpecOf(std::string_view t)
{
    if (t == "TK") return "TOKU";
    if (t == "RA" || t == "SE" || t == "HR" || t == "H1" || t == "H6" || t == "WF" || (t.size() == 2 && t[0] == 'O'))
        return "RACE";
    if (t == "UM" || t == "KS" || t == "CH" || t == "BR" || t == "BN" || t == "RC") return "DIFN";
    if (t == "HN") return "BLDN";
    if (t == "HS") return "HOSN";
    if (t == "HY") return "HOYU";
    if (t == "YS") return "YSCH";
    if (t == "HC") return "SLOP";
    return {};
}

std::string realtimeSpecOf(std::string_view t)
{
    if (t == "WH") return "0B11";
    if (t == "RA" || t == "SE" || t == "HR") return "0B12";
    if (t == "WE" || t == "AV" || t == "JC" || t == "TC" || t == "CC") return "0B14";
    if (t == "H1" || t == "H6") return "0B20";
    if (t == "O1" || t == "O2" || t == "O3" || t == "O4" || t == "O5" || t == "O6") return "0B30";
    if (t == "WF") return "0B51";
    return {};
}

std::vector<StoreFile> storeFiles(const World& world, const StoreOptions& o)
{
    // The time has a fixed width of six digits, so comparing the strings orders them like the
    // numbers.
    if (o.time.size() != 6 || !digits(o.time) || o.time >= "240000")
        throw std::invalid_argument("not a time: " + o.time);
    // Every type is passed through recordScope, and checked for a stored spec, before any
    // grouping. A spec override in the options skips the stored-spec check.
    std::vector<Scope> scopes;
    for (const std::string& t : o.types) {
        scopes.push_back(recordScope(t));
        if (o.spec.empty() && storedSpecOf(t).empty()) throw std::invalid_argument("no stored data spec sends " + t);
    }
    const int first = o.firstYear ? o.firstYear : world.options().firstYear;
    const int last = o.lastYear ? o.lastYear : world.options().lastYear;
    // Groups in date order, each the races between its first and last day.
    std::vector<std::vector<int>> groups;
    std::string key;
    // A new group starts whenever a kept race's key differs from that of the previous kept race.
    // Skipped races do not reset `key`, so races on either side of a filtered gap can still share
    // a group.
    for (size_t i = 0; i < world.races().size(); ++i) {
        const Race& race = world.races()[i];
        if (race.year() < first || race.year() > last) continue;
        if ((!o.firstDate.empty() && race.date < o.firstDate) || (!o.lastDate.empty() && race.date > o.lastDate))
            continue;
        const std::string k = groupKey(race, o.grouping);
        if (groups.empty() || k != key) groups.emplace_back();
        key = k;
        groups.back().push_back(static_cast<int>(i));
    }
    std::vector<StoreFile> files;
    for (const auto& group : groups) {
        const Race& lastRace = world.races()[static_cast<size_t>(group.back())];
        const std::string firstDay = world.races()[static_cast<size_t>(group.front())].date, lastDay = lastRace.date;
        std::vector<std::string> days;
        // Only neighbouring dates are compared, which gives the distinct meeting days in race
        // order.
        for (int i : group)
            if (days.empty() || days.back() != world.races()[static_cast<size_t>(i)].date)
                days.push_back(world.races()[static_cast<size_t>(i)].date);
        const std::string made = makeDate(lastRace, o.stage);
        // Masters count the group's runs once they have results; before, the
        // runs before its first day.
        const int untilDay = stageHasResults(o.stage) ? lastRace.dayNumber
                                                      : world.races()[static_cast<size_t>(group.front())].dayNumber - 1;
        // The index t is also the file's offset in seconds from `time`.
        for (size_t t = 0; t < o.types.size(); ++t) {
            const std::string& type = o.types[t];
            StoreFile f;
            f.spec = o.spec.empty() ? storedSpecOf(type) : o.spec;
            switch (scopes[t]) {
                case Scope::Race:
                    for (int i : group)
                        for (std::string& r : raceRecords(world, world.races()[static_cast<size_t>(i)], type, o.stage))
                            f.records.push_back(std::move(r));
                    break;
                case Scope::Day:
                    for (const std::string& day : days)
                        for (std::string& r : dayRecords(world, day, type, o.stage)) f.records.push_back(std::move(r));
                    break;
                case Scope::Master:
                    for (int subject : masterSubjects(world, type, group))
                        for (std::string& r : masterRecords(world, type, subject, untilDay, made, o.stage))
                            f.records.push_back(std::move(r));
                    break;
            }
            // Skipped before stamping, so an empty type uses up no stamp and writes no file.
            if (f.records.empty()) continue;
            // For example, made "20240108" with time "180000" and type index 2 gives the stamp
            // "20240108180002".
            f.stamp = withSeconds(made + o.time, static_cast<int>(t));
            // Groups whose records are made on one day (results of a Saturday and a Sunday) follow each other.
            if (!files.empty() && f.stamp <= files.back().stamp) f.stamp = withSeconds(files.back().stamp, 1);
            // For example, spec RACE and type SE, where recordStage gives '7', over 20240106 to
            // 20240107 give the name "RACE_SE7_20240106_20240107.jvd".
            f.name = f.spec + "_" + type + std::string(1, recordStage(type, o.stage)) + "_" + firstDay + "_" + lastDay +
                     ".jvd";
            files.push_back(std::move(f));
        }
    }
    return files;
}

// `options` is taken by value because add overwrites its types, stage and dates. `chosen` keeps
// the caller's types.
std::vector<StoreFile> aroundToday(const World& w, StoreOptions store)
{
    const int saturday = w.options().todaysSaturday();
    const std::vector<std::string> chosen = store.types;
    // Keeps the chosen types that appear in `wanted`, in the order of `chosen`.
    auto only = [&](std::initializer_list<const char*> wanted) {
        std::vector<std::string> out;
        for (const std::string& t : chosen)
            for (const char* x : wanted)
                if (t == x) out.push_back(t);
        return out;
    };
    std::vector<StoreFile> files;
    auto add = [&](const std::vector<std::string>& types, char stage, int from, int to) {
        store.types = types;
        store.stage = stage;
        store.firstDate = dateText(from);
        store.lastDate = dateText(to);
        // The date fields are assigned first, but an empty type list never reaches storeFiles.
        if (store.types.empty()) return;
        for (StoreFile& f : storeFiles(w, store)) files.push_back(std::move(f));
    };
    // Three windows are used. Everything up to the day before this Saturday is at stage 7. This
    // Saturday and Sunday are at stage 2 without HR, H1 and H6. Next weekend gets only TK and YS
    // at stage 1.
    add(chosen, '7', 0, saturday - 1);
    std::vector<std::string> card;
    for (const std::string& t : chosen)
        if (t != "HR" && t != "H1" && t != "H6") card.push_back(t);
    add(card, '2', saturday, saturday + 1);
    add(only({"TK", "YS"}), '1', saturday + 7, saturday + 8);

    // Nothing is dated after today: this week's cards and next week's
    // entries come as they stand today, and no training lies ahead.
    const std::string today = dateText(w.options().today);
    for (StoreFile& f : files) {
        std::vector<std::string> kept;
        for (std::string& r : f.records) {
            const RecordLayout* layout = findLayout(r.substr(0, 2));
            if (!layout) throw std::invalid_argument("no layout for record type " + r.substr(0, 2));
            const FieldDef& made = layout->field("make_date");
            // The dates are fixed-width yyyymmdd text, so comparing 8 bytes orders them by day.
            if (r.compare(static_cast<size_t>(made.offset), 8, today) > 0)
                r.replace(static_cast<size_t>(made.offset), 8, today);
            if (const FieldDef* trained = layout->find("chokyo_date");
                trained && r.compare(static_cast<size_t>(trained->offset), 8, today) > 0)
                continue;
            kept.push_back(std::move(r));
        }
        f.records = std::move(kept);
        // Only the date part is replaced; the time of day stays.
        if (f.stamp.compare(0, 8, today) > 0) f.stamp = today + f.stamp.substr(8);
    }
    // Files whose records were all dropped as later training are removed.
    files.erase(std::remove_if(files.begin(), files.end(), [](const StoreFile& f) { return f.records.empty(); }),
                files.end());
    // Capping at today can give two files the same stamp. For example, 20240108180000 and
    // 20240109180000 both become today plus 180000, and the second then becomes one second later.
    for (size_t i = 1; i < files.size(); ++i)
        if (files[i].stamp <= files[i - 1].stamp) files[i].stamp = withSeconds(files[i - 1].stamp, 1);

    // One delivery: every spec's newest file carries the delivery's stamp, so
    // the position each set-up stores is the same and an update from the
    // oldest of them finds nothing it has read already.
    std::string snapshot;
    // Maps each spec to its newest file's index. emplace keeps the first index, which a strictly
    // later stamp replaces.
    std::map<std::string, size_t> newest;
    for (size_t i = 0; i < files.size(); ++i) {
        snapshot = std::max(snapshot, files[i].stamp);
        auto [at, added] = newest.emplace(files[i].spec, i);
        if (!added && files[at->second].stamp < files[i].stamp) at->second = i;
    }
    // Several files can now share the snapshot stamp. stable_sort keeps their earlier order.
    for (const auto& [spec, i] : newest) files[i].stamp = snapshot;
    std::stable_sort(files.begin(), files.end(),
                     [](const StoreFile& a, const StoreFile& b) { return a.stamp < b.stamp; });
    return files;
}

std::string RealtimeFile::relativePath() const
{
    // The suffix follows the same rule as writeRealtimeFile: "_n" only when n > 0.
    return "realtime/" + spec + "/" + key + (n > 0 ? "_" + std::to_string(n) : "") + ".jvd";
}

std::vector<std::string> realtimeSpecs() { return {"0B11", "0B12", "0B14", "0B20", "0B30", "0B51"}; }

std::vector<RealtimeFile> realtimeFiles(const World& world, const std::string& date, const std::string& spec)
{
    struct Sent {
        const char* spec;
        std::vector<std::string> raceTypes;
        char stage;
    };
    // Lists each spec's per-race types and stage. 0B51 has no race types and sends only its day
    // file of WF, and 0B30 is taken at stage 2.
    static const Sent sent[] = {
        {"0B11", {"WH"}, '7'},
        {"0B12", {"RA", "SE", "HR"}, '7'},
        {"0B14", {"TC", "CC", "AV", "JC"}, '7'},
        {"0B20", {"H1", "H6"}, '7'},
        {"0B30", {"O1", "O2", "O3", "O4", "O5", "O6"}, '2'},
        {"0B51", {}, '7'},
    };
    const Sent* s = nullptr;
    for (const Sent& x : sent)
        if (spec == x.spec) s = &x;
    if (!s) throw std::invalid_argument("no real-time files of spec " + spec);
    std::vector<RealtimeFile> out;
    auto dayFile = [&](const char* type) {
        RealtimeFile f{spec, date, 0, dayRecords(world, date, type, s->stage)};
        if (!f.records.empty()) out.push_back(std::move(f));
    };
    // Files keyed by the day come before the per-race files.
    if (spec == "0B14") dayFile("WE");
    if (spec == "0B51") dayFile("WF");
    for (int i : world.racesOf(date)) {
        const Race& race = world.races()[static_cast<size_t>(i)];
        RealtimeFile f{spec, race.code(), 0, {}};
        for (const std::string& type : s->raceTypes)
            for (std::string& r : raceRecords(world, race, type, s->stage)) f.records.push_back(std::move(r));
        // A race with no records of the spec's types gives no file.
        if (!f.records.empty()) out.push_back(std::move(f));
    }
    return out;
}

char dayStage(DayPhase phase) { return phase == DayPhase::Results ? '7' : '2'; }

std::vector<std::string> dayStoreTypes(DayPhase phase)
{
    // The order matters because storeFiles offsets each type's stamp by its index. At Card, 15
    // types get seconds 0 to 14; at Results, 24 types do.
    std::vector<std::string> t = {"UM", "KS", "CH", "BR", "BN", "RC", "HN", "HS", "HY", "YS", "RA", "SE"};
    if (phase == DayPhase::Results)
        for (const char* x : {"HR", "H1", "H6", "O1", "O2", "O3", "O4", "O5", "O6"}) t.push_back(x);
    for (const char* x : {"WF", "TK", "HC"}) t.push_back(x);
    return t;
}

DayFiles meetingDayFiles(const World& world, const std::string& date, const DayOptions& o)
{
    if (world.racesOf(date).empty()) throw std::invalid_argument("not a meeting day of the world: " + date);
    StoreOptions s;
    // With an empty spec, each type uses storedSpecOf, and every type that dayStoreTypes lists has
    // a stored spec.
    s.spec.clear();
    s.grouping = Grouping::Day;
    s.types = dayStoreTypes(o.phase);
    s.stage = dayStage(o.phase);
    s.time = o.time;
    s.firstDate = s.lastDate = date;
    DayFiles files;
    files.store = storeFiles(world, s);
    if (o.realtime)
        for (const char* spec : {"0B11", "0B14", "0B30", "0B12", "0B51"})
            for (RealtimeFile& f : realtimeFiles(world, date, spec)) files.realtime.push_back(std::move(f));
    return files;
}

// Store files are written first. A throw stops the loop, and files already written stay on disk.
std::vector<std::string> writeDayFiles(const std::string& folder, const DayFiles& files)
{
    std::vector<std::string> paths;
    for (const StoreFile& f : files.store) paths.push_back(writeStoreFile(folder, f));
    for (const RealtimeFile& f : files.realtime) paths.push_back(writeRealtimeFile(folder, f));
    return paths;
}

// The last four characters of the name are dropped as ".jvd". Bounds are n*p/parts rounded down:
// for 10 records in 3 parts, the parts hold 0-3, 3-6 and 6-10, that is 3, 3 and 4 records. When
// parts exceeds n, some parts are empty.
std::vector<StoreFile> splitFile(const StoreFile& file, int parts)
{
    if (parts < 1) throw std::invalid_argument("a file splits into one part or more");
    std::vector<StoreFile> out;
    const size_t n = file.records.size();
    const std::string stem = file.name.substr(0, file.name.size() - 4);
    for (int p = 0; p < parts; ++p) {
        StoreFile f;
        f.spec = file.spec;
        // Part p is p seconds after the original stamp, still capped at the end of its day.
        f.stamp = withSeconds(file.stamp, p);
        f.name = stem + "_" + std::to_string(p + 1) + ".jvd";
        const size_t from = n * static_cast<size_t>(p) / static_cast<size_t>(parts);
        const size_t to = n * static_cast<size_t>(p + 1) / static_cast<size_t>(parts);
        f.records.assign(file.records.begin() + static_cast<long>(from), file.records.begin() + static_cast<long>(to));
        out.push_back(std::move(f));
    }
    return out;
}

std::string writeStoreFile(const std::string& folder, const StoreFile& file)
{
    // With specId and plainName, none of the three path pieces can hold a separator or "..".
    if (!specId(file.spec)) throw std::invalid_argument("not a data spec id: " + file.spec);
    if (file.stamp.size() != 14 || !digits(file.stamp)) throw std::invalid_argument("not a time stamp: " + file.stamp);
    // The size of at least 5 requires something before ".jvd".
    if (!plainName(file.name) || file.name.size() < 5 || file.name.substr(file.name.size() - 4) != ".jvd")
        throw std::invalid_argument("not a file name: " + file.name);
    return writeFile(fs::path(folder) / "store" / file.spec / (file.stamp + "_" + file.name), file.records);
}

std::string writeRealtimeFile(const std::string& folder, const std::string& spec, const std::string& key, int n,
                              const std::vector<std::string>& records)
{
    if (!specId(spec)) throw std::invalid_argument("not a data spec id: " + spec);
    // Only keys of 8, 12 or 16 digits are accepted.
    if (!digits(key) || (key.size() != 8 && key.size() != 12 && key.size() != 16))
        throw std::invalid_argument("not a real-time key: " + key);
    const std::string name = key + (n > 0 ? "_" + std::to_string(n) : "") + ".jvd";
    return writeFile(fs::path(folder) / "realtime" / spec / name, records);
}

std::string writeRealtimeFile(const std::string& folder, const RealtimeFile& file)
{
    return writeRealtimeFile(folder, file.spec, file.key, file.n, file.records);
}

std::string writeVideoList(const std::string& folder, bool paddock, const std::vector<std::string>& raceCodes)
{
    std::vector<std::string> lines;
    for (const std::string& code : raceCodes) {
        if (!digits(code)) throw std::invalid_argument("not a race code: " + code);
        // Each line ends with LF only, unlike the CR LF of the records.
        lines.push_back(code + "\n");
    }
    return writeFile(fs::path(folder) / "video" / (paddock ? "paddock.txt" : "race.txt"), lines);
}

std::string shortRecord(const std::string& record, size_t length)
{
    // `length` counts the CR LF. A 100-byte record cut to 10 gives its first 8 bytes plus CR LF;
    // length equal to the record's size replaces its last two bytes with CR LF.
    if (length < 2 || length > record.size()) throw std::invalid_argument("a short record keeps 2 bytes or more");
    return record.substr(0, length - 2) + "\r\n";
}

std::string withBadDigits(const std::string& record, std::string_view field, int index, std::string junk)
{
    const RecordLayout* layout = findLayout(record.substr(0, 2));
    if (!layout) throw std::invalid_argument("no layout for record type " + record.substr(0, 2));
    const FieldDef& f = layout->field(field);
    if (index < 0 || index >= f.count) throw std::invalid_argument("element out of range");
    // The default junk for width 5 grows to "1x1x1x" and is cut to "1x1x1". Explicit junk that is
    // too short is padded with spaces.
    if (junk.empty())
        while (junk.size() < static_cast<size_t>(f.width)) junk += "1x";
    junk.resize(static_cast<size_t>(f.width), ' ');
    std::string out = record;
    // The byte offset of element `index` of the field.
    const size_t at = static_cast<size_t>(f.at(index));
    if (at + junk.size() > out.size()) throw std::invalid_argument("field beyond the record");
    out.replace(at, junk.size(), junk);
    return out;
}

StoreFile withForeignRecord(const StoreFile& file, size_t position, const std::string& record)
{
    StoreFile out = file;
    // A position past the end appends the record.
    out.records.insert(out.records.begin() + static_cast<long>(std::min(position, out.records.size())), record);
    return out;
}

}  // namespace jvgen
