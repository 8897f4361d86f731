/*
 * Migrates user data from a predecessor installation folder into this program's databases and its
 * DAT and VXDATA folders. Most steps parse one file's lines with LineCursor, write rows with
 * UPDATE OR INSERT, fill a report text and return whether everything was taken; migrateUserData
 * runs them in a fixed order and joins their reports under labels. migrateSpeedIdxFiles reads and
 * checks every index file before replacing any, keeps the files it replaces in a timestamped
 * folder under DAT, and gathers the outcome in a SpeedIdxTakeover whose message builds the text
 * shown to the user. migrateVuxArchives copies archives whose names match a fixed form.
 */
#include "migration_model.h"

#include "app_clock.h"
#include "ascii_case.h"
#include "case_path.h"
#include "cp932_decode.h"
#include "dbaccess.h"
#include "file_fault.h"
#include "folders.h"
#include "idx_files.h"
#include "ini_profile.h"
#include "migration_reader_model.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using namespace migration;

namespace {

// Takes up to three ints, and a pattern with fewer %d uses only the first ones; the text is cut at
// 511 bytes.
std::string format(const char* pattern, int a, int b = 0, int c = 0)
{
    char text[512];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

// The last level of a path compared without regard to case: "MR_*.DAT" and
// "vx3_*.lzh" as Windows lists them.
bool hasPrefixAndSuffix(const std::string& name, std::string_view prefix, std::string_view suffix)
{
    // The length check comes first, so prefix and suffix can never overlap; a name that is just
    // the prefix followed by the suffix still matches.
    return name.size() >= prefix.size() + suffix.size()
           && equalsIgnoringAsciiCase(std::string_view(name).substr(0, prefix.size()), prefix)
           && equalsIgnoringAsciiCase(std::string_view(name).substr(name.size() - suffix.size()), suffix);
}

// The names in `folder` of the form prefix*suffix, sorted.
std::vector<std::string> listNames(const fs::path& folder, std::string_view prefix, std::string_view suffix)
{
    std::vector<std::string> names;
    std::error_code ec;
    // An error opening or stepping through the folder ends the listing quietly with the names
    // found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (hasPrefixAndSuffix(name, prefix, suffix)) names.push_back(name);
    }
    // Sorted by bytes, so files are processed in a stable order.
    std::sort(names.begin(), names.end());
    return names;
}

bool allDigits(std::string_view s)
{
    // True for an empty view; callers check the length first.
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal integer of 32 bits with an optional minus sign; false beyond.
bool toInt(const std::wstring& sign, const std::wstring& digits, int& value)
{
    // Expects ASCII digits only; the loop stops as soon as the value passes INT_MAX + 1, so the
    // long long cannot overflow however many digits come.
    long long v = 0;
    for (wchar_t c : digits) {
        v = v * 10 + (c - L'0');
        if (v > static_cast<long long>(INT_MAX) + 1) return false;
    }
    // INT_MAX + 1 is accepted only with a minus: "-2147483648" gives INT_MIN, while the same
    // digits without the sign are refused.
    if (sign.empty() && v > INT_MAX) return false;
    value = static_cast<int>(sign.empty() ? v : -v);
    return true;
}

// An optional "-" then digits (at least `minDigits`).
bool signedNumber(LineCursor& c, size_t minDigits, int& value)
{
    std::wstring sign, digits;
    if (c.literal(L'-')) {
        sign = L"-";
        // After a minus at least one digit is required, even where minDigits is 0.
        minDigits = 1;
    }
    if (!c.digitsUpTo(minDigits, SIZE_MAX, &digits)) return false;
    value = 0;
    // When no digits are allowed and none came, the value is 0.
    return digits.empty() || toInt(sign, digits, value);
}

// Maps tryWrite's success to Taken and its failure to Failed, for Counts and runLineStep.
Outcome written(const std::function<void()>& write) { return tryWrite(write) ? Outcome::Taken : Outcome::Failed; }

// A note on a report's last line, before its line end.
void addNote(std::string& report, const std::string& note) { report.insert(report.size() - 1, note); }

// ------------------------------------------------------------ check lists

constexpr int kDefaultListColour = 12583104;  // 0xc000c0
// The buffer size passed to IniProfile::getString for a list name.
constexpr size_t kListNameBuffer = 350;
// The line buffer runLineStep uses for the check-horse and check-race line files.
constexpr size_t kListLineBuffer = 50;

// One kind of check list: its ini file, the sections and %d key patterns of names and colours, how
// many lists there are, how a list index maps to its database id, the upsert of its master row,
// and its two report texts.
struct CheckLists {
    const char* file;
    const char* nameSection;
    const char* nameKey;
    const char* colourSection;
    const char* colourKey;
    int lists;
    // Maps the index n of the ini key to the database id, the same id the line files' list numbers
    // map to.
    int (*id)(int n);
    const char* insert;
    // The success text takes the count alone; the failure text takes count, successes and
    // failures.
    const char* doneText;
    const char* failedText;
};
// After either text, with the lists whose names held bad bytes.
const char* const kReplacedNames = "(%d件の名前の読めない文字を「・」にしました)";

// Keys CheckUma0 to CheckUma9; index 0 becomes id 10, so the ids run from 1 to 10.
const CheckLists kUmaLists = {
    "KVRO.ini", "Title", "CheckUma%d", "Color", "CheckUma%d", 10, [](int n) { return n == 0 ? 10 : n; },
    "UPDATE OR INSERT INTO check_uma_master( id , name , color ) VALUES( ? , ? , ? )",
    "%d件のチェック馬設定を移行しました。\n", "%d件中 %d件のチェック馬設定の移行に成功、%d件の移行に失敗しました。\n"};
// Keys MARK[0] to MARK[19] and COLOR[0] to COLOR[19] in one section; ids run from 1 to 20.
const CheckLists kRaceLists = {
    "chkrace.ini", "CHECKRACE", "MARK[%d]", "CHECKRACE", "COLOR[%d]", 20, [](int n) { return n + 1; },
    "UPDATE OR INSERT INTO check_race_master( id , name , color ) VALUES( ? , ? , ? )",
    "%d件のチェックレース設定を移行しました。\n",
    "%d件中 %d件のチェックレース設定の移行に成功、%d件の移行に失敗しました。\n"};

// Pattern "CheckUma%d" with n 3 gives "CheckUma3".
std::string key(const char* pattern, int n) { return format(pattern, n); }

bool migrateListMasters(const CheckLists& lists, const std::string& folder, std::string& report)
{
    const IniProfile ini(predecessorPath(folder, {lists.file}));
    Counts counts;
    int replaced = 0;  // names with bytes not in code page 932, taken over as Windows reads them
    for (int n = 0; n < lists.lists; ++n) {
        // A list without a colour key takes kDefaultListColour.
        const int colour = ini.getInt(lists.colourSection, key(lists.colourKey, n), kDefaultListColour);
        const std::string name = ini.getString(lists.nameSection, key(lists.nameKey, n), "", kListNameBuffer);
        // A list without a name is neither written nor counted.
        if (name.empty()) continue;
        replaced += ini.isPartlyReplaced(lists.nameSection, key(lists.nameKey, n));
        counts.add(written([&] { sqlSubmit(lists.insert, lists.id(n), name, colour); }));
    }
    // With 10 named lists and 2 failed writes, the failure text reads 10, 8 and 2.
    report = counts.result() ? format(lists.doneText, counts.count)
                             : format(lists.failedText, counts.count, counts.count - counts.failed, counts.failed);
    // The note goes before the report's final line end.
    if (replaced > 0) addNote(report, format(kReplacedNames, replaced));
    return counts.result();
}

// The ids of the lists without a name: their lines are not taken over.
std::set<int> unnamedLists(const CheckLists& lists, const std::string& folder)
{
    // Uses the same keys and buffer as migrateListMasters, so exactly the lists that step left out
    // count as unnamed; the set holds database ids, not ini indexes.
    const IniProfile ini(predecessorPath(folder, {lists.file}));
    std::set<int> ids;
    for (int n = 0; n < lists.lists; ++n)
        if (ini.getString(lists.nameSection, key(lists.nameKey, n), "", kListNameBuffer).empty())
            ids.insert(lists.id(n));
    return ids;
}

// No digits count as 0; callers pass at most two digits.
int number(const std::wstring& digits) { return digits.empty() ? 0 : std::stoi(digits); }

// ------------------------------------------------------------ memos

constexpr size_t kMemoLineBuffer = 2000;
// Memos are cut to their first kMemoChars characters before being written.
constexpr size_t kMemoChars = 1200;

// How a memo line is keyed: a 10-digit horse code, a 5-digit person code, or a race key followed
// by a 10-digit horse code.
enum class MemoKey { Horse, Person, Runner };

struct MemoFile {
    const char* file;
    MemoKey key;
    const char* insert;
};

// Each line is a key then the memo text up to the carriage return; a line that does not parse
// counts as failed, and the rest go on.
bool migrateMemoFile(const MemoFile& memo, const std::string& folder, std::string& report)
{
    return runLineStep(predecessorPath(folder, {"MEMO", memo.file}), kMemoLineBuffer, report,
                       [&](const std::wstring& line) {
                           LineCursor c(line);
                           std::wstring code, racecode, text;
                           bool keyed = false;
                           switch (memo.key) {
                               case MemoKey::Horse: keyed = c.digits(10, &code); break;
                               case MemoKey::Person: keyed = c.digits(5, &code); break;
                               case MemoKey::Runner: keyed = raceKey(c, racecode) && c.digits(10, &code); break;
                           }
                           if (!keyed || !c.restThenCr(&text)) return Outcome::Failed;
                           const std::string memoText = toUtf8(firstChars(text, kMemoChars));
                           return written([&] {
                               // Runner memos bind race key, horse code and text; the others bind
                               // code and text.
                               if (memo.key == MemoKey::Runner)
                                   sqlSubmit(memo.insert, toUtf8(racecode), toUtf8(code), memoText);
                               else
                                   sqlSubmit(memo.insert, toUtf8(code), memoText);
                           });
                       });
}

// ------------------------------------------------------------ marks

constexpr size_t kMarkLineBuffer = 200;
// Only the first 21 lines of the mark file define marks; the line number becomes the mark's id.
constexpr int kMarkLines = 21;
// A full-width space in a race line means no mark and deletes that runner's mark.
constexpr wchar_t kNoMark = L'\u3000';

}  // namespace

// ------------------------------------------------------------ folder

std::string defaultPredecessorFolder()
{
    // WINEPREFIX when it is set and not empty, else HOME/.wine; without HOME the base is the
    // relative path ".wine".
    const char* prefix = std::getenv("WINEPREFIX");
    const char* home = std::getenv("HOME");
    const fs::path base = prefix && *prefix ? fs::path(prefix) : fs::path(home ? home : "") / ".wine";
    return predecessorPath(base.string(), {"drive_c", "KVRO2005"}).string();
}

bool holdsPredecessor(const std::string& folder)
{
    std::error_code ec;
    // An empty text or anything but an existing directory holds nothing.
    if (folder.empty() || !fs::is_directory(folder, ec)) return false;
    // The executable's name is matched without regard to case, and it must be a regular file.
    const fs::path exe = findPathIgnoringCase(folder, {"KVRO.EXE"});
    return !exe.empty() && fs::is_regular_file(exe, ec);
}

// ------------------------------------------------------------ copies

namespace {

// Why a file could not be written into a folder, or read: the folder at
// fault and what befell it, said after the folder's name.
struct WriteProblem {
    // Without a folder, what alone is shown: the copied file could not be read.
    std::string folder;  // empty when the file copied could not be read
    std::string what;
    // "フォルダ <folder> に書き込む権限がありません", for one line.
    std::string inLine() const { return folder.empty() ? what : "フォルダ " + folder + " " + what; }
    // "次のフォルダに書き込む権限がありません:" and the folder on a line of its
    // own, however long it is.
    std::string asBlock() const { return folder.empty() ? what : "次のフォルダ" + what + ":\n　" + folder; }
};

// The problem of `fault` in `folder`; `name` is what could not be made there.
WriteProblem writeProblem(const FileWriteFault& fault, const fs::path& folder, const std::string& name = {})
{
    // A source fault means reading the file failed, and fileReadFaultText explains it.
    if (fault.source) return {{}, "読み込めません: " + fileReadFaultText({fault.error, fault.kind})};
    // Binds the folder, so each case gives only what befell it.
    const auto in = [&](std::string what) { return WriteProblem{folder.string(), std::move(what)}; };
    switch (fault.error) {
        case ENOSPC:
        case EDQUOT: return in("のファイルシステムに空きがありません");
        case EACCES:
        case EPERM: return in("に書き込む権限がありません");
        case EROFS: return in("は読み取り専用です");
        // With a name, the message names the item that clashed; makeKeptFolder's fault passes the
        // last name it tried.
        case EEXIST: return in(name.empty() ? "と同じ名前のファイルがあります" : "に " + name + " と同じ名前のファイルがあります");
        case EISDIR: return in("に同じ名前のフォルダがあります");
        case ENOENT:
        case ENOTDIR: return in("がありません");
        case EIO: return in("に書き込む途中でディスクのエラーが発生しました");
        // Any other error shows the system's text for it.
        default: return in("に書き込めません(" + systemErrorText(fault.error) + ")");
    }
}

// The start of the name of a folder that keeps the files a takeover replaced.
const std::string kKeptPrefix = "移行前_";

// DAT/移行前_<date>_<time>, a name not yet taken, made and synced into DAT;
// false (with the fault, which concerns DAT) when it cannot be made.
bool makeKeptFolder(const fs::path& dat, fs::path& folder, FileWriteFault& fault)
{
    const std::string stamp = appclock::now().Format("%Y%m%d_%H%M%S").utf8_string();
    // Tries up to 99 names: no suffix first, then "_2" to "_99".
    for (int n = 1; n < 100; ++n) {
        folder = dat / (kKeptPrefix + stamp + (n == 1 ? "" : "_" + std::to_string(n)));
        std::error_code ec;
        // create_directory returns false without an error when the name exists, and the next name
        // is tried.
        if (fs::create_directory(folder, ec)) {
            // The folder's name lasts in DAT before a copy in it stands for a file replaced.
            syncFolder(dat.string());
            return true;
        }
        // Any other error stops the search and becomes the fault.
        if (ec) {
            fault = {ec.value(), false};
            return false;
        }
    }
    // All 99 names were taken.
    fault = {EEXIST, false};
    return false;
}

// Names three a line, each line indented: seven side by side are wider
// than a small screen.
std::string labelLines(const std::vector<std::string>& labels)
{
    std::string text;
    for (size_t i = 0; i < labels.size(); ++i) text += (i == 0 ? "　" : i % 3 == 0 ? "、\n　" : "、") + labels[i];
    // No labels give an empty text, with no line end.
    return labels.empty() ? text : text + "\n";
}

// A line of an index file as the report shows it: its start when it is long.
std::string shownLine(const std::string& text)
{
    constexpr size_t kShown = 32;
    // More than 32 bytes are cut to the first 32, followed by an ellipsis.
    return text.size() <= kShown ? text : text.substr(0, kShown) + "…";
}

// An index file's name, the same in DAT of both installations, and its label in the reports.
struct IdxFileSource {
    const char* name;
    const char* label;
};
// The order in which files are read, replaced and reported.
const IdxFileSource kIdxFiles[] = {
    {"QelKijun.dat", "基準タイムファイル"}, {"QelBaba.dat", "馬場指数ファイル"},
    {"QelSlow.dat", "スローペース指数ファイル"}, {"QelKyori.dat", "距離指数ファイル"},
    {"QelLevel.dat", "レベル指数ファイル"}, {"QelPace.dat", "ペース指数ファイル"},
    {"QelClass.dat", "クラス指数ファイル"},
};

}  // namespace

void clearTakeoverLeftovers()
{
    std::vector<std::string> names;
    for (const IdxFileSource& f : kIdxFiles) names.push_back(f.name);
    const fs::path dat = getDatFolder();
    // Temp files left beside the index files in DAT are removed first.
    removeLeftoverTempFiles(dat.string(), names);
    std::error_code ec;
    for (fs::directory_iterator it(dat, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        // Only directories whose names start with kKeptPrefix are looked into.
        if (it->path().filename().string().rfind(kKeptPrefix, 0) != 0 || !it->is_directory(kind)) continue;
        // A folder that held nothing but what a killed takeover left keeps nothing.
        if (removeLeftoverTempFiles(it->path().string(), names) > 0 && fs::is_empty(it->path(), kind))
            fs::remove(it->path(), kind);
    }
}

SpeedIdxTakeover migrateSpeedIdxFiles(const std::string& folder)
{
    // Missing: no source file. Refused: reading, checking or writing failed. Same: equal to the
    // current file. Readable: checked and due for replacement. Replaced: written.
    enum class State { Missing, Refused, Same, Readable, Replaced };
    struct File {
        explicit File(const IdxFileSource& s) : source(&s) {}
        const IdxFileSource* source;
        State state = State::Missing;
        // bytes holds the source file and current the file now in DAT, when there is one.
        std::string bytes, current;
        bool hasCurrent = false;
        IdxFileCheck check;
    };
    std::vector<File> files;
    for (const IdxFileSource& f : kIdxFiles) files.emplace_back(f);

    SpeedIdxTakeover out;
    // A refusal for the file's own reason is one report line naming the file.
    const auto refuse = [&](File& f, const std::string& why) {
        f.state = State::Refused;
        out.report += std::string(f.source->label) + "(" + f.source->name + ")は移行しませんでした: " + why + "。\n";
    };
    // Files refused for a folder's fault are listed together under what
    // befell it, so that the folder, however long, stands once on a line
    // of its own.
    struct Group {
        const char* heading;
        std::string problem;
        std::vector<std::string> labels;
    };
    std::vector<Group> groups;
    // Refusals for a folder's fault are grouped by heading and problem text, so files refused for
    // the same cause share one block.
    const auto refuseFor = [&](File& f, const char* heading, const WriteProblem& problem) {
        f.state = State::Refused;
        const std::string block = problem.asBlock();
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const Group& g) { return g.heading == heading && g.problem == block; });
        // Groups keep the order in which their first file appeared.
        if (group == groups.end()) group = groups.insert(groups.end(), Group{heading, block, {}});
        group->labels.push_back(f.source->label);
    };
    static const char* const kNotKept = "置き換える前のファイルを保存できないため、移行しなかったファイル:";
    static const char* const kNotCopied = "コピーに失敗したファイル:";

