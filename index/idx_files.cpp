#include "idx_files.h"

#include "idx_text.h"
#include "message_service.h"
#include "dbaccess.h"
#include "folders.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;
using idxtext::allDigits;
using idxtext::cNumber;
using idxtext::fieldValue;
using idxtext::format;
using idxtext::isNumberField;
using idxtext::LineReader;
using idxtext::stripCR;

// ---------------------------------------------------------------- folders

std::string getDatFolder()
{
    const fs::path dat = fs::path(getProgramFolder()) / "DAT";
    std::error_code ec;
    fs::create_directories(dat / "BACKUP", ec);
    return dat.string();
}

std::string getDatBackupFolder() { return (fs::path(getDatFolder()) / "BACKUP").string(); }

// ---------------------------------------------------------------- reading and writing whole files

bool readWholeFile(const std::string& path, std::string& out, size_t maxBytes)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<uint64_t>(size) > maxBytes) return false;
    in.seekg(0, std::ios::beg);
    out.assign(static_cast<size_t>(size), '\0');
    if (size > 0 && !in.read(out.data(), size)) return false;
    return true;
}

namespace {

std::string uniqueSuffix()
{
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 rng(std::random_device{}());
    return "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + std::to_string(rng() % 1000000);
}

bool writeAll(int fd, const std::string& content)
{
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

IdxFileBatch::~IdxFileBatch()
{
    for (const Staged& s : staged_) ::unlink(s.temp.c_str());
}

bool IdxFileBatch::stage(const std::string& path, const std::string& content)
{
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = path + uniqueSuffix();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error_ = "Cannot create a temporary file for " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool ok = writeAll(fd, content) && ::fsync(fd) == 0;
    const int err = errno;
    if (::close(fd) != 0 || !ok) {
        error_ = "Cannot write " + temp + ": " + std::strerror(ok ? errno : err);
        ::unlink(temp.c_str());
        return false;
    }
    staged_.push_back({temp, path});
    return true;
}

bool IdxFileBatch::linkNew()
{
    bool ok = true;
    for (const Staged& s : staged_) {
        if (::link(s.temp.c_str(), s.target.c_str()) != 0) {
            if (ok) error_ = "Cannot create " + s.target + ": " + std::strerror(errno);
            ok = false;
        }
    }
    return ok;
}

bool IdxFileBatch::commit()
{
    bool ok = true;
    std::vector<std::string> folders;
    for (const Staged& s : staged_) {
        if (::rename(s.temp.c_str(), s.target.c_str()) != 0) {
            if (ok) error_ = "Cannot replace " + s.target + ": " + std::strerror(errno);
            ok = false;
            ::unlink(s.temp.c_str());
            continue;
        }
        folders.push_back(fs::path(s.target).parent_path().string());
    }
    staged_.clear();
    // The renames themselves reach the disk with the folder.
    for (const std::string& f : folders) {
        const int dfd = ::open(f.empty() ? "." : f.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
    return ok;
}

bool writeFileReplacing(const std::string& path, const std::string& content)
{
    IdxFileBatch batch;
    return batch.stage(path, content) && batch.commit();
}

bool writeNewFile(const std::string& path, const std::string& content)
{
    std::error_code ec;
    if (fs::exists(fs::symlink_status(path, ec))) return false;
    IdxFileBatch batch;
    if (!batch.stage(path, content)) return false;
    // A hard link never replaces its target, unlike a rename; the batch then
    // removes the temporary name.
    return batch.linkNew();
}

// ---------------------------------------------------------------- parsers

namespace {

constexpr size_t kKijunLineLimit = 1023;
constexpr size_t kWideLineLimit = 99;   // QelBaba, QelClass, QelLevel, QelSlow
constexpr size_t kShortLineLimit = 49;  // QelKyori, QelPace

// What a reading passed over, for the check of a whole file: the first line
// (from 1) that the reader skipped, refused or took only in part; 0 for none.
struct Unread {
    size_t line = 0;
    bool missingRows = false;  // a file of fixed rows ended before its last row
    void note(size_t n)
    {
        if (line == 0) line = n;
    }
};

void noteUnread(Unread* unread, size_t line)
{
    if (unread) unread->note(line);
}

bool blank(std::string_view line) { return stripCR(line).empty(); }

std::string_view upToNul(const std::string& text)
{
    const size_t nul = text.find('\0');
    return nul == std::string::npos ? std::string_view(text) : std::string_view(text).substr(0, nul);
}

// yyyymmdd -> date; false when the group is no valid calendar date.
bool groupDate(std::string_view g, IBPP::Date& out)
{
    if (g.size() != 8 || !allDigits(g)) return false;
    const int y = cNumber(g.substr(0, 4)), m = cNumber(g.substr(4, 2)), d = cNumber(g.substr(6, 2));
    if (!IBPP::Date::IsValid(y, m, d)) return false;
    out = IBPP::Date(y, m, d);
    return true;
}

// " " + three characters, `fields` times: the whole line.
bool parseFieldRow(std::string_view line, int32_t* values, size_t fields)
{
    if (line.size() != fields * 4) return false;
    for (size_t i = 0; i < fields; ++i) {
        if (line[i * 4] != ' ') return false;
        const std::string_view f = line.substr(i * 4 + 1, 3);
        if (!isNumberField(f)) return false;
        values[i] = cNumber(f);
    }
    return true;
}

template <size_t Rows, size_t Cols>
std::array<std::array<int32_t, Cols>, Rows> parseFixedTable(const std::string& text, const char* what, Unread* unread)
{
    std::array<std::array<int32_t, Cols>, Rows> table{};
    LineReader lines(upToNul(text));
    std::string_view line;
    for (size_t r = 0; r < Rows; ++r) {
        if (!lines.next(line)) {
            if (unread) unread->missingRows = true;
            throw IdxFileError(std::string(what) + ": fewer lines than rows");
        }
        if (line.size() > kWideLineLimit || !parseFieldRow(stripCR(line), table[r].data(), Cols)) {
            noteUnread(unread, r + 1);
            throw IdxFileError(std::string(what) + ": line " + std::to_string(r + 1) + " does not match");
        }
    }
    // Lines beyond the rows are ignored.
    for (size_t n = Rows + 1; unread && lines.next(line); ++n)
        if (!blank(line)) noteUnread(unread, n);
    return table;
}

template <size_t Rows, size_t Cols>
std::string formatFixedTable(const std::array<std::array<int32_t, Cols>, Rows>& table)
{
    std::string out;
    for (const auto& row : table) {
        for (int32_t v : row) out += format("%4d", fieldValue(v));
        out += "\r\n";
    }
    return out;
}

}  // namespace

namespace {

void parseKijun(const std::string& text, KijunTimeTable& into, Unread* unread)
{
    std::string data = text;
    for (char& c : data)
        if (c == '\0') c = '0';
    std::string course;
    std::vector<IBPP::Date> starts;
    bool inCourse = false;
    LineReader lines(data);
    std::string_view line;
    size_t lineNo = 0;
    const auto fail = [&](const std::string& why) {
        noteUnread(unread, lineNo);
        throw IdxFileError("QelKijun.dat: line " + std::to_string(lineNo) + why);
    };
    while (lines.next(line)) {
        ++lineNo;
        if (line.size() > kKijunLineLimit) fail(" is too long");
        const std::string_view l = stripCR(line);
        if (l.size() >= 3 && l[0] == '@' && allDigits(l.substr(1))) {
            course = std::string(l.substr(1, 2));
            std::string_view dates = l.substr(3);
            starts.clear();
            if (dates.substr(0, 8) == "00000000")
                dates.remove_prefix(8);  // no 1900 period
            else
                starts.emplace_back(1900, 1, 1);
            for (size_t pos = 0; pos < dates.size(); pos += 8) {
                IBPP::Date d;
                if (!groupDate(dates.substr(pos, 8), d)) fail(" has an invalid date");
                starts.push_back(d);
            }
            inCourse = true;
            continue;
        }
        const bool entry = l.size() >= 6 && (l[0] == '0' || l[0] == '1') && allDigits(l.substr(1, 4)) &&
                           (l[5] == '0' || l[5] == '1') && allDigits(l.substr(6));
        if (!entry) {
            if (!l.empty()) noteUnread(unread, lineNo);
            continue;
        }
        const std::string_view groups = l.substr(6);
        size_t i = 0;
        for (size_t pos = 0; pos < groups.size(); pos += 8, ++i) {
            const std::string_view g = groups.substr(pos, 8);
            if (g.size() < 4) fail(" is cut short");
            // Entries before any header, and groups beyond the periods, have no period.
            if (!inCourse || i >= starts.size()) {
                noteUnread(unread, lineNo);
                continue;
            }
            addKijunTimeEntry(into, starts[i], course, std::string(l.substr(0, 1)), std::string(l.substr(1, 4)),
                              std::string(l.substr(5, 1)), std::string(g.substr(0, 4)), std::string(g.substr(4)));
        }
    }
}

void parseBaba(const std::string& text, BabaIdxTable& into, Unread* unread)
{
    LineReader lines(upToNul(text));
    std::string_view line;
    for (size_t lineNo = 1; lines.next(line); ++lineNo) {
        const std::string_view l = stripCR(line);
        int32_t races[12];
        if (line.size() > kWideLineLimit || l.size() != 67 || !allDigits(l.substr(0, 10)) || l[10] != ' ' ||
            l[14] != ' ' || (l[18] != '0' && l[18] != '1') || !isNumberField(l.substr(11, 3)) ||
            !isNumberField(l.substr(15, 3)) || !parseFieldRow(l.substr(19), races, 12)) {
            if (!l.empty()) noteUnread(unread, lineNo);
            continue;
        }
        BabaIdxRecord r;
        r.key = std::string(l.substr(0, 10));
        r.siba = cNumber(l.substr(11, 3));
        r.dirt = cNumber(l.substr(15, 3));
        std::copy(races, races + 12, r.race.begin());
        putBabaIdxRecord(into, r);
    }
}

void parseKyori(const std::string& text, KyoriIdxTable& into, Unread* unread)
{
    LineReader lines(upToNul(text));
    std::string_view line;
    for (size_t lineNo = 1; lines.next(line); ++lineNo) {
        const std::string_view l = stripCR(line);
        if (line.size() > kShortLineLimit || (l.size() != 6 && l.size() != 7) || !allDigits(l)) {
            if (!l.empty()) noteUnread(unread, lineNo);
            continue;
        }
        into[cNumber(l.substr(0, 4))] = cNumber(l.substr(4));
    }
}

void parsePace(const std::string& text, StdPaceTable& into, Unread* unread)
{
    LineReader lines(upToNul(text));
    std::string_view line;
    for (size_t lineNo = 1; lines.next(line); ++lineNo) {
        const std::string_view l = stripCR(line);
        if (line.size() > kShortLineLimit || l.size() != 10 || !allDigits(l.substr(0, 4)) ||
            !isNumberField(l.substr(4, 3)) || !isNumberField(l.substr(7, 3))) {
            if (!l.empty()) noteUnread(unread, lineNo);
            continue;
        }
        const int32_t d = cNumber(l.substr(0, 4));
        into[d] = StdPaceRecord{d, cNumber(l.substr(4, 3)), cNumber(l.substr(7, 3))};
    }
}

}  // namespace

void parseQelKijunData(const std::string& text, KijunTimeTable& into) { parseKijun(text, into, nullptr); }
void parseQelBabaData(const std::string& text, BabaIdxTable& into) { parseBaba(text, into, nullptr); }

ClassIdxTable parseQelClassData(const std::string& text) { return parseFixedTable<12, 7>(text, "QelClass.dat", nullptr); }
LevelIdxTable parseQelLevelData(const std::string& text) { return parseFixedTable<8, 6>(text, "QelLevel.dat", nullptr); }
SlowPaceTable parseQelSlowData(const std::string& text) { return parseFixedTable<2, 7>(text, "QelSlow.dat", nullptr); }

void parseQelKyoriData(const std::string& text, KyoriIdxTable& into) { parseKyori(text, into, nullptr); }
void parseQelPaceData(const std::string& text, StdPaceTable& into) { parsePace(text, into, nullptr); }

// ---------------------------------------------------------------- whole files

namespace {

// What the reader of `file` looks at: QelKijun.dat reads NULs as "0", the others end at the first NUL.
std::string_view readerView(const std::string& file, const std::string& text)
{
    return file == "qelkijun.dat" ? std::string_view(text) : upToNul(text);
}

size_t lineCount(std::string_view text)
{
    size_t lines = 0;
    LineReader reader(text);
    for (std::string_view line; reader.next(line);) ++lines;
    return lines;
}

}  // namespace

std::string idxFileFault(std::string_view name, const std::string& text)
{
    const std::string file = idxtext::asciiLower(name);
    Unread unread;
    size_t rows = 0;
    bool threw = false;
    try {
        if (file == "qelkijun.dat") {
            KijunTimeTable t;
            parseKijun(text, t, &unread);
        } else if (file == "qelbaba.dat") {
            BabaIdxTable t;
            parseBaba(text, t, &unread);
        } else if (file == "qelclass.dat") {
            rows = 12;
            parseFixedTable<12, 7>(text, "QelClass.dat", &unread);
        } else if (file == "qellevel.dat") {
            rows = 8;
            parseFixedTable<8, 6>(text, "QelLevel.dat", &unread);
        } else if (file == "qelslow.dat") {
            rows = 2;
            parseFixedTable<2, 7>(text, "QelSlow.dat", &unread);
        } else if (file == "qelkyori.dat") {
            KyoriIdxTable t;
            parseKyori(text, t, &unread);
        } else if (file == "qelpace.dat") {
            StdPaceTable t;
            parsePace(text, t, &unread);
        } else {
            return "指数ファイルの名前ではありません";
        }
    } catch (const IdxFileError&) {
        threw = true;
    }
    const std::string_view read = readerView(file, text);
    const size_t lines = lineCount(read);
    // Every writer ends its last line; a file that stops inside a line was cut.
    const bool cut = !read.empty() && read.back() != '\n';
    if (unread.line != 0 && !(cut && unread.line == lines && lines > 1))
        return format("%zu行目を読み込めません", unread.line);
    if (cut) return format("%zu行目の途中で切れています", lines);
    if (unread.missingRows) return format("%zu行のうち%zu行しかありません", rows, lines);
    if (threw) return "読み込めません";
    return {};
}

namespace {

// Where the last entry of a file stands in its writer's order, as text that
// sorts the same way; empty for a file of fixed rows, one without entries,
// or one that does not read.
std::string lastPosition(const std::string& file, const std::string& text)
{
    try {
        if (file == "qelkijun.dat") {
            KijunTimeTable t;
            parseKijun(text, t, nullptr);
            // Courses ascending, then their entries by surface, distance and course kind.
            for (auto it = t.rbegin(); it != t.rend(); ++it) {
                int32_t last = -1;
                for (const KijunTimePeriod& p : it->second)
                    for (const KijunTimeRecord& r : p.records) last = std::max(last, kijunTimeSortKey(r));
                if (last >= 0) return it->first + format("%07d", last);
            }
            return {};
        }
        if (file == "qelbaba.dat") {
            BabaIdxTable t;
            parseBaba(text, t, nullptr);
            if (t.empty()) return {};
            // Latest day first: the earliest key last, its digits turned so that it sorts last.
            std::string key = t.front().key;
            for (char& c : key) c = static_cast<char>('9' - (c - '0'));
            return key;
        }
        if (file == "qelkyori.dat") {
            KyoriIdxTable t;
            parseKyori(text, t, nullptr);
            return t.empty() ? std::string() : format("%04d", t.rbegin()->first);
        }
        if (file == "qelpace.dat") {
            StdPaceTable t;
            parsePace(text, t, nullptr);
            return t.empty() ? std::string() : format("%04d", t.rbegin()->first);
        }
    } catch (const IdxFileError&) {
    }
    return {};
}

}  // namespace

std::string idxFileEndsEarly(std::string_view name, const std::string& text, const std::string& current)
{
    const std::string file = idxtext::asciiLower(name);
    const std::string last = lastPosition(file, text), currentLast = lastPosition(file, current);
    if (currentLast.empty() || last >= currentLast) return {};
    const size_t lines = lineCount(readerView(file, text));
    if (lines == 0) return "中身がありません(今のファイルには行があります)";
    return format("%zu行目で切れているようです(今のファイルには続きがあります)", lines);
}

// ---------------------------------------------------------------- file texts

namespace {

bool writableDate(const IBPP::Date& d)
{
    if (d.IsCleared()) return false;
    const int y = d.Year();
    return y >= 1 && y <= 9999;
}

bool writableRecord(const KijunTimeRecord& r)
{
    return (r.surface == 0 || r.surface == 1) && (r.course == 0 || r.course == 1) && r.distance >= 0 &&
           r.distance <= 9999;
}

std::string dateDigits(const IBPP::Date& d) { return format("%04d%02d%02d", d.Year(), d.Month(), d.Day()); }

// Minutes (one digit), seconds and tenths (three), last three furlongs (four);
// a value the group cannot hold is written as 0, no value.
std::string timeGroup(const KijunTimeRecord& r)
{
    const int32_t t = r.time >= 0 && r.time < 6000 ? r.time : 0;
    const int32_t l = r.last3f >= 0 && r.last3f <= 9999 ? r.last3f : 0;
    return format("%01d%03d%04d", t / 600, t % 600, l);
}

}  // namespace

std::string formatQelKijunData(const KijunTimeTable& table)
{
    std::string out;
    for (const auto& [place, allPeriods] : table) {
        if (place.size() != 2 || !allDigits(place)) continue;
        std::vector<const KijunTimePeriod*> periods;
        bool anyRecord = false;
        for (const KijunTimePeriod& p : allPeriods) {
            if (!writableDate(p.start)) continue;
            periods.push_back(&p);
            for (const KijunTimeRecord& r : p.records) anyRecord = anyRecord || writableRecord(r);
        }
        // A course without records reads back as no course at all.
        if (!anyRecord) continue;

        // The reader gives every course a 1900-01-01 period first; a course
        // that starts otherwise says so with an all-zero first group.
        const bool implicit1900 = periods.front()->start == IBPP::Date(1900, 1, 1);
        std::string header = "@" + place;
        if (!implicit1900) header += "00000000";
        std::map<std::string, std::string> lines;
        for (size_t i = 0; i < periods.size(); ++i) {
            if (i > 0 || !implicit1900) header += dateDigits(periods[i]->start);
            for (const KijunTimeRecord& r : periods[i]->records) {
                if (!writableRecord(r)) continue;
                const std::string key = format("%d%04d%d", r.surface, r.distance, r.course);
                auto [it, added] = lines.try_emplace(key, key);
                if (added)
                    for (size_t j = 0; j < i; ++j) it->second += "00000000";
                if (it->second.size() == 6 + 8 * i) it->second += timeGroup(r);
            }
            for (auto& [key, line] : lines)
                while (line.size() < 6 + 8 * (i + 1)) line += "00000000";
        }
        out += header + "\r\n";
        for (const auto& [key, line] : lines) out += line + "\r\n";
    }
    return out;
}

std::string formatQelBabaData(const BabaIdxTable& table)
{
    std::string out;
    for (auto it = table.rbegin(); it != table.rend(); ++it) {
        const BabaIdxRecord& r = *it;
        if (r.key.size() != 10 || !allDigits(r.key)) continue;
        const int32_t siba = fieldValue(r.siba), dirt = fieldValue(r.dirt);
        out += format("%s%4d%4d%d", r.key.c_str(), siba, dirt, siba == kBlankIdxCell || dirt == kBlankIdxCell ? 1 : 0);
        for (int32_t v : r.race) out += format("%4d", fieldValue(v));
        out += "\r\n";
    }
    return out;
}

std::string formatQelClassData(const ClassIdxTable& table) { return formatFixedTable(table); }
std::string formatQelLevelData(const LevelIdxTable& table) { return formatFixedTable(table); }
std::string formatQelSlowData(const SlowPaceTable& table) { return formatFixedTable(table); }

std::string formatQelKyoriData(const KyoriIdxTable& table)
{
    std::string out;
    for (const auto& [distance, k] : table) {
        if (distance < 0 || distance > 9999) continue;
        // k = 100 (an index of 10.0) needs a third digit; the reader takes both.
        if (k >= 0 && k <= 99)
            out += format("%04d%02d\r\n", distance, k);
        else if (k >= 100 && k <= 999)
            out += format("%04d%03d\r\n", distance, k);
        else
            out += format("%04d00\r\n", distance);
    }
    return out;
}

std::string formatQelPaceData(const StdPaceTable& table)
{
    std::string out;
    for (const auto& [distance, r] : table) {
        if (distance < 0 || distance > 9999) continue;
        out += format("%04d%3d%3d\r\n", distance, fieldValue(r.siba), fieldValue(r.dirt));
    }
    return out;
}

// ---------------------------------------------------------------- writers

namespace {
std::string datPath(const char* name) { return (fs::path(getDatFolder()) / name).string(); }
}  // namespace

bool writeQelKijunFile() { return writeFileReplacing(datPath("QelKijun.dat"), formatQelKijunData(*currentIdxTables().kijun)); }
bool writeQelBabaFile() { return writeFileReplacing(datPath("QelBaba.dat"), formatQelBabaData(*currentIdxTables().baba)); }
bool writeQelClassFile() { return writeFileReplacing(datPath("QelClass.dat"), formatQelClassData(*currentIdxTables().classIdx)); }
bool writeQelLevelFile() { return writeFileReplacing(datPath("QelLevel.dat"), formatQelLevelData(*currentIdxTables().level)); }
bool writeQelKyoriFile() { return writeFileReplacing(datPath("QelKyori.dat"), formatQelKyoriData(*currentIdxTables().kyori)); }
bool writeQelPaceFile() { return writeFileReplacing(datPath("QelPace.dat"), formatQelPaceData(*currentIdxTables().stdPace)); }
bool writeQelSlowFile() { return writeFileReplacing(datPath("QelSlow.dat"), formatQelSlowData(*currentIdxTables().slowPace)); }

// ---------------------------------------------------------------- start-up load

bool loadSpeedIdxFiles()
{
    struct File {
        const char* name;
        const char* openFailure;
        const char* readFailure;
        std::function<void(const std::string&, IdxTables&)> parse;
    };
    const File files[] = {
        {"QelKijun.dat", "基準タイムファイルのオープンに失敗しました。", "基準タイムファイルの読み込みに失敗しました。",
         [](const std::string& t, IdxTables& x) {
             KijunTimeTable k;
             parseQelKijunData(t, k);
             x.kijun = std::make_shared<const KijunTimeTable>(std::move(k));
         }},
        {"QelBaba.dat", "馬場指数ファイルのオープンに失敗しました。", "馬場指数ファイルの読み込みに失敗しました。",
         [](const std::string& t, IdxTables& x) {
             BabaIdxTable b;
             parseQelBabaData(t, b);
             x.baba = std::make_shared<const BabaIdxTable>(std::move(b));
         }},
        {"QelClass.dat", "クラス指数ファイルのオープンに失敗しました。", "クラス指数ファイルの読み込みに失敗しました。",
         [](const std::string& t, IdxTables& x) { x.classIdx = std::make_shared<const ClassIdxTable>(parseQelClassData(t)); }},
        {"QelLevel.dat", "レベル指数ファイルのオープンに失敗しました。", "レベル指数ファイルの読み込みに失敗しました。",
         [](const std::string& t, IdxTables& x) { x.level = std::make_shared<const LevelIdxTable>(parseQelLevelData(t)); }},
        {"QelSlow.dat", "スローペースチェック定義ファイルのオープンに失敗しました。",
         "スローペースチェック定義ファイルの読み込みに失敗しました。",
         [](const std::string& t, IdxTables& x) { x.slowPace = std::make_shared<const SlowPaceTable>(parseQelSlowData(t)); }},
        {"QelKyori.dat", "距離指数ファイルのオープンに失敗しました。", "距離指数ファイルの読み込みに失敗しました。",
         [](const std::string& t, IdxTables& x) {
             KyoriIdxTable k;
             parseQelKyoriData(t, k);
             x.kyori = std::make_shared<const KyoriIdxTable>(std::move(k));
         }},
        {"QelPace.dat", "ペース指数ファイルのオープンに失敗しました。", "ペース指数ファイルの読み込みに失敗しました。",
         [](const std::string& t, IdxTables& x) {
             StdPaceTable p;
             parseQelPaceData(t, p);
             x.stdPace = std::make_shared<const StdPaceTable>(std::move(p));
         }},
    };

    const std::string dat = getDatFolder();
    IdxTables tables = currentIdxTables();
    wxString failures;
    for (const File& f : files) {
        std::string text;
        const char* failure = nullptr;
        const std::string path = (fs::path(dat) / f.name).string();
        if (!readWholeFile(path, text)) {
            failure = f.openFailure;
        } else {
            try {
                IdxTables next = tables;
                f.parse(text, next);
                tables = next;
            } catch (const std::exception&) {
                failure = f.readFailure;
            }
        }
        if (failure) {
            if (!failures.empty()) failures += wxS("\n");
            failures += wxString::FromUTF8(failure) + wxS(" (") + wxString::FromUTF8(path) + wxS(")");
        }
    }
    replaceIdxTables(tables);
    if (failures.empty()) return true;
    showMessage(failures);
    return false;
}
