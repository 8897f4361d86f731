/*
 * Builds, on disk and in the JV database, the installation and data that the takeover tests read.
 * writeFile creates the parent folders and writes raw bytes, and crlf turns UTF-8 lines into code
 * page 932 lines ending in CR LF. indexFileText turns small in-memory tables into each index
 * file's text through the format functions, and writeInstallation writes every file through
 * writeFile. Immutable sets the immutable flag for its own lifetime, and endsWithoutWaitingOn runs
 * work on its own thread and opens the named pipe for writing if that work hangs.
 */
#include "predecessor_fixture.h"

#include "cp932_encode.h"
#include "dbaccess.h"
#include "idx_files.h"
#include "idx_text.h"
#include "jv_test_support.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <stdexcept>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace predecessor {

void writeFile(const std::string& folder, const std::string& relative, const std::string& bytes)
{
    const fs::path path = fs::path(folder) / relative;
    // Creating the parent first lets callers pass nested names such as "Memo/M_UMA.DAT" into a
    // fresh folder; create_directories throws if it cannot.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // A failed open also leaves the stream bad, so an unwritable path throws here as well as a
    // failed write.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string crlf(std::initializer_list<std::string> utf8Lines)
{
    std::string bytes;
    // Every line, the last included, gets CR LF; a last line without CR is appended by the caller
    // through toCp932 alone, as writeInstallation does for M_UMA.DAT.
    for (const std::string& line : utf8Lines) bytes += toCp932(line) + "\r\n";
    return bytes;
}

namespace {

std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

}  // namespace

std::string indexFileText(const std::string& name)
{
    // Names are compared ASCII-lowercased, so "QELBABA.DAT" and "qelbaba.dat" give the same text.
    const std::string lower = idxtext::asciiLower(name);
    if (lower == "qelkijun.dat") {
        KijunTimeTable t;
        // The first two entries share their first three fields and differ only in the date, giving
        // one key two dated rows.
        addKijunTimeEntry(t, IBPP::Date(1900, 1, 1), "05", "0", "1600", "0", "1340", "0345");
        addKijunTimeEntry(t, IBPP::Date(2019, 6, 1), "05", "0", "1600", "0", "1360", "0350");
        addKijunTimeEntry(t, IBPP::Date(1900, 1, 1), "05", "1", "1200", "0", "1120", "0370");
        addKijunTimeEntry(t, IBPP::Date(1900, 1, 1), "06", "1", "1800", "0", "1520", "0380");
        addKijunTimeEntry(t, IBPP::Date(1900, 1, 1), "10", "1", "1700", "0", "1460", "0375");
        return formatQelKijunData(t);
    }
    if (lower == "qelbaba.dat") {
        BabaIdxTable t;
        // Four keys, each record with the same siba and dirt values and every race cell blank.
        for (const char* key : {"2019050105", "2019060105", "2019060805", "2019060905"}) {
            BabaIdxRecord r;
            r.key = key;
            r.siba = -5;
            r.dirt = 3;
            r.race.fill(kBlankIdxCell);
            putBabaIdxRecord(t, r);
        }
        return formatQelBabaData(t);
    }
    // Takes the table by value, numbers its cells row by row from 1 and returns the copy; with
    // rows of three cells, the first row gets 1, 2, 3 and the second starts at 4.
    const auto filled = [](auto table) {
        int v = 1;
        for (auto& row : table)
            for (auto& cell : row) cell = v++;
        return table;
    };
    if (lower == "qelclass.dat") return formatQelClassData(filled(ClassIdxTable{}));
    if (lower == "qellevel.dat") return formatQelLevelData(filled(LevelIdxTable{}));
    if (lower == "qelslow.dat") return formatQelSlowData(filled(SlowPaceTable{}));
    if (lower == "qelkyori.dat") return formatQelKyoriData(KyoriIdxTable{{1200, 11}, {1600, 12}, {2000, 13}, {2400, 14}});
    if (lower == "qelpace.dat") return formatQelPaceData(StdPaceTable{{1600, {1600, -4, -2}}, {2000, {2000, -5, -3}}});
    // Any other name throws, so a name in writeInstallation's list that matches no branch fails at
    // once.
    throw std::invalid_argument("no index file " + name);
}

void writeInstallation(const std::string& folder)
{
    writeFile(folder, "Kvro.exe", "MZ");
    // Keys and values with padding spaces, a 400-character title, and "checkuma5" in lower case
    // under [Color].
    writeFile(folder, "kvro.INI",
              crlf({"[Title]", "CheckUma0=本命馬", "CheckUma3 = 注目 ", "CheckUma5=" + repeat("あ", 400), "[Color]",
                    "CheckUma3=255", "checkuma5=65280"}));
    writeFile(folder, "ChkRace.ini", crlf({"[checkrace]", "MARK[0]=重賞", "MARK[19]=狙い", "COLOR[0]=16711680"}));

    // Horse lists: 10 (from 0), 3 and 5 are named, 7 is not.
    writeFile(folder, "Memo/M_CheckUma.dat",
              crlf({"2019100001", "20191000023", "20191000037", "201910000", "20191000015"}) + "2019100004");
    // One 16-digit race code, then the same code with two digits and with one digit appended.
    writeFile(folder, "Memo/m_chk_race.DAT",
              crlf({"2024050505010211", "202405050501021219", "20240505050102115"}));
    // A code alone, an empty line, two very long memos, and a last entry written without CR LF,
    // six entries in all.
    writeFile(folder, "Memo/M_UMA.DAT",
              crlf({"2019100001期待の一頭", "2019100002", "", "2019100004" + repeat("メ", 1500),
                    "2019100005" + repeat("長", 2500)})
                  + toCp932(std::string("2019100006最後")));
    // The two lines differ in the length of their leading digit run.
    writeFile(folder, "Memo/m_chok.dat", crlf({"11111一番", "222223先頭の数字"}));
    writeFile(folder, "Memo/MR_2024050505010211.DAT", crlf({"レース", "メモ"}));
    writeFile(folder, "Memo/mr_2024050505020211.dat", crlf({"後のメモ"}));
    // A race memo whose name holds 15 digits instead of 16.
    writeFile(folder, "Memo/MR_202405050501021.DAT", crlf({"十五桁"}));
    // ASCII text followed by a byte pair that is no code page 932 character, so the file cannot be
    // read as code page 932.
    writeFile(folder, "Memo/MR_2024050606010201.DAT", "bad" + kInvalidBytes);
    writeFile(folder, "Memo/M_UmaRace.dat",
              crlf({"20240505050102112019100001成績メモ", "202405050501021120191000abc"}));
    writeFile(folder, "Memo/M_UMAYOSOU.DAT", crlf({"20240505050102112019100001予想メモ"}));
    writeFile(folder, "Memo/SlowChange.dat",
              crlf({"2024050505010211,3,-5", "2024050505010212,-2,", "2024050505010201,99999999999,1",
                    "2024050505010202,1"}));

    // Marks: line 3 blank, line 5 over-long (its number stays taken).
    writeFile(folder, "Dat/M_Sirusi.dat", crlf({"◎", "○", "", "▲", repeat("☆", 250), "△"}));
    // Marks separated by a full-width space, a race code with no marks, then an empty line.
    writeFile(folder, "Dat/M_YOSOU.DAT", crlf({"2024050505010211◎○　▲", "2024050505010212", ""}));

    const char* const indexFiles[] = {"QelKijun.dat", "QELBABA.DAT", "qelslow.dat", "QelKyori.dat",
                                      "QelLevel.dat", "QelPace.dat", "QelClass.DAT"};
    // The names in mixed case go through indexFileText, which lowercases them, and land under
    // Dat/.
    for (const char* name : indexFiles) writeFile(folder, std::string("Dat/") + name, indexFileText(name));
    writeFile(folder, "VxData/Backup/VX3_LB123456.LZH", "archive lb");
    // Two names in VxData/Backup differing in case and letter; their content is plain text.
    writeFile(folder, "VxData/Backup/vx3_xb123456.lzh", "archive xb");
}

void addRunnersAndAnOldMark()
{
    // Four runners of race 202405050511, horse codes 2019100001 to 2019100004 with umaban 1 to 4.
    for (int horse = 1; horse <= 4; ++horse)
        jvExecute("INSERT INTO raceuma(racecode,umacode,umaban) VALUES('202405050511',?,?)",
                  {"201910000" + std::to_string(horse), std::to_string(horse)});
    // Mark id 1 on horse 2019100003 in the same race.
    sqlSubmit("UPDATE OR INSERT INTO yosou_sirusi( racecode , umacode , id ) VALUES( ? , ? , ? )",
              std::string("202405050511"), std::string("2019100003"), 1);
}

// The counts follow the files written above: M_UMA.DAT holds six entries and SlowChange.dat four
// lines, matching 6件中 and 4件中.
const char* const kJoinedReport =
    "3件のチェック馬設定を移行しました。\n"
    "2件のチェックレース設定を移行しました。\n"
    "チェック馬: 5件中 3件の移行に成功、2件の移行に失敗しました。\n"
    "チェックレース: 2件を正常に移行しました!\n"
    "馬メモ: 6件中 3件の移行に成功、3件の移行に失敗しました。\n"
    "騎手メモ: ファイルが見つかりません。\n"
    "調教師メモ: 2件を正常に移行しました!\n"
    "レースメモ: 3件中 2件の移行に成功、1件の移行に失敗しました。(MR_2024050606010201.DAT はShift_JISで書かれていません)\n"
    "馬成績メモ: 2件中 1件の移行に成功、1件の移行に失敗しました。\n"
    "馬予想メモ: 1件を正常に移行しました!\n"
    "予想印: 4個の印設定(1個は移行に失敗)、3レース中 2レースの印移行に成功、1レースの印移行に失敗しました。\n"
    "スローペースチェック変更: 4件中 2件の移行に成功、2件の移行に失敗しました。\n";

}  // namespace predecessor