    // Leftovers of an earlier takeover that was killed are cleared before anything is read or
    // written.
    clearTakeoverLeftovers();
    const fs::path dat = getDatFolder();
    // Every file is read as the program reads it before anything is replaced.
    for (File& f : files) {
        const fs::path source = findPathIgnoringCase(folder, {"DAT", f.source->name});
        const fs::path target = dat / f.source->name;
        std::error_code ec;
        // A missing source leaves the state Missing and only reports it.
        if (source.empty() || !fs::exists(source, ec)) {
            out.report += std::string(f.source->label) + "が見つかりませんでした。\n";
            continue;
        }
        FileReadFault unread;
        // Reads at most kWholeFileLimit bytes; a failed read refuses the file, with its reason
        // when one is known.
        if (!::readWholeFile(source.string(), f.bytes, kWholeFileLimit, &unread)) {
            refuse(f, "ファイルを読み込めません" + (unread.any() ? "(" + fileReadFaultText(unread) + ")" : std::string()));
            continue;
        }
        f.hasCurrent = fs::exists(target, ec);
        // A current file that cannot be read cannot be kept, so the file is not replaced.
        if (f.hasCurrent && !::readWholeFile(target.string(), f.current)) {
            refuse(f, "今のファイルを読み込めないため、置き換える前のファイルを保存できません");
            continue;
        }
        // Identical files skip the check and are never rewritten.
        if (f.hasCurrent && f.current == f.bytes) {
            f.state = State::Same;
            continue;
        }
        // Only files that would replace something, or fill a gap, are checked, and a fault refuses
        // them.
        f.check = checkIdxFile(f.source->name, f.bytes);
        if (!f.check.fault.empty())
            refuse(f, f.check.fault);
        else
            f.state = State::Readable;
    }

