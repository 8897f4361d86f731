/*
 * Imports the standard-time and track-index input files placed in the DAT folder: KT*.zip
 * archives, KM*.kjn files and BB*.bab files. Name tests and listings find the inputs, and the
 * parsers add each input's records to copies of the tables. Each command merges one input at a
 * time into a working copy, so an input that fails adds nothing. It then stages the resulting
 * table files in one IdxFileBatch and commits them together. Only after a commit are the in-memory
 * tables replaced and the inputs that were read moved into DAT/BACKUP; inputs that failed stay in
 * DAT and are named in the closing message.
 */
#include "idx_input.h"

#include "idx_files.h"
#include "idx_text.h"
#include "message_service.h"
#include "text_convert.h"
#include "zip_archive.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <tuple>

#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using idxtext::allDigits;
using idxtext::asciiLower;
using idxtext::cNumber;
using idxtext::isNumberField;
using idxtext::LineReader;
using idxtext::stripCR;

namespace {

// Size cap for an input file or a zip entry, the same value as kWholeFileLimit.
constexpr uint64_t kMaxInputBytes = 30000000;
// A KM line longer than this, counted before its CRs are stripped, makes the whole file
// unreadable.
constexpr size_t kKmLineLimit = 1023;
// A BAB line longer than this, CRs included, is skipped rather than failing the file.
constexpr size_t kBabLineLimit = 99;

// ASCII letters, digits and underscore only: the \w of the name patterns.
bool isWordChar(char c) { return idxtext::isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

// Requires room for both ends so that they never overlap: "bb.bab" passes with an empty middle,
// "bab" fails. Callers pass a lowercased name and lowercase ends.
bool startsEnds(const std::string& lower, std::string_view head, std::string_view tail)
{
    return lower.size() >= head.size() + tail.size() && lower.compare(0, head.size(), head) == 0 &&
           lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0;
}

// ^BB[\w-]*\.bab$, any case.
bool isBabName(const std::string& name)
{
    const std::string l = asciiLower(name);
    // The middle may be empty, so "BB.bab" matches.
    if (!startsEnds(l, "bb", ".bab")) return false;
    return std::all_of(l.begin() + 2, l.end() - 4, [](char c) { return isWordChar(c) || c == '-'; });
}

// ^KM\d{2}-\d{1,2}\w?\.kjn$, any case.
bool isKmEntryName(const std::string& name)
{
    const std::string l = asciiLower(name);
    if (!startsEnds(l, "km", ".kjn")) return false;
    // The name without "km" and ".kjn"; startsEnds has ensured at least six characters. For
    // "KM05-12a.kjn" the middle is "05-12a": two digits, '-', the digits "12", then the rest "a".
    const std::string mid = l.substr(2, l.size() - 6);
    if (mid.size() < 4 || !idxtext::isDigit(mid[0]) || !idxtext::isDigit(mid[1]) || mid[2] != '-') return false;
    std::string_view rest = std::string_view(mid).substr(3);
    size_t digits = 0;
    while (digits < rest.size() && digits < 2 && idxtext::isDigit(rest[digits])) ++digits;
    // At least one digit must follow the dash.
    if (digits == 0) return false;
    rest.remove_prefix(digits);
    // The digit count stops at two, so in "05-123" the third digit is left as the one word
    // character and the name matches.
    return rest.empty() || (rest.size() == 1 && isWordChar(rest[0]));
}

// The file kind of a wildcard like KT*.zip, any case.
bool matchesWildcard(const std::string& name, std::string_view head, std::string_view tail)
{
    // Only the start and end are tested, so this accepts names that isBabName and isKmEntryName
    // reject.
    return startsEnds(asciiLower(name), head, tail);
}

// Names of the regular files in DAT that `wanted` accepts, in byte order. A folder that cannot be
// opened gives an empty list, and an error while iterating ends the listing with what was gathered
// so far. Entries whose type cannot be read are passed over.
std::vector<std::string> listDat(const std::function<bool(const std::string&)>& wanted)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(getDatFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        if (!it->is_regular_file(ec2)) continue;
        const std::string name = it->path().filename().string();
        if (wanted(name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string datPath(const std::string& name) { return (fs::path(getDatFolder()) / name).string(); }

// Moves an input into DAT/BACKUP, replacing a backup of the same name (in any case).
bool moveToBackup(const std::string& name)
{
    // Backups whose names differ from `name` only in case are removed first, so that only one
    // backup remains per case-insensitive name. A backup with exactly the same name is replaced by
    // the rename itself. Removal errors are ignored, and only a failed rename returns false.
    const fs::path backup = getDatBackupFolder();
    std::error_code ec;
    const std::string lower = asciiLower(name);
    for (fs::directory_iterator it(backup, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string other = it->path().filename().string();
        if (other != name && asciiLower(other) == lower) {
            std::error_code ec2;
            fs::remove(it->path(), ec2);
        }
    }
    fs::rename(datPath(name), backup / name, ec);
    return !ec;
}

// An input that could not be read, with the reason shown to the user.
struct Failure {
    std::string name;
    wxString reason;
};

// The closing message: the head, the inputs that stay, the ones that did not move.
wxString closingMessage(const wxString& head, const std::vector<Failure>& failed, const std::vector<std::string>& notMoved)
{
    wxString text = head;
    if (!failed.empty()) {
        text += u8("\n\n次のファイルは読み込めなかったため、DATフォルダに残しています。");
        for (const Failure& f : failed) text += wxS("\n") + u8(f.name) + wxS(": ") + f.reason;
    }
    if (!notMoved.empty()) {
        text += u8("\n\n次のファイルはBACKUPフォルダへ移動できませんでした。");
        for (const std::string& n : notMoved) text += wxS("\n") + u8(n);
    }
    return text;
}

// kijun and baba always come from `in`. Each of the other five tables replaces base's only when
// the input set it; otherwise base's is kept.
IdxTables tablesWith(const IdxInputTables& in, IdxTables base)
{
    base.kijun = std::make_shared<const KijunTimeTable>(in.kijun);
    base.baba = std::make_shared<const BabaIdxTable>(in.baba);
    if (in.classIdx) base.classIdx = std::make_shared<const ClassIdxTable>(*in.classIdx);
    if (in.level) base.level = std::make_shared<const LevelIdxTable>(*in.level);
    if (in.slowPace) base.slowPace = std::make_shared<const SlowPaceTable>(*in.slowPace);
    if (in.kyori) base.kyori = std::make_shared<const KyoriIdxTable>(*in.kyori);
    if (in.stdPace) base.stdPace = std::make_shared<const StdPaceTable>(*in.stdPace);
    return base;
}

// The stamp that orders "created later": birth time where the file system
// keeps it, else modification time.
std::pair<int64_t, uint32_t> creationStamp(const std::string& path)
{
    // When statx fails the stamp is {0, 0}, which sorts before every real stamp.
    struct statx st {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &st) != 0) return {0, 0};
    if (st.stx_mask & STATX_BTIME) return {st.stx_btime.tv_sec, st.stx_btime.tv_nsec};
    return {st.stx_mtime.tv_sec, st.stx_mtime.tv_nsec};
}

const char* kKmReadFailure = "基準タイムファイルの読み込みに失敗しました。";
const char* kBabReadFailure = "馬場指数ファイルの読み込みに失敗しました。";
const char* kOpenFailure = "ファイルを開けませんでした。";

}  // namespace

// ---------------------------------------------------------------- listings

void EnumerateKijunTimeInputFiles(std::vector<std::string>& zipNames, std::vector<std::string>& kjnNames,
                                  std::vector<std::string>& babNames)
{
    // Each list is sorted by name. Only the start and end of each name are tested.
    zipNames = listDat([](const std::string& n) { return matchesWildcard(n, "kt", ".zip"); });
    kjnNames = listDat([](const std::string& n) { return matchesWildcard(n, "km", ".kjn"); });
    babNames = listDat([](const std::string& n) { return matchesWildcard(n, "bb", ".bab"); });
}

std::vector<std::string> enumerateBabaIdxInputFiles()
{
    // The files are ordered by creation stamp and then by name, so equal stamps, such as two {0,
    // 0} results from failed stat calls, fall back to name order. The order matters because later
    // files replace the days of earlier ones.
    std::vector<std::string> names = listDat(isBabName);
    std::vector<std::tuple<std::pair<int64_t, uint32_t>, std::string>> keyed;
    for (const std::string& n : names) keyed.emplace_back(creationStamp(datPath(n)), n);
    std::sort(keyed.begin(), keyed.end());
    names.clear();
    for (auto& [stamp, n] : keyed) names.push_back(n);
    return names;
}

// ---------------------------------------------------------------- parsers

bool readKTInputFile(const std::string& text, KijunTimeTable& into)
{
    // The lines are a period start "#" plus nine digits, a course "@nn", or a 14-digit entry. Any
    // other line, an empty one included, fails the whole file. A text with no lines returns true
    // and adds nothing.
    IBPP::Date start;
    std::string course;
    bool haveDate = false, haveCourse = false;
    LineReader lines(text);
    std::string_view line;
    while (lines.next(line)) {
        if (line.size() > kKmLineLimit) return false;
        const std::string_view l = stripCR(line);
        // Only digits 1 to 6 are read, as yymmdd; the last three digits are not used. yy below 80
        // falls in the 2000s, so "#190501xxx" starts 2019-05-01 and "#850101xxx" starts
        // 1985-01-01.
        if (l.size() == 10 && l[0] == '#' && allDigits(l.substr(1))) {
            const int yy = cNumber(l.substr(1, 2)), mm = cNumber(l.substr(3, 2)), dd = cNumber(l.substr(5, 2));
            const int year = yy < 80 ? 2000 + yy : 1900 + yy;
            if (!IBPP::Date::IsValid(year, mm, dd)) return false;
            start = IBPP::Date(year, mm, dd);
            haveDate = true;
        } else if (line.size() == 4 && line[0] == '@' && allDigits(line.substr(1, 2)) && line[3] == '\r') {
            course = std::string(line.substr(1, 2));
            haveCourse = true;
        } else if (l.size() == 14 && allDigits(l)) {
            // An entry needs its period and course; the kinds are 0 or 1 in every table file.
            if (!haveDate || !haveCourse) return false;
            // The entry splits as 1+4+1+4+4 digits: position 0 and position 5 must each be 0 or 1.
            // A later date or course line changes the period or course for the entries that follow
            // it.
            if ((l[0] != '0' && l[0] != '1') || (l[5] != '0' && l[5] != '1')) return false;
            addKijunTimeEntry(into, start, course, std::string(l.substr(0, 1)), std::string(l.substr(1, 4)),
                              std::string(l.substr(5, 1)), std::string(l.substr(6, 4)), std::string(l.substr(10, 4)));
        } else {
            return false;
        }
    }
    return true;
}

bool parseBabaIdxInputFile(const std::string& text, BabaIdxTable& into)
{
    // The text ends at the first NUL. Lines that do not match are skipped, and the file counts as
    // read when at least one record came out of it.
    const size_t nul = text.find('\0');
    LineReader lines(nul == std::string::npos ? std::string_view(text) : std::string_view(text).substr(0, nul));
    std::string_view line;
    int records = 0;
    while (lines.next(line)) {
        if (line.size() > kBabLineLimit) continue;
        const std::string_view l = stripCR(line);
        // After its CRs are stripped, a line must be 65 characters whose first eight are digits,
        // read as a yymmdd date and then two further digits.
        if (l.size() != 65 || !allDigits(l.substr(0, 8))) continue;
        // The rest is a QelBaba.dat line after its key.
        std::string full = (cNumber(l.substr(0, 2)) < 80 ? "20" : "19") + std::string(l);
        BabaIdxTable one;
        parseQelBabaData(full, one);
        if (one.size() != 1) continue;
        // A record for a key that already exists overwrites it, so later lines and files win.
        putBabaIdxRecord(into, one.front());
        ++records;
    }
    return records > 0;
}

// Only kijun and baba are copied. The other five stay unset, so tablesWith keeps the published
// tables unless an archive supplies one.
IdxInputTables inputTablesFrom(const IdxTables& tables)
{
    IdxInputTables in;
    in.kijun = *tables.kijun;
    in.baba = *tables.baba;
    return in;
}

// Entries are handled in archive order. The first entry that fails stops the walk and fails the
// whole archive, and the caller then discards the partly merged tables. Folders and unrecognised
// names are passed over.
bool mergeKijunTimeInputs(const std::string& zipName, IdxInputTables& into, wxString& reason)
{
    const IdxTables current = currentIdxTables();
    int used = 0;
    try {
        ZipReader zip(datPath(zipName));
        bool ok = true;
        zip.forEach([&](const ZipReader::Entry& e) {
            const std::string lower = asciiLower(e.name);
            enum { None, Km, Bab, Kyori, Slow, Class, Level, Pace } kind = None;
            if (isKmEntryName(e.name))
                kind = Km;
            else if (isBabName(e.name))
                kind = Bab;
            else if (lower == "qelkyori.dat")
                kind = Kyori;
            else if (lower == "qelslow.dat")
                kind = Slow;
            else if (lower == "qelclass.dat")
                kind = Class;
            else if (lower == "qellevel.dat")
                kind = Level;
            else if (lower == "qelpace.dat")
                kind = Pace;
            if (kind == None) return true;  // folders, "..", other files: not ours to write

            const wxString entry = u8(e.name);
            // The size declared in the archive is checked before reading, and the read itself is
            // also capped.
            if (e.size > kMaxInputBytes) {
                reason = entry + u8(" が大きすぎます（30,000,000バイトまで）。");
                ok = false;
                return false;
            }
            const std::string content = zip.readCurrent(kMaxInputBytes);
            const char* failure = nullptr;
            try {
                switch (kind) {
                case Km:
                    if (!readKTInputFile(content, into.kijun)) failure = kKmReadFailure;
                    break;
                case Bab:
                    if (!parseBabaIdxInputFile(content, into.baba)) failure = kBabReadFailure;
                    break;
                case Kyori:
                    // The first distance-index entry seeds the table from the published one, so
                    // that the entry's lines overwrite or add to it. Later entries, and later
                    // inputs through mergeOne's copy, keep adding to that same table; the same
                    // holds for the pace standard below.
                    if (!into.kyori) into.kyori = *current.kyori;
                    parseQelKyoriData(content, *into.kyori);
                    break;
                case Pace:
                    if (!into.stdPace) into.stdPace = *current.stdPace;
                    parseQelPaceData(content, *into.stdPace);
                    break;
                // The slow-pace, class and level files each replace their table whole, so the last
                // such entry wins.
                case Slow: into.slowPace = parseQelSlowData(content); break;
                case Class: into.classIdx = parseQelClassData(content); break;
                case Level: into.level = parseQelLevelData(content); break;
                case None: break;
                }
            } catch (const IdxFileError&) {
                // Kinds without their own message here, the distance and pace files among them,
                // get the general index-file message.
                failure = kind == Slow    ? "スローペースチェック定義ファイルの読み込みに失敗しました。"
                          : kind == Class ? "クラス指数ファイルの読み込みに失敗しました。"
                          : kind == Level ? "レベル指数ファイルの読み込みに失敗しました。"
                                          : "指数ファイルの読み込みに失敗しました。";
            }
            if (failure) {
                reason = entry + wxS(": ") + u8(failure);
                ok = false;
                return false;
            }
            // Only recognised entries that read are counted; an archive with none fails below.
            ++used;
            return true;
        });
        if (!ok) return false;
    } catch (const ZipError& e) {
        // The message distinguishes failure to open the archive from failure to read an entry
        // inside it.
        reason = e.stage() == ZipError::Archive ? u8("Zipファイルを開けないか、壊れています。")
                                                : u8("Zipファイルの中のファイルを読めませんでした。");
        return false;
    }
    if (used == 0) {
        reason = u8("読み込める基準タイム・馬場指数のファイルが入っていませんでした。");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- the commands

namespace {

// The not-found message with the paths looked for: the input files of a
// command are not the table files (QelKijun.dat, QelBaba.dat) beside them.
wxString notFoundMessage(const char* head, std::initializer_list<const char*> patterns)
{
    // Each pattern is shown as a full path in DAT.
    wxString text = u8(head) + u8("\n\n探したファイル:");
    for (const char* pattern : patterns) text += wxS("\n") + u8(datPath(pattern));
    return text;
}

}  // namespace

bool ReadBabaIdxInputFiles()
{
    const std::vector<std::string> files = enumerateBabaIdxInputFiles();
    if (files.empty()) {
        showMessage(notFoundMessage("馬場指数ファイルが見つかりませんでした", {"BB*.bab"}));
        return false;
    }
    // The count is asked before anything is read; "no" changes nothing.
    if (!askYesNo(wxString::Format(u8("%d個の馬場指数ファイルが見つかりました。読み込みを実行しますか？"),
                                   static_cast<int>(files.size()))))
        return false;

    // The merge starts from the published track-index table.
    BabaIdxTable baba = *currentIdxTables().baba;
    std::vector<std::string> read;
    std::vector<Failure> failed;
    for (const std::string& name : files) {
        std::string text;
        if (!readWholeFile(datPath(name), text, kMaxInputBytes)) {
            failed.push_back({name, u8("馬場指数ファイルに読み込みに失敗しました。")});
            continue;
        }
        // Later files replace the days of earlier ones.
        BabaIdxTable merged = baba;
        // Parsing into a copy means that a file which fails after some records leaves `baba`
        // unchanged.
        if (!parseBabaIdxInputFile(text, merged)) {
            failed.push_back({name, u8(kBabReadFailure)});
            continue;
        }
        baba = std::move(merged);
        read.push_back(name);
    }
    // When no file read, nothing is written and the table stays as it was.
    if (read.empty()) {
        showMessage(closingMessage(u8(kBabReadFailure), failed, {}));
        return false;
    }
    IdxFileBatch batch;
    // The file is committed first, then the table is published, then the inputs are moved. A
    // failed write therefore leaves the in-memory table and every input as they were.
    if (!batch.stage(datPath("QelBaba.dat"), formatQelBabaData(baba)) || !batch.commit()) {
        showMessage(u8("馬場指数ファイルの書き出しに失敗しました。"));
        return false;
    }
    replaceBabaIdxTable(std::move(baba));

    std::vector<std::string> notMoved;
    for (const std::string& name : read)
        if (!moveToBackup(name)) notMoved.push_back(name);
    showMessage(closingMessage(u8("馬場指数ファイルの読み込みを完了しました。"), failed, notMoved));
    return true;
}

bool importKijunTimeInputFiles()
{
    std::vector<std::string> zips, kjns, babs;
    EnumerateKijunTimeInputFiles(zips, kjns, babs);
    // At least one archive or KM file is needed; BB files alone do not start this command.
    if (zips.empty() && kjns.empty()) {
        showMessage(notFoundMessage("基準タイムファイルが見つかりませんでした。", {"KT*.zip", "KM*.kjn"}));
        return false;
    }
    wxString question;
    if (!zips.empty()) question += wxString::Format(u8("基準タイムファイル(Zip) %d個"), static_cast<int>(zips.size()));
    if (!kjns.empty()) {
        if (!question.empty()) question += u8("、");
        question += wxString::Format(u8("基準タイムファイル %d個"), static_cast<int>(kjns.size()));
    }
    if (!babs.empty()) {
        if (!question.empty()) question += u8("、");
        question += wxString::Format(u8("馬場指数ファイル %d個"), static_cast<int>(babs.size()));
    }
    question += u8("の読み込みを実行します。よろしいですか？");
    if (!askYesNo(question)) return false;

    // The published tables are read once, as the base for the working copy.
    const IdxTables current = currentIdxTables();
    IdxInputTables work = inputTablesFrom(current);
    std::vector<std::string> read;
    std::vector<Failure> failed;
    // Each input goes in whole or not at all.
    auto mergeOne = [&](const std::string& name, const std::function<bool(IdxInputTables&, wxString&)>& merge) {
        // Each input is merged into a copy of the work, which replaces the work only when the
        // input succeeds.
        IdxInputTables next = work;
        wxString reason;
        if (!merge(next, reason)) {
            failed.push_back({name, reason});
            return;
        }
        work = std::move(next);
        read.push_back(name);
    };
    // Archives come first, then KM files, then BB files, each group in name order; later inputs
    // overwrite the entries of earlier ones.
    for (const std::string& name : zips)
        mergeOne(name, [&](IdxInputTables& t, wxString& reason) { return mergeKijunTimeInputs(name, t, reason); });
    for (const std::string& name : kjns)
        mergeOne(name, [&](IdxInputTables& t, wxString& reason) {
            std::string text;
            if (!readWholeFile(datPath(name), text, kMaxInputBytes)) {
                reason = u8(kOpenFailure);
                return false;
            }
            if (!readKTInputFile(text, t.kijun)) {
                reason = u8(kKmReadFailure);
                return false;
            }
            return true;
        });
    for (const std::string& name : babs)
        mergeOne(name, [&](IdxInputTables& t, wxString& reason) {
            std::string text;
            if (!readWholeFile(datPath(name), text, kMaxInputBytes)) {
                reason = u8(kOpenFailure);
                return false;
            }
            if (!parseBabaIdxInputFile(text, t.baba)) {
                reason = u8(kBabReadFailure);
                return false;
            }
            return true;
        });
    if (read.empty()) {
        showMessage(closingMessage(u8(kKmReadFailure), failed, {}));
        return false;
    }

    IdxFileBatch batch;
    // QelKijun.dat and QelBaba.dat are always staged; each of the other five files only when an
    // archive supplied its table. Staging stops at the first failure, and the batch removes
    // whatever it did not commit.
    bool staged = batch.stage(datPath("QelKijun.dat"), formatQelKijunData(work.kijun)) &&
                  batch.stage(datPath("QelBaba.dat"), formatQelBabaData(work.baba));
    if (staged && work.classIdx) staged = batch.stage(datPath("QelClass.dat"), formatQelClassData(*work.classIdx));
    if (staged && work.level) staged = batch.stage(datPath("QelLevel.dat"), formatQelLevelData(*work.level));
    if (staged && work.slowPace) staged = batch.stage(datPath("QelSlow.dat"), formatQelSlowData(*work.slowPace));
    if (staged && work.kyori) staged = batch.stage(datPath("QelKyori.dat"), formatQelKyoriData(*work.kyori));
    if (staged && work.stdPace) staged = batch.stage(datPath("QelPace.dat"), formatQelPaceData(*work.stdPace));
    if (!staged || !batch.commit()) {
        showMessage(u8("基準タイムファイルの書き出しに失敗しました。\n読み込むファイルはDATフォルダに残しています。"));
        return false;
    }
    // For tables that no input supplied, the base is the set published at this moment.
    replaceIdxTables(tablesWith(work, currentIdxTables()));

    std::vector<std::string> notMoved;
    // Only inputs that were read are moved; failed ones stay in DAT and are listed.
    for (const std::string& name : read)
        if (!moveToBackup(name)) notMoved.push_back(name);
    showMessage(closingMessage(u8("基準タイムファイルの読み込みが完了しました"), failed, notMoved));
    return true;
}
