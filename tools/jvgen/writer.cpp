#include "writer.h"

#include "layout.h"
#include "render.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

namespace fs = std::filesystem;

namespace jvgen {

namespace {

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

bool specId(std::string_view s)
{
    return s.size() == 4 &&
           std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); });
}

std::string writeFile(const fs::path& path, const std::vector<std::string>& records)
{
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& r : records) out.write(r.data(), static_cast<std::streamsize>(r.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
    return path.string();
}

std::string groupKey(const Race& race, Grouping g)
{
    switch (g) {
    case Grouping::Day: return race.date;
    case Grouping::Week: return std::to_string((race.dayNumber + 5) / 7);  // weeks from Saturday
    case Grouping::Month: return race.date.substr(0, 6);
    case Grouping::Year: return race.date.substr(0, 4);
    }
    return {};
}

// The stamp moved on by some seconds, at most to the end of its day.
std::string withSeconds(const std::string& stamp, int add)
{
    int hh = std::stoi(stamp.substr(8, 2)), mm = std::stoi(stamp.substr(10, 2)), ss = std::stoi(stamp.substr(12, 2));
    int total = (hh * 60 + mm) * 60 + ss + add;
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

std::vector<StoreFile> storeFiles(const World& world, const StoreOptions& o)
{
    if (o.time.size() != 6 || !digits(o.time) || o.time >= "240000")
        throw std::invalid_argument("not a time: " + o.time);
    const int first = o.firstYear ? o.firstYear : world.options().firstYear;
    const int last = o.lastYear ? o.lastYear : world.options().lastYear;
    // Groups in date order, each the races between its first and last day.
    std::vector<std::vector<const Race*>> groups;
    std::string key;
    for (const Race& race : world.races()) {
        if (race.year() < first || race.year() > last) continue;
        const std::string k = groupKey(race, o.grouping);
        if (groups.empty() || k != key) groups.emplace_back();
        key = k;
        groups.back().push_back(&race);
    }
    std::vector<StoreFile> files;
    for (const auto& group : groups) {
        const std::string firstDay = group.front()->date, lastDay = group.back()->date;
        for (size_t t = 0; t < o.types.size(); ++t) {
            StoreFile f;
            f.spec = o.spec;
            f.stamp = withSeconds(makeDate(*group.back(), o.stage) + o.time, static_cast<int>(t));
            // Groups whose records are made on one day (results of a Saturday and a Sunday) follow each other.
            if (!files.empty() && f.stamp <= files.back().stamp) f.stamp = withSeconds(files.back().stamp, 1);
            f.name = o.spec + "_" + o.types[t] + std::string(1, o.stage) + "_" + firstDay + "_" + lastDay + ".jvd";
            for (const Race* race : group)
                for (std::string& r : raceRecords(world, *race, o.types[t], o.stage)) f.records.push_back(std::move(r));
            files.push_back(std::move(f));
        }
    }
    return files;
}

std::vector<StoreFile> splitFile(const StoreFile& file, int parts)
{
    if (parts < 1) throw std::invalid_argument("a file splits into one part or more");
    std::vector<StoreFile> out;
    const size_t n = file.records.size();
    const std::string stem = file.name.substr(0, file.name.size() - 4);
    for (int p = 0; p < parts; ++p) {
        StoreFile f;
        f.spec = file.spec;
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
    if (!specId(file.spec)) throw std::invalid_argument("not a data spec id: " + file.spec);
    if (file.stamp.size() != 14 || !digits(file.stamp)) throw std::invalid_argument("not a time stamp: " + file.stamp);
    if (!plainName(file.name) || file.name.size() < 5 || file.name.substr(file.name.size() - 4) != ".jvd")
        throw std::invalid_argument("not a file name: " + file.name);
    return writeFile(fs::path(folder) / "store" / file.spec / (file.stamp + "_" + file.name), file.records);
}

std::string writeRealtimeFile(const std::string& folder, const std::string& spec, const std::string& key, int n,
                              const std::vector<std::string>& records)
{
    if (!specId(spec)) throw std::invalid_argument("not a data spec id: " + spec);
    if (!digits(key) || (key.size() != 8 && key.size() != 12 && key.size() != 16))
        throw std::invalid_argument("not a real-time key: " + key);
    const std::string name = key + (n > 0 ? "_" + std::to_string(n) : "") + ".jvd";
    return writeFile(fs::path(folder) / "realtime" / spec / name, records);
}

std::string writeVideoList(const std::string& folder, bool paddock, const std::vector<std::string>& raceCodes)
{
    std::vector<std::string> lines;
    for (const std::string& code : raceCodes) {
        if (!digits(code)) throw std::invalid_argument("not a race code: " + code);
        lines.push_back(code + "\n");
    }
    return writeFile(fs::path(folder) / "video" / (paddock ? "paddock.txt" : "race.txt"), lines);
}

std::string shortRecord(const std::string& record, size_t length)
{
    if (length < 2 || length > record.size()) throw std::invalid_argument("a short record keeps 2 bytes or more");
    return record.substr(0, length - 2) + "\r\n";
}

std::string withBadDigits(const std::string& record, std::string_view field, int index, std::string junk)
{
    const RecordLayout* layout = findLayout(record.substr(0, 2));
    if (!layout) throw std::invalid_argument("no layout for record type " + record.substr(0, 2));
    const FieldDef& f = layout->field(field);
    if (index < 0 || index >= f.count) throw std::invalid_argument("element out of range");
    if (junk.empty())
        while (junk.size() < static_cast<size_t>(f.width)) junk += "1x";
    junk.resize(static_cast<size_t>(f.width), ' ');
    std::string out = record;
    const size_t at = static_cast<size_t>(f.offset + index * f.width);
    if (at + junk.size() > out.size()) throw std::invalid_argument("field beyond the record");
    out.replace(at, junk.size(), junk);
    return out;
}

StoreFile withForeignRecord(const StoreFile& file, size_t position, const std::string& record)
{
    StoreFile out = file;
    out.records.insert(out.records.begin() + static_cast<long>(std::min(position, out.records.size())), record);
    return out;
}

}  // namespace jvgen