    fs::path kept;
    bool keptMade = false;
    size_t keptCopies = 0;
    FileWriteFault keptFault;
    for (File& f : files) {
        if (f.state != State::Readable) continue;
        const fs::path target = dat / f.source->name;
        if (f.hasCurrent) {
            // The kept folder is made once, and only when a file to replace already exists; a
            // failure is not retried, so every later such file is refused under the same problem.
            if (!keptMade && keptFault.error == 0) keptMade = makeKeptFolder(dat, kept, keptFault);
            if (!keptMade) {
                // The folder at fault is DAT, in which it could not be made.
                refuseFor(f, kNotKept, writeProblem(keptFault, dat, kept.filename().string()));
                continue;
            }
            // Written whole and synced, file and folder, before the file it keeps is replaced.
            FileWriteFault fault;
            // If the copy cannot be kept, the current file is left in place.
            if (!writeNewFile((kept / f.source->name).string(), f.current, &fault)) {
                refuseFor(f, kNotKept, writeProblem(fault, kept));
                continue;
            }
            // Counts copies still standing, which decides below whether the folder is kept.
            ++keptCopies;
        }
        FileWriteFault fault;
        if (!writeFileReplacing(target.string(), f.bytes, &fault)) {
            refuseFor(f, kNotCopied, writeProblem(fault, dat));
            // Its kept copy is the file still in place.
            std::error_code ec;
            // The current file still stands, so its copy goes, and the count drops only if the
            // removal succeeded.
            if (f.hasCurrent && fs::remove(kept / f.source->name, ec)) --keptCopies;
            continue;
        }
        f.state = State::Replaced;
    }
    // The grouped refusals come after the per-file lines.
    for (const Group& g : groups) out.report += g.heading + std::string("\n") + labelLines(g.labels) + g.problem + "\n";