namespace {

// The attribute flags of `path`, changed by `change`; false when they could not be read or set.
bool changeFlags(const std::string& path, const std::function<void(int&)>& change)
{
    // O_NONBLOCK keeps a FIFO or device from blocking the open; a read-only descriptor is enough
    // for the flag ioctls.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    // The current flags are read first, so `change` alters only the bit it names and keeps the
    // others.
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        change(flags);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    // The descriptor is closed on both paths; the result is false when either ioctl failed.
    return ok;
}

}  // namespace

Immutable::Immutable(std::string path) : path_(std::move(path))
{
    // set_ is false when the file system or the user's rights refused the flag, and the destructor
    // then does nothing.
    set_ = changeFlags(path_, [](int& flags) { flags |= FS_IMMUTABLE_FL; });
}

Immutable::~Immutable()
{
    // Clearing's result is ignored, since a destructor cannot report it.
    if (set_) changeFlags(path_, [](int& flags) { flags &= ~FS_IMMUTABLE_FL; });
}

bool endsWithoutWaitingOn(const std::string& pipe, const std::function<void()>& work)
{
    // The future's destructor blocks until `work` returns, which is why the hung case below must
    // make it end before returning.
    auto done = std::async(std::launch::async, work);
    // Far beyond what the work takes when it does not wait: the bound only
    // turns a hang into a failure.
    if (done.wait_for(std::chrono::seconds(60)) == std::future_status::ready) {
        // get() rethrows any exception `work` threw.
        done.get();
        return true;
    }
    // A non-blocking write open of a FIFO fails while no reader has it open, so it is retried
    // every 100 ms until the work is reading; the close then gives that reader end of file.
    while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    }
    done.get();
    return false;
}