    // One line a file under each heading, so that the box of the longest
    // report still fits a small screen: the first line passed over with what
    // it held, the others counted; what the file lacks of the file it
    // replaced: what that one holds beyond its end, or else its entries.
    std::string skipped, lacking;
    for (File& f : files) {
        if (f.state == State::Same) out.identical.push_back(f.source->label);
        if (f.state == State::Replaced) out.replaced.push_back(f.source->label);
        // Taken covers both unchanged and replaced files.
        if (f.state == State::Same || f.state == State::Replaced) out.taken.push_back(f.source->label);
        if (f.state != State::Replaced) continue;
        if (f.check.skippedCount > 0) {
            const IdxFileLine& first = f.check.skipped.front();
            skipped += "　" + std::string(f.source->label) + format(" %d行目: ", static_cast<int>(first.number)) +
                       shownLine(first.text);
            // Three skipped lines name the first and add " ほか 2 行".
            if (f.check.skippedCount > 1) skipped += format(" ほか %d 行", static_cast<int>(f.check.skippedCount - 1));
            skipped += "\n";
        }
        if (f.hasCurrent) {
            const IdxFileContent& taken = f.check.content;
            // The replaced file's content is compared with what the new one holds.
            const IdxFileContent before = idxFileContent(f.source->name, f.current);
            const std::string head = "　" + std::string(f.source->label) + ": " + taken.words + "\n　　";
            // A file may hold more entries and still lack the newer ones.
            if (taken.endsBefore(before))
                lacking += head + "置き換えたものにある" + taken.beyondEnd + "がありません\n";
            else if (taken.holdsLessThan(before))
                lacking += head + "置き換えたもの: " + before.words + "\n";
        }
    }
    if (!skipped.empty()) out.notes = "読み込めない次の行を除いて移行したファイル:\n" + skipped;
    if (!lacking.empty())
        out.notes += (out.notes.empty() ? "" : "\n") +
                     std::string("置き換えたもの(下のフォルダに同じ名前で保存)にある内容が欠けたファイル:\n") + lacking;

    // The folder is named only while it keeps a copy: copies of files that
    // were then not replaced went again.
    if (keptMade) {
        std::error_code ec;
        // When every kept copy has been removed again, the empty folder goes too; if it cannot be
        // removed, the report names it.
        if (keptCopies > 0)
            out.keptFolder = kept.string();
        else if (!fs::remove(kept, ec))
            out.report += "置き換えなかったファイルのためのフォルダを消せませんでした:\n　" + kept.string() + "\n";
    }
    return out;
}

std::string SpeedIdxTakeover::message() const
{
    static const char* const kEnding = "指数再読み込みのため、ソフトを終了します。";
    std::string text;
    const auto list = [&](const char* heading, const std::vector<std::string>& labels) {
        if (!labels.empty()) text += heading + std::string("\n") + labelLines(labels);
    };
    // On completion the headline depends on whether notes follow; if nothing changed, the text
    // ends there.
    if (complete()) {
        text = notes.empty() ? "スピード指数の移行が正常に完了しました。\n" : "スピード指数の移行が完了しました。\n";
        if (!changed()) return text + "どのファイルも今のものと同じ内容のため、置き換えていません。";
        text += std::string(kEnding) + "\n\n";
    } else {
        text = "スピード指数移行時に以下のエラーが発生しました。\n\n" + report + "\n";
        // With errors and nothing taken, the text ends after the report.
        if (taken.empty()) return text + "どのファイルも置き換えていません。今の指数ファイルをそのまま使います。";
    }
    list("置き換えたファイル:", replaced);
    list("今のものと同じ内容のため、置き換えなかったファイル:", identical);
    if (!complete()) {
        text += "ほかのファイルは今のものをそのまま使います。\n";
        // The ending notice comes only when a file was replaced.
        if (changed()) text += std::string(kEnding) + "\n";
    }
    if (!notes.empty()) text += "\n" + notes;
    if (!keptFolder.empty())
        text += "\n置き換える前のファイルの保存先(元に戻すときはDATフォルダへコピーしてください):\n" + keptFolder;
    // The box shows no trailing line end.
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

bool migrateVuxArchives(const std::string& folder, std::string& report)
{
    static const char* const kNoTarget =
        "移行の対象となるファイルが見つかりませんでした。\n"
        "移行できるVUXコメントデータは、ケルヴォ2005フォルダの中の VXDATA\\BACKUP にある「vx3形式」のファイルのみです。";
    // How many archives that could not be copied are named; the rest are counted.
    constexpr size_t kNamed = 10;
    // VXDATA/BACKUP is found without regard to case; without it there are no names.
    const fs::path source = findPathIgnoringCase(folder, {"VXDATA", "BACKUP"});
    const std::vector<std::string> names = source.empty() ? std::vector<std::string>{}
                                                          : listNames(source, "vx3_", ".lzh");
    int copied = 0;
    std::vector<std::string> failed;
    if (!names.empty()) {
        const fs::path target = getVxdataFolder();
        for (const std::string& name : names) {
            // vx3_[lm]b + 6 digits + .lzh
            std::string lower = name;
            // Lower-cased in ASCII; the lower-case name is also the target name.
            for (char& ch : lower)
                if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
            // 16 characters: "vx3_", "l" or "m", "b", six digits, ".lzh". "VX3_LB123456.LZH" is
            // copied as "vx3_lb123456.lzh"; other names are skipped and not counted.
            if (lower.size() != 16 || (lower[4] != 'l' && lower[4] != 'm') || lower[5] != 'b'
                || !allDigits(std::string_view(lower).substr(6, 6)))
                continue;
            FileWriteFault fault;
            // An existing target of the same name is replaced.
            if (copyFileReplacing((source / name).string(), (target / lower).string(), &fault))
                ++copied;
            else
                failed.push_back(name + " (" + writeProblem(fault, target).inLine() + ")");
        }
    }
    // Nothing matched at all: the step fails with an explanation of which files it takes.
    if (copied == 0 && failed.empty()) {
        report = kNoTarget;
        return false;
    }
    std::string notCopied;
    if (!failed.empty()) {
        notCopied = format("コピーできなかったファイル(%d個):", static_cast<int>(failed.size()));
        // The first kNamed failures are named and the rest counted: 13 failures name 10, then "ほか
        // 3 個".
        for (size_t i = 0; i < std::min(failed.size(), kNamed); ++i) notCopied += "\n" + failed[i];
        if (failed.size() > kNamed) notCopied += format("\nほか %d 個", static_cast<int>(failed.size() - kNamed));
    }
    // Every match failed: the step fails.
    if (copied == 0) {
        report = "VUXコメントファイルをケルヴォ2005のバックアップから移行できませんでした。\n\n" + notCopied;
        return false;
    }
    // Partial failures still succeed, with the failures listed.
    report = format("%d個のVUXコメントファイルをケルヴォ2005のバックアップから移行しました。\n", copied);
    if (!notCopied.empty()) report += notCopied + "\n\n";
    report += "続けてデータの読み込みを行います。";
    return true;
}

// ------------------------------------------------------------ check lists

bool migrateCheckUmaMaster(const std::string& folder, std::string& report)
{
    return migrateListMasters(kUmaLists, folder, report);
}

bool migrateCheckRaceMaster(const std::string& folder, std::string& report)
{
    return migrateListMasters(kRaceLists, folder, report);
}

bool migrateCheckUma(const std::string& folder, std::string& report)
{
    // Lines of unnamed lists are skipped, since their masters were not written.
    const std::set<int> unnamed = unnamedLists(kUmaLists, folder);
    return runLineStep(predecessorPath(folder, {"MEMO", "M_CHECKUMA.DAT"}), kListLineBuffer, report,
                       [&](const std::wstring& line) {
                           LineCursor c(line);
                           std::wstring code, list;
                           // A line is a 10-digit horse code, up to two digits of list number,
                           // then a carriage return.
                           if (!c.digits(10, &code) || !c.digitsUpTo(0, 2, &list) || !c.cr()) return Outcome::Failed;
                           // List 0 or no number maps to id 10, as kUmaLists maps index 0.
                           const int id = number(list) == 0 ? 10 : number(list);
                           // Skipped lines count neither as taken nor as failed.
                           if (unnamed.count(id)) return Outcome::Skipped;
                           return written([&] {
                               sqlSubmit("UPDATE OR INSERT INTO check_uma( umacode,id ) VALUES( ? , ? )", toUtf8(code), id);
                           });
                       });
}

bool migrateCheckRace(const std::string& folder, std::string& report)
{
    const std::set<int> unnamed = unnamedLists(kRaceLists, folder);
    return runLineStep(predecessorPath(folder, {"MEMO", "M_CHK_RACE.DAT"}), kListLineBuffer, report,
                       [&](const std::wstring& line) {
                           LineCursor c(line);
                           std::wstring racecode, list;
                           // A race key, up to two digits of list number, then a carriage return.
                           if (!raceKey(c, racecode) || !c.digitsUpTo(0, 2, &list) || !c.cr()) return Outcome::Failed;
                           // Number n maps to id n + 1, as in kRaceLists; no number gives id 1.
                           const int id = number(list) + 1;
                           if (unnamed.count(id)) return Outcome::Skipped;
                           return written([&] {
                               sqlSubmit("UPDATE OR INSERT INTO check_race( racecode,id ) VALUES( ? , ? )",
                                         toUtf8(racecode), id);
                           });
                       });
}

// ------------------------------------------------------------ memos

bool migrateUmaMemo(const std::string& folder, std::string& report)
{
    // Each memo step names its file, its key kind and its upsert.
    return migrateMemoFile({"M_UMA.DAT", MemoKey::Horse, "UPDATE OR INSERT INTO uma_memo( umacode , memo ) VALUES( ? , ? )"},
                           folder, report);
}

bool migrateJockeyMemo(const std::string& folder, std::string& report)
{
    return migrateMemoFile(
        {"M_KISI.DAT", MemoKey::Person, "UPDATE OR INSERT INTO jockey_memo( jockey_code , memo ) VALUES( ? , ? )"},
        folder, report);
}

bool migrateTrainerMemo(const std::string& folder, std::string& report)
{
    return migrateMemoFile(
        {"M_CHOK.DAT", MemoKey::Person, "UPDATE OR INSERT INTO trainer_memo( trainer_code , memo ) VALUES( ? , ? )"},
        folder, report);
}

bool migrateSeisekiMemo(const std::string& folder, std::string& report)
{
    // Both runner memo steps write race_uma_memo in different columns, keyed by race and horse.
    return migrateMemoFile({"M_UMARACE.DAT", MemoKey::Runner,
                            "UPDATE OR INSERT INTO race_uma_memo( racecode , umacode , seiseki_memo ) VALUES( ? , ? , ? )"},
                           folder, report);
}

bool migrateYosouMemo(const std::string& folder, std::string& report)
{
    return migrateMemoFile({"M_UMAYOSOU.DAT", MemoKey::Runner,
                            "UPDATE OR INSERT INTO race_uma_memo( racecode , umacode , yosou_memo ) VALUES( ? , ? , ? )"},
                           folder, report);
}

bool migrateRaceMemo(const std::string& folder, std::string& report)
{
    // The MEMO folder is found without regard to case; without it there are no names.
    const fs::path memoFolder = findPathIgnoringCase(folder, {"MEMO"});
    const std::vector<std::string> names = memoFolder.empty() ? std::vector<std::string>{}
                                                              : listNames(memoFolder, "MR_", ".DAT");
    // No race memo files is not a failure.
    if (names.empty()) {
        report = "対象となるメモがありませんでした。\n";
        return true;
    }
    Counts counts;
    std::vector<std::string> notCp932;
    for (const std::string& name : names) {
        // MR_ + race key (16 digits) + .DAT
        const std::string_view key = std::string_view(name).substr(3, name.size() - 7);
        // Names without 16 digits there are skipped and not counted.
        if (key.size() != 16 || !allDigits(key)) continue;
        // The race code is the first 10 digits and the last 2: key "0123456789876512" gives
        // "012345678912".
        const std::string racecode = std::string(key.substr(0, 10)) + std::string(key.substr(14, 2));
        std::string bytes, message;
        std::optional<std::wstring> text;
        // An unreadable file, or one not in code page 932, counts as failed; the latter is also
        // named in the note.
        if (readWholeFile(memoFolder / name, bytes, message)) {
            if (readsAsCp932(bytes)) text = decode(bytes);
            else notCp932.push_back(name);
        }
        if (!text) {
            counts.add(Outcome::Failed);
            continue;
        }
        const std::string memo = toUtf8(firstChars(*text, kMemoChars));
        counts.add(written([&] {
            sqlSubmit("UPDATE OR INSERT INTO race_memo( racecode , memo ) VALUES( ? , ? )", racecode, memo);
        }));
    }
    report = summary(counts, notCp932Note(notCp932));
    return counts.result();
}

// ------------------------------------------------------------ marks

bool migrateYosouSirusi(const std::string& folder, std::string& report)
{
    // Stage 1: the mark lines, numbered over every line of the file.
    std::vector<std::pair<wchar_t, int>> marks;
    // Counts marks not taken over; any such mark fails the step.
    int markFailed = 0;
    std::string bytes, message;
    std::vector<std::string> notCp932;
    const fs::path sirusi = predecessorPath(folder, {"DAT", "M_SIRUSI.DAT"});
    // Without the mark file there are no marks, but the race file is still read.
    if (readWholeFile(sirusi, bytes, message)) {
        bool cp932 = false;
        const std::vector<Line> lines = splitLines(bytes, kMarkLineBuffer, true, &cp932);
        if (!cp932) notCp932.push_back(sirusi.filename().string());
        for (int n = 1; n <= kMarkLines && n <= static_cast<int>(lines.size()); ++n) {
            const Line& line = lines[n - 1];
            // A line that is not text counts as a failed mark.
            if (line.state != Line::Text) {
                ++markFailed;
                continue;
            }
            std::wstring mark = line.text;
            // A trailing carriage return is dropped; an empty line or one with another carriage
            // return is skipped without counting.
            if (!mark.empty() && mark.back() == L'\r') mark.pop_back();
            if (mark.empty() || mark.find(L'\r') != std::wstring::npos) continue;
            if (tryWrite([&] {
                    sqlSubmit("UPDATE OR INSERT INTO yosou_sirusi_master( id , weight , sirusi ) VALUES( ? , ? , ? )", n,
                              n * 1000, toUtf8(mark));
                }))
                marks.emplace_back(mark.front(), n);
            else
                ++markFailed;
        }
    }
    // A mark that was not taken over is counted and fails the step: otherwise
    // the user would find old marks missing with nothing said.
    report = markFailed == 0 ? format("%d個の印設定、", static_cast<int>(marks.size()))
                             : format("%d個の印設定(%d個は移行に失敗)、", static_cast<int>(marks.size()), markFailed);

    // Stage 2: the races.
    const fs::path yosou = predecessorPath(folder, {"DAT", "M_YOSOU.DAT"});
    // Without the race file the step fails; marks already written stay.
    if (!readWholeFile(yosou, bytes, message)) {
        report += message;
        addNote(report, notCp932Note(notCp932));
        return false;
    }
    bool cp932 = false;
    const std::vector<Line> lines = splitLines(bytes, kMarkLineBuffer, false, &cp932);
    if (!cp932) notCp932.push_back(yosou.filename().string());
    Counts races;
    for (const Line& line : lines) {
        if (line.state != Line::Text) {
            races.add(Outcome::Failed);
            continue;
        }
        LineCursor c(line.text);
        std::wstring racecode, chars;
        // A race key, then one character per horse number up to the carriage return.
        if (!raceKey(c, racecode) || !c.restThenCr(&chars)) {
            races.add(Outcome::Failed);
            continue;
        }
        const std::string race = toUtf8(racecode);
        bool ok = true;
        // Character i is horse number i + 1.
        for (size_t i = 0; i < chars.size(); ++i) {
            ok &= tryWrite([&] {
                const auto rows = sqlExecute<DbId::JV>("SELECT umacode FROM raceuma WHERE racecode=? AND umaban=?", race,
                                                       static_cast<int>(i + 1));
                // No runner with this number is not a failure.
                if (rows.empty()) return;
                const std::string umacode = ibppGet<std::string>(rows.front(), 1);
                if (chars[i] == kNoMark) {
                    sqlSubmit("DELETE FROM yosou_sirusi WHERE racecode=? AND umacode=?", race, umacode);
                    return;
                }
                // A character that is no migrated mark is ignored; when marks share a first
                // character, the earliest line wins.
                const auto mark = std::find_if(marks.begin(), marks.end(), [&](const auto& m) { return m.first == chars[i]; });
                if (mark != marks.end())
                    sqlSubmit("UPDATE OR INSERT INTO yosou_sirusi( racecode , umacode , id ) VALUES( ? , ? , ? )", race,
                              umacode, mark->second);
            });
        }
        // A race fails if any of its writes failed.
        races.add(ok ? Outcome::Taken : Outcome::Failed);
    }
    if (!races.result())
        report += format("%dレース中 %dレースの印移行に成功、%dレースの印移行に失敗しました。\n", races.count,
                         races.count - races.failed, races.failed);
    else if (races.count == 0)
        report += "対象となる印データはありませんでした。\n";
    else
        report += format("%dレースの印を正常に移行しました!\n", races.count);
    addNote(report, notCp932Note(notCp932));
    // Fails on either a failed race or a failed mark.
    return races.result() && markFailed == 0;
}

// ------------------------------------------------------------ slow pace

bool migrateSlowPaceCheck(const std::string& folder, std::string& report)
{
    return runLineStep(predecessorPath(folder, {"MEMO", "SLOWCHANGE.DAT"}), kMemoLineBuffer, report,
                       [&](const std::wstring& line) {
                           LineCursor c(line);
                           std::wstring racecode;
                           int siba = 0, dirt = 0;
                           // A race key, a comma, a signed number of at least one digit, a comma,
                           // a signed number that may be empty, then a carriage return: "…,-3,\r"
                           // gives siba -3 and dirt 0.
                           if (!raceKey(c, racecode) || !c.literal(L',') || !signedNumber(c, 1, siba)
                               || !c.literal(L',') || !signedNumber(c, 0, dirt) || !c.cr())
                               return Outcome::Failed;
                           return written([&] {
                               sqlSubmit("UPDATE OR INSERT INTO slow_check_mod( racecode , siba , dirt ) VALUES( ? , ? , ? )",
                                         toUtf8(racecode), siba, dirt);
                           });
                       });
}

// ------------------------------------------------------------ driver

bool migrateUserData(const std::string& folder, std::string& report)
{
    // The masters come first with no label, since their reports begin with the count.
    static const std::pair<bool (*)(const std::string&, std::string&), const char*> steps[] = {
        {migrateCheckUmaMaster, ""},
        {migrateCheckRaceMaster, ""},
        {migrateCheckUma, "チェック馬: "},
        {migrateCheckRace, "チェックレース: "},
        {migrateUmaMemo, "馬メモ: "},
        {migrateJockeyMemo, "騎手メモ: "},
        {migrateTrainerMemo, "調教師メモ: "},
        {migrateRaceMemo, "レースメモ: "},
        {migrateSeisekiMemo, "馬成績メモ: "},
        {migrateYosouMemo, "馬予想メモ: "},
        {migrateYosouSirusi, "予想印: "},
        {migrateSlowPaceCheck, "スローペースチェック変更: "},
    };
    report.clear();
    bool all = true;
    std::string stepReport;
    for (const auto& [step, label] : steps) {
        stepReport.clear();
        // &= does not short-circuit, so every step runs even after a failure; the result is false
        // if any step failed.
        all &= step(folder, stepReport);
        report += label;
        report += stepReport;
    }
    return all;
}
