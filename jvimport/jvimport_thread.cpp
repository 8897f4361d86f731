/*
 * Runs one acquisition as a step machine over the component's files. runStep dispatches on the
 * current step to open a job, start a file, read records in slices of one wall-clock second, end a
 * file or finish. On a stop it keeps finished work and rolls back the rest. Records go to per-type
 * row importers bound to the current database and transaction, and faults are counted with the
 * first few named. The file ledger is checked before reading and written on failures and finished
 * files; the remaining functions word the user's messages.
 */
#include "jvimport_thread.h"

#include "db_error_report.h"
#include "dbaccess.h"
#include "folders.h"
#include "file_content.h"
#include "ibpp_tuning.h"
#include "jvlink_file.h"
#include "text_convert.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Text from the outside (database messages, file names) that may not be
// valid UTF-8 still reaches the user.
wxString lenientText(const std::string& s)
{
    wxString w = wxString::FromUTF8(s.c_str(), s.size());
    // FromUTF8 returns an empty string for bytes that are not UTF-8; read as Latin-1 instead,
    // every byte still shows as some character.
    if (w.empty() && !s.empty()) w = wxString(s.c_str(), wxConvISO8859_1);
    return w;
}

// Of each kind of record fault the end report names the first few; the
// reports of kind 208 stop after a number of records (the rest are counted).
constexpr size_t kFaultsNamed = 5;
// postRecordFault counts every fault but posts only the first 200.
constexpr int kFaultReports = 200;

// The faults named, and how many more there were.
wxString joinedFaults(const std::vector<wxString>& named, int count, const wxString& separator)
{
    wxString text;
    for (const wxString& n : named) text += (text.empty() ? "" : separator) + n;
    // Callers cap named at kFaultsNamed while count counts them all. Example: 5 named with a count
    // of 12 gives five entries and then one entry for the 7 others.
    if (count > static_cast<int>(named.size()))
        text += separator + wxString::Format(u8("ほか%d件"), count - static_cast<int>(named.size()));
    return text;
}

class SystemClock : public JVImportClock {
public:
    long long wallSeconds() override
    {
        using namespace std::chrono;
        // readRecords compares these whole seconds to end a slice.
        return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    }
    void sleepMs(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};


// An acquisition writing the data database leaves a mark beside it, named
// with its process id, until it has closed its attachment without a
// database error. A mark whose process is gone tells that a writer was
// killed or failed to write: its pages are in doubt.
constexpr const char* kWriterMark = ".writer.";

// The mark is a file beside the database, named for this process, and holds its id.
std::string ownWriterMark(const std::string& dbPath) { return nameOfThisProcess(dbPath, kWriterMark); }

// The marks of processes that no longer run.
std::vector<fs::path> deadWriterMarks(const std::string& dbPath)
{
    const fs::path db(dbPath);
    const std::string file = db.filename().string();
    // Keeps only marks whose base name is this database's file name, so marks of other databases
    // in the folder are left alone.
    return filesOfGoneProcesses(db.parent_path(), kWriterMark, [&](std::string_view base) { return base == file; });
}

}  // namespace

JVImportClock& systemJVImportClock()
{
    // One shared clock; tests can set another through the machine.
    static SystemClock clock;
    return clock;
}

wxString jvErrorText(int code)
{
    // A code of zero or above is not an error code of the component and gets the unknown-error
    // text.
    if (code >= 0) return wxString::Format(u8("不明なエラーです (%d)"), code);
    // Every negative code gets this heading with its number. Codes not listed below get no reason
    // line.
    wxString text = wxString::Format(u8("JV-Linkエラーが発生しました。 (%d)\n"), code);
    switch (code) {
    case -1: text += u8("利用可能なデータがありません"); break;
    case -2: text += u8("キャンセルされました"); break;
    case -111: text += u8("data specパラメータが不正です。"); break;
    case -401: text += u8("JV-Link内部でエラーが発生しました。JRA-VANへご連絡ください。"); break;
    // These codes share one text about the connection to the server.
    case -411:
    case -412:
    case -413:
    case -421:
    case -431:
        text += u8("Data Lab.サーバーへの接続時にエラーが発生しました。Data Lab.のサーバー、またはネットワークに問題が発生して"
                   "いる可能性があります。また、ウイルス対策ソフトによりケルヴォタリーの通信が遮断されている可能性もあります。");
        break;
    case -504: text += u8("サーバーがメンテナンス中です。"); break;
    default: break;
    }
    return text;
}

wxString jvOpenFailureText(int code)
{
    // Only NotInitialised gets a text; any other code gives an empty string, which callers test to
    // choose another text.
    if (code != jvresult::NotInitialised) return {};
    return wxString::Format(u8("JVデータフォルダー「%s」がないか、フォルダーでないか、読み込めません。"
                               "ツール > JV-Link設定 でJVデータフォルダーを選ぶか、環境変数 KVRO_TARLY_JVDATA で"
                               "指定してください。"),
                            wxString::FromUTF8(jvDataFolder()));
}

namespace {

// The system's reason in words, what the user can do about it, and when the
// next acquisition takes the file in.
struct UnreadableReason {
    wxString reason;
    wxString remedy;
    wxString closing;
};

const char* const kMissingHoldsText = "このファイルを読み込むまで、これより後のデータは取り込みません。";
const char* const kKeptClosing = "ファイルは削除していません。もう一度データ取得を行うと、このファイルを取り込みます。";
// How to go on when a file stays unreadable or without data for good.
const char* const kLeaveOut =
    "このファイルをJVデータフォルダーから取り除いてください。\n次のデータ取得で、このファイルなしで続けるかを選べます。";
wxString keptClosing() { return u8(kKeptClosing) + "\n" + u8("直せないときは、") + u8(kLeaveOut); }

UnreadableReason unreadableFileReason(const JVReadFailure& f)
{
    // Reasons are chosen in order: a link whose target is missing, then something that is not a
    // file, then by errno.
    if (!f.linkTarget.empty())
        return {u8("リンク先のファイルがありません"), u8("リンク先（共有フォルダーなど）を使えるようにしてください。"),
                u8("ファイルは削除していません。リンク先を使えるようにしてからもう一度データ取得を行うと、"
                   "このファイルを取り込みます。")};
    // The reason line comes from the fault text of the error and the kind together.
    const wxString reason = u8(fileReadFaultText({f.error, f.kind}));
    if (f.kind != NotAFile::None)
        return {reason, u8("JVデータフォルダーから取り除くか、データのファイルに置き換えてください。"),
                u8("何も削除していません。データのファイルに置き換えてからもう一度データ取得を行うと、"
                   "このファイルを取り込みます。取り除いたときは、次のデータ取得はこれを読まずに続けます。")};
    switch (f.error) {
    // Permission errors: the file stays owed and is read once it is readable.
    case EACCES:
    case EPERM: return {reason, u8("ファイルの所有者か権限を直して、読めるようにしてください。"), keptClosing()};
    // A missing path: the file is read only if it is put back; otherwise the next run asks.
    case ENOENT:
    case ENOTDIR:
        // Only a file put back is read: one gone for good is asked about.
        return {reason, u8("ファイルをJVデータフォルダーの元の場所に戻してください。"),
                u8("ファイルを元の場所に戻してからもう一度データ取得を行うと、このファイルを取り込みます。"
                   "戻せないときは、次のデータ取得で、このファイルなしで続けるかを選べます。")};
    // Input/output errors point to the disk or share; unknown errors get the general advice.
    case EIO: return {reason, u8("ディスクや共有フォルダーの接続を確かめてください。"), keptClosing()};
    default: return {reason, u8("ファイルを読めるようにしてください。"), keptClosing()};
    }
}

UnreadableReason unreadableFolderReason(int error)
{
    // All folder reasons share this closing line, except the one for a missing folder.
    const wxString closing = u8("直してからもう一度データ取得を行うと、このフォルダーのファイルを取り込みます。");
    switch (error) {
    case EACCES:
    case EPERM:
        return {u8(fileErrorText(error)), u8("フォルダーの所有者か権限を直して、読めるようにしてください。"), closing};
    case ENOENT:
    case ENOTDIR:
        return {u8("フォルダーがありません"), u8("フォルダーをJVデータフォルダーの元の場所に戻してください。"),
                u8("フォルダーを元の場所に戻してからもう一度データ取得を行うと、このフォルダーのファイルを取り込みます。")};
    case EIO: return {u8(fileErrorText(error)), u8("ディスクや共有フォルダーの接続を確かめてください。"), closing};
    default: return {u8(fileErrorText(error)), u8("フォルダーを読めるようにしてください。"), closing};
    }
}

}  // namespace

wxString jvUnreadableFileText(const JVReadFailure& failure, const std::string& fileName)
{
    const UnreadableReason why = failure.folder ? unreadableFolderReason(failure.error) : unreadableFileReason(failure);
    // The failure's own path is preferred over fileName; either may hold bytes that are not UTF-8.
    wxString place = lenientText(failure.path.empty() ? fileName : failure.path);
    // A link adds its target after an arrow, so the user sees both ends.
    if (!failure.linkTarget.empty()) place += u8(" → ") + lenientText(failure.linkTarget);
    // A sentence a line: a box does not wrap.
    return wxString::Format(failure.folder ? u8("JVデータのフォルダーを読み込めませんでした（%s）。\n%s\n%s\n%s")
                                           : u8("JVデータのファイルを読み込めませんでした（%s）。\n%s\n%s\n%s"),
                            why.reason, place, why.remedy, why.closing);
}

namespace {

const char* const kCopyAgain = "元のファイルをもう一度JVデータフォルダーにコピーしてください。\n";

// What to do with a data file that could not be taken as read, and what
// becomes of it.
wxString notWholeClosing(JVFileKeeping keeping)
{
    // RealTime is picked by noRecordFile when no ledger is kept, and tells that the next
    // acquisition goes on without the file.
    if (keeping == JVFileKeeping::RealTime)
        return u8(kCopyAgain)
               + u8("ファイルは削除していません。この速報データは取り込んでいません。\n"
                    "データの入ったファイルに置き換えてからもう一度取得すると、このファイルを取り込みます。\n"
                    "置き換えられないときは、このファイルをJVデータフォルダーから取り除いてください。\n"
                    "次の取得は、このファイルなしで行います。");
    // The owed cases share this text, which says that nothing later is read until this file is.
    const wxString kept = u8(kCopyAgain)
                          + u8("ファイルは削除していません。このファイルを読み込むまで、これより後のデータは取り込みません。\n"
                               "データの入ったファイルに置き換えてからもう一度データ取得を行うと、このファイルを取り込みます。\n");
    // ReadBefore adds that removing the file leaves the earlier records as they are.
    if (keeping == JVFileKeeping::ReadBefore)
        return kept
               + u8("このファイルのデータは前に読み込んであります。置き換えられないときは、"
                    "このファイルをJVデータフォルダーから取り除いてください。\n"
                    "次のデータ取得は、前に読み込んだデータのまま続けます。");
    // The plain owed case ends with the advice to remove the file and answer the question next
    // time.
    return kept + u8("置き換えられないときは、") + u8(kLeaveOut);
}

// "60件目のレコードの後: NULバイト 228960バイト（ファイルの終わりまで、レコードおよそ180件分の長さ）"
wxString stretchText(const JVByteStretch& s)
{
    // A stretch with no record before it is placed before the first record.
    const wxString place = s.recordsBefore == 0 ? u8("1件目のレコードの前")
                                                : wxString::Format(u8("%lld件目のレコードの後"), s.recordsBefore);
    wxString what;
    if (s.byteOrderMark) what = u8("バイト順マーク（BOM）");
    else if (s.onlyNulBytes()) what = u8("NULバイト");
    else if (s.onlyLineEnds()) what = u8("空の行");
    else what = u8("レコードでないバイト");
    // Example of the estimate below: a stretch of 228960 bytes after 1272-byte records gives
    // (228960 + 636) / 1272 = 180 records, rounded to the nearest. There is no estimate for a
    // byte-order mark or for a stretch shorter than one record.
    std::vector<wxString> notes;
    if (!s.byteOrderMark && !s.onlyNulBytes() && s.nulBytes > 0)
        notes.push_back(wxString::Format(u8("うちNULバイト %lldバイト"), s.nulBytes));
    if (s.toTheEnd) notes.push_back(u8("ファイルの終わりまで"));
    // The records it took the place of, told by the length of the one before.
    if (!s.byteOrderMark && s.recordBytesBefore > 0 && s.bytes >= s.recordBytesBefore)
        notes.push_back(wxString::Format(u8("レコードおよそ%lld件分の長さ"),
                                         (s.bytes + s.recordBytesBefore / 2) / s.recordBytesBefore));
    wxString text = place + u8(": ") + what + wxString::Format(u8(" %lldバイト"), s.bytes);
    // The count equals the number of notes, so no "more" entry is added.
    if (!notes.empty()) text += u8("（") + joinedFaults(notes, static_cast<int>(notes.size()), u8("、")) + u8("）");
    return text;
}

}  // namespace

wxString jvNotWholeFileText(const JVFileScan& scan, const std::string& path, JVFileKeeping keeping)
{
    wxString reason, holds;
    // A scan that found records always takes the Other branch, whatever content() reports.
    switch (scan.records > 0 ? FileContent::Other : scan.content()) {
    case FileContent::Empty:
        reason = u8("空です");
        holds = u8("コピーや同期が終わっていないときは、終わるまで待ってください。\n終わっていれば、");
        break;
    case FileContent::NulBytesOnly:
        reason = u8("NULバイトだけです");
        holds = u8("コピーが途中で止まったときに残るファイルです。\n");
        break;
    case FileContent::Other:
        // Other with no records: bytes were there but none formed a record.
        if (scan.records == 0) {
            reason = u8("レコードが1件もありません");
            holds = u8("JVデータのファイルではないか、壊れています。\n");
            break;
        }
        {
            // NUL bytes from the last record to the end: a copy that set the
            // file's size first and stopped.
            const bool nulTail = scan.stretchCount == 1 && scan.stretches.front().toTheEnd
                                 && scan.stretches.front().onlyNulBytes();
            // A NUL tail is exactly one stretch, running to the end, of NUL bytes only; anything
            // else counts as damage.
            reason = nulTail ? u8("レコードの後がNULバイトです") : u8("レコードでないバイトがあります");
            // None when it was mended since the run stopped on it.
            holds = wxString::Format(scan.stretchCount > 0
                                         ? u8("このファイルにはレコードが%lld件ありますが、次のところはレコードではありません。\n")
                                         : u8("このファイルにはレコードが%lld件あります。\n"),
                                     scan.records);
            // Each stretch kept goes on its own indented line.
            for (const JVByteStretch& st : scan.stretches) holds += u8("　") + stretchText(st) + "\n";
            // The scan may count more stretches than it kept; the rest are summed up with their
            // stray byte total.
            if (scan.stretchCount > static_cast<long long>(scan.stretches.size()))
                holds += wxString::Format(u8("　ほか%lld箇所（合わせて%lldバイト）\n"),
                                          scan.stretchCount - static_cast<long long>(scan.stretches.size()),
                                          scan.strayBytes);
            holds += nulTail ? u8("ダウンロードやコピーが途中で止まったときに残るファイルです。\n")
                             : u8("ファイルの一部が壊れています。\n");
            holds += u8("このファイルのレコードは1件も取り込んでいません。\n");
        }
        break;
    }
    // A sentence a line: a box does not wrap.
    return wxString::Format(u8("JVデータのファイルを読み込めませんでした（%s）。\n%s\n"), reason, lenientText(path)) + holds
           + notWholeClosing(keeping);
}

wxString jvNoRecordFileText(FileContent content, const std::string& path)
{
    JVFileScan scan;
    // Builds a scan with no records from content alone, so the text is worded as for an owed file.
    scan.size = content == FileContent::Empty ? 0 : 1;
    scan.strayNulBytes = content == FileContent::NulBytesOnly ? 1 : 0;
    return jvNotWholeFileText(scan, path, JVFileKeeping::Owed);
}

wxString jvDeletedFileText(const JVFileEntry& file, bool readBefore)
{
    wxString text = wxString::Format(u8("ファイル「%s」は壊れていたため、JVデータフォルダーから削除しました。\n"),
                                     lenientText(file.name));
    if (!file.path.empty()) text += lenientText(file.path) + "\n";
    text += u8("新しいコピーをJVデータフォルダーに置いてからもう一度データ取得を行うと、このファイルを取り込みます。\n");
    return text + (readBefore ? u8("このファイルのデータは前に読み込んであります。新しいコピーを置かなければ、"
                                   "次のデータ取得は前に読み込んだデータのまま続けます。")
                              : u8(kMissingHoldsText));
}

namespace {

// "20260831180000" as "2026/08/31 18:00:00".
wxString stampText(const std::string& stamp)
{
    // Stamps that are not 14 characters are shown as they are.
    if (stamp.size() != 14) return lenientText(stamp);
    return wxString::Format("%s/%s/%s %s:%s:%s", stamp.substr(0, 4), stamp.substr(4, 2), stamp.substr(6, 2),
                            stamp.substr(8, 2), stamp.substr(10, 2), stamp.substr(12, 2));
}

const char* const kMissingHead = "前回のデータ取得で読み込めなかったファイルが、JVデータフォルダーにありません。\n";
const char* const kDeletedHead =
    "前回のデータ取得で、壊れていたため削除したファイルが、まだJVデータフォルダーにありません。\n";

// The owed files that are gone, those a run deleted apart, and that nothing
// after them is read.
wxString missingFilesHead(const std::vector<JVFileEntry>& missing, const std::vector<JVFileEntry>& deleted)
{
    wxString text;
    // Files lost since the last run and files deleted as damaged get separate headings, and the
    // closing line says that nothing after them is taken in.
    if (!missing.empty()) text += u8(kMissingHead) + jvStoredFilesText(missing, true) + "\n";
    if (!deleted.empty()) text += u8(kDeletedHead) + jvStoredFilesText(deleted, true) + "\n";
    return text + u8(kMissingHoldsText) + "\n";
}

// What cannot be done, for the way on without the files.
wxString cannotText(const std::vector<JVFileEntry>& missing, const std::vector<JVFileEntry>& deleted)
{
    // The wording depends on which kinds are present: put back, place anew, or both.
    if (deleted.empty()) return u8("戻せないときは、");
    return missing.empty() ? u8("置けないときは、") : u8("戻せないときや置けないときは、");
}

}  // namespace

wxString jvStoredFileName(const JVFileEntry& f)
{
    return wxString::Format(u8("%s（データ「%s」、%sのファイル）"), lenientText(f.name), lenientText(f.spec),
                            stampText(f.stamp));
}

wxString jvStoredFilesText(const std::vector<JVFileEntry>& files, bool gone)
{
    wxString text;
    // At most kStoredFilesNamed files are named; the rest are counted in one line.
    const size_t named = std::min(files.size(), kStoredFilesNamed);
    for (size_t i = 0; i < named; ++i) {
        const JVFileEntry& f = files[i];
        if (!text.empty()) text += "\n";
        text += u8("　") + jvStoredFileName(f);
        // gone chooses the "original place" label for files no longer there.
        if (!f.path.empty()) text += (gone ? u8("\n　　元の場所: ") : u8("\n　　場所: ")) + lenientText(f.path);
        // formerPath is set by placeWhereLookedFor when the data folder has changed since the file
        // was owed.
        if (!f.formerPath.empty()) text += u8("\n　　読み込めなかったときの場所: ") + lenientText(f.formerPath);
    }
    if (files.size() > named) text += wxString::Format(u8("\n　ほか%d件"), static_cast<int>(files.size() - named));
    return text;
}

wxString jvGoOnWithoutQuestion(const std::vector<JVFileEntry>& missing, const std::vector<JVFileEntry>& deleted)
{
    wxString text = missingFilesHead(missing, deleted);
    // Each kind present gets its own line saying what to do before answering no.
    if (!missing.empty())
        text += u8("ファイルを元の場所に戻せるときは「いいえ」を選び、戻してからもう一度データ取得を行ってください。\n");
    if (!deleted.empty())
        text += u8("新しいコピーを置けるときは「いいえ」を選び、置いてからもう一度データ取得を行ってください。\n");
    return text
           + u8("「はい」を選ぶと、このファイルのデータを取り込まずに、後のファイルから続けます。\n\n"
                "このファイルなしで続けますか？");
}

wxString jvMissingFilesStopText(const std::vector<JVFileEntry>& missing, bool nobodyToAsk,
                                const std::vector<JVFileEntry>& deleted)
{
    // The same head as the question; it is shown when the run stops instead of going on.
    wxString text = missingFilesHead(missing, deleted);
    if (!missing.empty()) text += u8("ファイルを元の場所に戻してから、もう一度データ取得を行ってください。\n");
    if (!deleted.empty())
        text += u8("新しいコピーをJVデータフォルダーの元の場所に置いてから、もう一度データ取得を行ってください。\n");
    // Without anyone to ask, the user is sent to the screen where the question can be answered.
    return text + cannotText(missing, deleted)
           + (nobodyToAsk ? u8("データベース > データ取得 を画面から行い、"
                               "このファイルなしで続けるかの問いに「はい」と答えてください。")
                          : u8("もう一度データ取得を行い、"
                               "このファイルなしで続けるかの問いに「はい」と答えてください。"));
}

JVImportUserInterface::~JVImportUserInterface() = default;

// Without an override, checkStoredFiles reads this as a stop.
JVGoOnAnswer JVImportUserInterface::askToGoOnWithout(const wxString&) { return JVGoOnAnswer::NobodyToAsk; }

// The system clock is used unless a test sets another.
JVImportThreadBase::JVImportThreadBase(JVImportUserInterface* ui) : userInterface(ui), clock_(&systemJVImportClock()) {}

JVImportThreadBase::~JVImportThreadBase()
{
    // Work not committed goes; the component is closed last.
    endRun();
    // The database closes before the component is released, and after endRun has rolled back.
    closeWriterDb();
    jvLink.Release();
}

void JVImportThreadBase::closeWriterDb()
{
    try {
        if (database) database->Disconnect();
    } catch (const IBPP::Exception&) {
        // A failed disconnect counts as a database error, so the writer mark stays.
        dbFailed_ = true;
    }
    // The handle is dropped even when the disconnect failed.
    database.clear();
    // The mark is removed only when the run had no database error, so a later run that finds a
    // dead mark repairs first.
    if (writerMark_.empty() || dbFailed_) return;
    std::error_code ec;
    fs::remove(writerMark_, ec);
    writerMark_.clear();
}

bool JVImportThreadBase::runStep()
{
    // An ended machine does nothing more and keeps answering false.
    if (ended()) return false;
    // Any step not listed leads to Stopped.
    int next = JVImportStep::Stopped;
    try {
        switch (step_) {
        case JVImportStep::NextJob: next = jvInit(); break;
        case JVImportStep::NextFile: next = fileStart(); break;
        case JVImportStep::ContinueReading: next = readRecords(); break;
        case JVImportStep::FileEnded: next = fileEnd(); break;
        case JVImportStep::AllRead: next = finish(); break;
        default: break;
        }
    } catch (const IBPP::Exception& e) {
        // A database error is reported with the counters, and the run stops.
        postDbError(e);
        next = JVImportStep::Stopped;
    } catch (const std::exception& e) {
        // Nothing may escape into the event loop.
        JVImportProgressState s = fullReport(JVImportKind::Error);
        // Any other exception becomes an Error report with its text.
        s.message = lenientText(e.what());
        postProgress(s);
        next = JVImportStep::Stopped;
    }
    step_ = next;
    if (step_ == JVImportStep::Stopped) {
        try {
            // Work is kept only on Stopped. A failure while keeping it marks the database failed,
            // so the writer mark stays.
            keepFinishedWork();
        } catch (const std::exception&) {
            // What was not kept is rolled back below.
            dbFailed_ = true;
        }
    }
    // Both Stopped and the other end steps release importers and the transaction here.
    if (ended()) endRun();
    return !ended();
}

void JVImportThreadBase::endRun()
{
    // A stopped run holds no transaction while its window stays open.
    resetImporters();
    // Importers are dropped first, because their statements belong to the transaction being rolled
    // back.
    rollbackTransaction();
    transaction.clear();
}

void JVImportThreadBase::postProgress(const JVImportProgressState& state)
{
    if (userInterface) userInterface->queueProgress(state);
}

JVImportProgressState JVImportThreadBase::fullReport(int kind) const
{
    // The counters of the whole run are copied; file-level sizes are left for callers that need
    // them.
    JVImportProgressState s(kind);
    s.readCount = readCount;
    s.downloadCount = downloadCount;
    s.downloadedCount = downloadedCount;
    s.fileNumber = fileNumber;
    s.totalSize = totalSize;
    // Bytes become whole kilobytes, rounded down.
    s.totalReadKB = totalBytesRead / 1024;
    s.fileName = lenientText(fileName);
    return s;
}

void JVImportThreadBase::postDbError(const IBPP::Exception& e, int code)
{
    // A failed write may have left pages of this run unwritten.
    dbFailed_ = true;
    // The report carries the current file's position as well.
    JVImportProgressState s = fullReport(JVImportKind::Error);
    s.fileSize = fileSize;
    s.fileBytesRead = fileBytesRead;
    s.code = code;
    std::string text = dbErrorText(e);
    if (isDiskFull(e)) {
        // diskFull stays set for the caller to see after the run.
        diskFull = true;
        // The engine's text names a file; the user needs its folder and the room to make.
        const std::string advice =
            database ? dbAccessAdvice(e, database->ServerName(), database->DatabaseName()) : std::string();
        // The advice comes only when a database handle exists to name the server and file.
        if (!advice.empty()) text = advice + "\n" + text;
    }
    s.message = lenientText(text);
    postProgress(s);
}

IBPP::Database JVImportThreadBase::openJVDbForImport()
{
    // The larger page cache applies only to this attachment.
    constexpr int kImportCachePages = 4096;  // 32 MB of 8 KB pages
    const std::string path = dbFilePath(DbId::JV);
    IBPP::Database db = makeDbHandle(path);
    IBPP::SetCacheBuffers(db, kImportCachePages);
    attachDb(db);
    // Marks tell only of local files, which the server road leaves alone.
    const bool local = db->ServerName().empty();
    // Dead marks are looked for only when the database is local.
    const std::vector<fs::path> dead = local ? deadWriterMarks(path) : std::vector<fs::path>{};
    // The repair needs the file to itself: this process's idle attachments go.
    dbaccess::closeCachedAttachments(path);
    try {
        // The recovery is told whether any dead writer mark was found.
        IBPP::RecoverFromDeadWork(db, !dead.empty());
    } catch (const IBPP::Exception& e) {
        // The engine's error keeps its text, with a lead asking the user to close the other
        // windows.
        throw e.WithLead(u8("前回のデータ取得が途中で終了したため、データベースの修復が必要ですが、できませんでした。"
                            "ケルヴォタリーのほかの画面をすべて閉じてから、もう一度データ取得を行ってください。")
                             .utf8_string());
    }
    // A remote database gets no mark of its own.
    if (!local) return db;
    std::error_code ec;
    // Dead marks go only after the recovery has succeeded.
    for (const fs::path& mark : dead) fs::remove(mark, ec);
    writerMark_ = ownWriterMark(path);
    // The mark holds this process's id.
    std::ofstream(writerMark_) << getpid() << '\n';
    // A run that cannot leave its mark does not write at all.
    if (!fs::exists(writerMark_, ec)) throw IBPP::Exception("openJVDbForImport", "Cannot write " + writerMark_);
    return db;
}

int JVImportThreadBase::dbConnectFailed(const IBPP::Exception& e)
{
    // A failed connection is reported without counters and with a fixed detail line.
    JVImportProgressState s(JVImportKind::Error);
    s.detail = u8("データベースへの接続に失敗しました");
    s.message = lenientText(dbErrorText(e));
    postProgress(s);
    return JVImportStep::Stopped;
}

int JVImportThreadBase::endFailed(const IBPP::Exception& e)
{
    // Rolls back before the component closes, and reports last.
    rollbackTransaction();
    jvLink->Close();
    postDbError(e);
    return JVImportStep::Stopped;
}

void JVImportThreadBase::postCompleted(const wxString& message)
{
    JVImportProgressState s(JVImportKind::Completed);
    s.message = message;
    // An empty message gives a bare Completed report without fault details.
    if (!message.empty()) {
        s.recordsLeftOut = recordsLeftOut_;
        s.fieldsAltered = fieldsAltered_;
        // The places are joined with the count of all records left out, so the ones not named are
        // counted.
        s.leftOutPlaces = joinedFaults(leftOutPlaces_, recordsLeftOut_, u8("、"));
        if (recordsLeftOut_ > 0)
            s.detail = wxString::Format(u8("不正なため取り込まなかったレコード: %d件\n"), recordsLeftOut_)
                       + joinedFaults(leftOutLines_, recordsLeftOut_, "\n");
        if (fieldsAltered_ > 0) {
            if (!s.detail.empty()) s.detail += "\n";
            s.detail += wxString::Format(u8("不正な値を置換文字または空にして取り込んだフィールド: %d件\n"), fieldsAltered_)
                        + joinedFaults(alteredLines_, fieldsAltered_, "\n");
        }
        // Ledger notes follow the fault details in the same detail text.
        if (const wxString notes = storedFilesNotes(); !notes.empty())
            s.detail += (s.detail.empty() ? "" : "\n") + notes;
    }
    postProgress(s);
}

wxString JVImportThreadBase::storedFilesNotes() const
{
    wxString text;
    // Sections keep a fixed order; empty ones are left out.
    const auto add = [&text](const char* heading, const std::vector<JVFileEntry>& files, bool gone) {
        if (files.empty()) return;
        text += (text.empty() ? "" : "\n") + u8(heading) + "\n" + jvStoredFilesText(files, gone);
    };
    add("読み込まずに進めたファイル（このファイルのデータは取り込んでいません）:", passedOver_, true);
    add("ファイルでなかったため読み込めなかったものが、JVデータフォルダーから取り除かれていました。"
        "これを読み込まずに進めました:",
        goneNotFiles_, true);
    add("読み込んだ後に読み込めなくなったファイルが、JVデータフォルダーから取り除かれていました。"
        "前に読み込んだデータのまま進めました:",
        goneReadBefore_, true);
    add("取得済みの位置より前の時刻のファイルが後から置かれていたため、そのファイルの位置から後のファイルを読み直しました:",
        readAgain_, false);
    add("読み込んだ後に大きさが変わったファイルがあったため、そのファイルの位置から後のファイルを読み直しました:",
        changedReadAgain_, false);
    add("取り込めなかったレコードがあったファイルが置き換えられていたため、そのファイルの位置から後のファイルを読み直しました:",
        replacedReadAgain_, false);
    return text;
}

void JVImportThreadBase::noteReadAgain(const JVFileCheck& check)
{
    // Lists from several checks in one run add up here.
    readAgain_.insert(readAgain_.end(), check.late.begin(), check.late.end());
    changedReadAgain_.insert(changedReadAgain_.end(), check.changed.begin(), check.changed.end());
    replacedReadAgain_.insert(replacedReadAgain_.end(), check.replaced.begin(), check.replaced.end());
}

void JVImportThreadBase::tellReadAgain(JVImportProgressState& started, const JVFileCheck& check,
                                       const std::vector<std::string>& specs)
{
    for (const std::string& spec : specs) {
        // For each spec, only the first file to read again in listing order is named.
        const JVFileEntry* first = check.firstToReadAgain(spec);
        if (!first) continue;
        const auto in = [&](const std::vector<JVFileEntry>& files) {
            return std::any_of(files.begin(), files.end(), [&](const JVFileEntry& f) { return f.sameFile(*first); });
        };
        // The reason is chosen in order: changed first, then replaced, otherwise late.
        const char* why = "%sは後から置かれたため、このファイルの位置から読み直します。";
        if (in(check.changed)) why = "%sは読み込んだ後に大きさが変わったため、このファイルの位置から読み直します。";
        else if (in(check.replaced))
            why = "%sは取り込めなかったレコードがあったファイルで、その後置き換えられたため、"
                  "このファイルの位置から読み直します。";
        started.detail += (started.detail.empty() ? "" : "\n") + wxString::Format(u8(why), jvStoredFileName(*first));
        // readAgainFrom gets one name per spec, in the order of specs.
        started.readAgainFrom.push_back(lenientText(first->name));
    }
}

void JVImportThreadBase::noteFileRead()
{
    // The row goes into the run's transaction; left out is set when any record of the current file
    // was refused.
    if (keepsFileLedger) ledgerWriter_.noteRead(database, transaction, jvLink->CurrentFile(), fileRecordsLeftOut_ > 0);
}

JVImportProgressState JVImportThreadBase::openFailure(int code) const
{
    JVImportProgressState s(JVImportKind::Error);
    // A folder that cannot be read is named with its reason: the code adds nothing.
    if (code == jvresult::Unreadable) {
        // An unreadable folder gets only the message, without a code.
        s.message = jvUnreadableFileText(jvLink->ReadFailure(), {});
        return s;
    }
    // Other codes keep their number; the message stays empty for codes other than NotInitialised.
    s.code = code;
    s.message = jvOpenFailureText(code);
    return s;
}

int JVImportThreadBase::checkStoredFiles(const std::string& specIds, const std::vector<JVSpecPosition>& positions,
                                         JVFileCheck& check)
{
    // The check is cleared first, so callers never see a previous run's lists.
    check = {};
    if (!keepsFileLedger || specIds.empty()) return 0;
    std::vector<JVFileEntry> listing;
    const int rc = jvLink->StoredFiles(specIds, listing);
    // -1 from StoredFiles: no listing, so nothing is held against it.
    if (rc == -1) return 0;  // a component that cannot list: nothing to hold against
    try {
        // The ledger is loaded in a read-only transaction of its own.
        IBPP::Transaction tr = IBPP::TransactionFactory(database, IBPP::amRead);
        tr->Start();
        if (rc < 0) {
            // A data folder without stored data has nothing to give (open
            // says so) until files have been read from it: then it is gone.
            const JVReadFailure f = jvLink->ReadFailure();
            // A missing data folder is not an error while no file has ever been read.
            const bool noStoreYet = rc == jvresult::Unreadable && f.folder && f.error == ENOENT
                                    && !JVFileLedger::holdsAnyFile(database, tr);
            // The read transaction ends before either outcome.
            tr->Commit();
            if (noStoreYet) return 0;
            postProgress(openFailure(rc));
            return JVImportStep::Stopped;
        }
        std::vector<std::string> specs;
        // specIds is a run of four-character codes; a trailing part shorter than four is ignored.
        // Example: "ABCDEFGH" gives "ABCD" and "EFGH".
        for (size_t i = 0; i + 4 <= specIds.size(); i += 4) specs.push_back(specIds.substr(i, 4));
        const JVFileLedger ledger = JVFileLedger::load(database, tr, specs);
        // Committed before the writes below, which use transactions of their own.
        tr->Commit();
        check = compareStoredFiles(listing, positions, ledger);
        // Seeding comes before forgetting, each in its own transaction, so a later failure leaves
        // the seeding done.
        seedReadFiles(database, check.seed, check.seededSpecs);
        // What was never a file, or was read whole before, and is gone is
        // owed no more: said once, at this run's end.
        forgetOwedFiles(database, check.gone);
        // Forgetting matches spec, stamp and name only, so the paths are changed after it.
        forgetOwedFiles(database, check.goneReadBefore);
        // The paths of every reported file are brought up to the current data folder before they
        // are shown.
        for (std::vector<JVFileEntry>* files :
             {&check.missing, &check.missingDeleted, &check.gone, &check.goneReadBefore}) {
            for (JVFileEntry& f : *files) placeWhereLookedFor(f);
        }
        // These files are told in the end report whatever the answer is.
        goneNotFiles_.insert(goneNotFiles_.end(), check.gone.begin(), check.gone.end());
        goneReadBefore_.insert(goneReadBefore_.end(), check.goneReadBefore.begin(), check.goneReadBefore.end());
        // With nothing missing, the run goes on without a question.
        if (check.missing.empty() && check.missingDeleted.empty()) return 0;
        const JVGoOnAnswer answer =
            userInterface ? userInterface->askToGoOnWithout(jvGoOnWithoutQuestion(check.missing, check.missingDeleted))
                          : JVGoOnAnswer::NobodyToAsk;
        // Anything but GoOn stops, NobodyToAsk included; that case gets wording that sends the
        // user to the screen.
        if (answer != JVGoOnAnswer::GoOn) {
            JVImportProgressState s(JVImportKind::Error);
            s.message =
                jvMissingFilesStopText(check.missing, answer == JVGoOnAnswer::NobodyToAsk, check.missingDeleted);
            postProgress(s);
            return JVImportStep::Stopped;
        }
        // Only after a yes are the missing rows deleted, so a stopped run leaves them owed.
        forgetOwedFiles(database, check.missing);
        forgetOwedFiles(database, check.missingDeleted);
        // The files passed over are named in the end report.
        passedOver_.insert(passedOver_.end(), check.missing.begin(), check.missing.end());
        passedOver_.insert(passedOver_.end(), check.missingDeleted.begin(), check.missingDeleted.end());
    } catch (const IBPP::Exception& e) {
        // A database error in any of these steps stops the run.
        postDbError(e);
        return JVImportStep::Stopped;
    }
    return 0;
}

void JVImportThreadBase::placeWhereLookedFor(JVFileEntry& owed) const
{
    // The place recorded is that of the JV data folder of the run that
    // stopped; the user may have chosen another since.
    const std::string now = jvLink->StoredFilePath(owed);
    // An empty answer keeps the recorded place.
    if (now.empty()) return;
    // The comparison uses the ledger's own conversion, so an unchanged path sets no former place.
    if (jvLedgerPath(now) != owed.path) owed.formerPath = owed.path;
    owed.path = now;
}

wxString JVImportThreadBase::recordPlace() const
{
    // The record number counts from 1 within the current file.
    return wxString::Format(u8("ファイル「%s」の%d件目"), lenientText(fileName), fileRecordNumber);
}

// The place and the fault text go on two lines, with the fault indented.
wxString JVImportThreadBase::namedFault(const wxString& what) const
{
    // Two lines: a box does not wrap, and keeps within a small screen so.
    return recordPlace() + u8(":\n　") + what;
}

void JVImportThreadBase::postRecordFault(const wxString& message, bool leftOut)
{
    // The counter keeps growing past the limit; nothing more is posted.
    if (++faultReports_ > kFaultReports) return;
    JVImportProgressState s = fullReport(JVImportKind::RecordFault);
    s.fileSize = fileSize;
    s.fileBytesRead = fileBytesRead;
    s.recordNumber = fileRecordNumber;
    s.recordLeftOut = leftOut;
    s.message = message;
    postProgress(s);
}

wxString JVImportThreadBase::completedText() { return u8("データの取得が完了しました。"); }
wxString JVImportThreadBase::cancelledText() { return u8("データ取得をキャンセルしました。"); }

void JVImportThreadBase::resetCounters()
{
    // Fault counters and the ledger lists are left as they are.
    lastCode = 0;
    readCount = downloadCount = downloadedCount = 0;
    fileNumber = fileSize = fileBytesRead = 0;
    totalSize = totalBytesRead = 0;
    fileOpen = false;
}

// Asks the component how many downloads are done.
void JVImportThreadBase::askStatus() { downloadedCount = jvLink->Status(); }

JVRowImporter* JVImportThreadBase::importerFor(std::string_view rec)
{
    // Importers hold statements of one database and transaction; a change of either drops them
    // all, along with the ledger writer.
    if (importersDb_ != database.get() || importersTr_ != transaction.get()) resetImporters();
    importersDb_ = database.get();
    importersTr_ = transaction.get();
    // The record type is its first two characters.
    const std::string_view type = rec.substr(0, 2);
    for (const auto& imp : importers_)
        if (imp->recordType() == type) return imp.get();
    std::unique_ptr<JVRowImporter> created = createRowImporter(rec, database, transaction);
    // nullptr: no importer serves this type.
    if (!created) return nullptr;
    // Each new importer takes the hold setting of the moment it is created.
    if (holdMasterRows) created->holdRows();
    importers_.push_back(std::move(created));
    return importers_.back().get();
}

void JVImportThreadBase::resetImporters()
{
    // The ledger writer's statement belongs to the same transaction, so it is forgotten with the
    // importers.
    ledgerWriter_.reset();
    importer = nullptr;
    importers_.clear();
    importersDb_ = nullptr;
    importersTr_ = nullptr;
}

void JVImportThreadBase::writeHeldRows()
{
    for (const auto& imp : importers_) imp->writeHeldRows();
}

void JVImportThreadBase::keepFileRows()
{
    for (const auto& imp : importers_) imp->keepFileRows();
}

void JVImportThreadBase::dropFileRows()
{
    for (const auto& imp : importers_) imp->dropFileRows();
}

void JVImportThreadBase::forgetHeldRows()
{
    for (const auto& imp : importers_) imp->forgetHeldRows();
}

void JVImportThreadBase::rollbackTransaction()
{
    // Without a transaction there is nothing to roll back or forget.
    if (!transaction) return;
    // Held rows are dropped first so that none of them is written later.
    forgetHeldRows();
    try {
        // A transaction never started is not rolled back.
        if (transaction->Started()) transaction->Rollback();
    } catch (const IBPP::Exception&) {
        // The connection is gone; the engine drops the work with it.
        dbFailed_ = true;
    }
}

int JVImportThreadBase::downloadingWait(int resumeStep)
{
    // One wait per step, then back to the event loop.
    clock_->sleepMs(kDownloadWaitMs);
    // A stop request is honoured after the wait, before anything more is read.
    if (stopRequested()) {
        postProgress(fullReport(JVImportKind::Cancelled));
        return JVImportStep::Stopped;
    }
    // Status is asked only while downloads are pending.
    if (downloadCount != downloadedCount) askStatus();
    return resumeStep;
}

int JVImportThreadBase::getsAtFileStart()
{
    // The first Gets of a file. A positive code or NotRecords returns 0, and the caller goes on
    // with the record or the bad bytes in hand.
    lastCode = jvLink->Gets(record, fileName);
    // Bytes that are no record: the file may be one to pass over.
    if (lastCode > 0 || lastCode == jvresult::NotRecords) return 0;
    // 0 ends the reading, -1 ends the file, and -3 waits for downloads and then retries the file
    // start.
    if (lastCode == 0) return JVImportStep::AllRead;
    if (lastCode == -1) return JVImportStep::FileEnded;
    if (lastCode == -3) return downloadingWait(JVImportStep::NextFile);
    return readFailed();
}

int JVImportThreadBase::readFailed()
{
    // Bytes that are not records are worded by noRecordFile.
    if (lastCode == jvresult::NotRecords) return noRecordFile();
    // Codes -402 and -403 are treated as a damaged file.
    const bool damaged = lastCode == -402 || lastCode == -403;
    const JVFileEntry file = jvLink->CurrentFile();
    // The file stays owed: no later run reads past it without a word.
    bool owedKept = true;
    int owedAs = -1;
    // The ledger is written only for damaged or unreadable files; other failures stop without a
    // row.
    if (keepsFileLedger && (damaged || lastCode == jvresult::Unreadable)) {
        const bool notAFile = !damaged && jvLink->ReadFailure().kind != NotAFile::None;
        // Damaged becomes OwedDeleted; something that is not a file becomes OwedNotAFile; any
        // other unreadable case becomes Owed.
        owedKept = noteOwed(damaged ? JVLedgerState::OwedDeleted
                                    : (notAFile ? JVLedgerState::OwedNotAFile : JVLedgerState::Owed),
                            &owedAs);
    }
    // A damaged file goes only once a run owes it: else nothing would.
    const bool deleted = damaged && owedKept;
    // The damaged file is deleted only when its owed row was written; otherwise nothing would hold
    // later runs back.
    if (deleted) jvLink->FileDelete(fileName);
    JVImportProgressState s = fullReport(JVImportKind::Error);
    s.fileSize = fileSize;
    // The message is chosen in order: the missing-folder text with its code, then the
    // unreadable-file text, then the general error text.
    s.message = jvOpenFailureText(lastCode);
    // The JV data folder gone during the run: told as at the start, naming it.
    if (!s.message.empty()) s.code = lastCode;
    else if (lastCode == jvresult::Unreadable) s.message = jvUnreadableFileText(jvLink->ReadFailure(), fileName);
    else s.message = jvErrorText(lastCode);
    if (deleted) {
        JVFileEntry named = file;
        // A component that names no file gets the name from Gets.
        if (named.name.empty()) named.name = fileName;
        s.message += (s.message.EndsWith("\n") ? "" : "\n")
                     + jvDeletedFileText(named, owedAs == JVLedgerState::OwedReadBefore);
    }
    // When the row could not be written, the user is told that later data is not held back.
    if (!owedKept) s.message += owedNotKeptText(damaged);
    postProgress(s);
    return JVImportStep::Stopped;
}

bool JVImportThreadBase::noteOwed(int state, int* written)
{
    try {
        // The state actually written may differ from the state asked; see noteOwedFile.
        const int w = noteOwedFile(database, jvLink->CurrentFile(), state);
        if (written) *written = w;
        return true;
    } catch (const IBPP::Exception&) {
        return false;
    }
}

wxString JVImportThreadBase::owedNotKeptText(bool damaged)
{
    // The damaged case adds that the file was kept.
    return u8("\nこのファイルを読み込むまで後のデータを取り込まないよう記録することが、データベースのエラーでできませんでした。")
           + (damaged ? u8("そのため、ファイルは削除していません。") : wxString());
}

int JVImportThreadBase::noRecordFile()
{
    const JVFileEntry file = jvLink->CurrentFile();
    // The component's path is preferred over fileName.
    const std::string path = file.path.empty() ? fileName : file.path;
    JVFileScan scan;
    // One gone meanwhile is told as holding no record.
    FileReadFault fault;
    // A file that cannot be scanned gets a scan with no records and a size of 1.
    if (!scanJVDataFile(path, scan, fault)) {
        scan = {};
        scan.size = 1;
    }
    // Not read: the file stays owed, and the resume point or the from-time before it.
    bool owedKept = true;
    int owedAs = JVLedgerState::Owed;
    // Without a ledger nothing is written and owedKept stays true.
    if (keepsFileLedger) owedKept = noteOwed(JVLedgerState::Owed, &owedAs);
    JVImportProgressState s = fullReport(JVImportKind::Error);
    // The size is shown only for a file that was opened.
    s.fileSize = fileOpen ? fileSize : 0;
    fileOpen = false;
    // No ledger gives RealTime; a row that had been read gives ReadBefore; anything else gives
    // Owed.
    const JVFileKeeping keeping = !keepsFileLedger                             ? JVFileKeeping::RealTime
                                  : owedAs == JVLedgerState::OwedReadBefore ? JVFileKeeping::ReadBefore
                                                                              : JVFileKeeping::Owed;
    s.message = jvNotWholeFileText(scan, path, keeping);
    if (!owedKept) s.message += owedNotKeptText(false);
    postProgress(s);
    return JVImportStep::Stopped;
}

bool looksLikeJVRecord(std::string_view rec) { return startsWithJVRecordType(rec); }

int JVImportThreadBase::readRecords()
{
    // A slice ends when the wall second changes, and returns to the event loop.
    const long long sliceStart = clock_->wallSeconds();
    for (;;) {
        lastCode = jvLink->Gets(record, fileName);
        if (lastCode == 0) return JVImportStep::AllRead;
        if (lastCode == -1) return JVImportStep::FileEnded;
        // A download wait posts a Reading report only when the run goes on.
        if (lastCode == -3) {
            const int next = downloadingWait(JVImportStep::ContinueReading);
            if (next == JVImportStep::ContinueReading) postReading();
            return next;
        }
        // Any other negative code ends the run through readFailed.
        if (lastCode < 0) return readFailed();
        // A failed import stops the run.
        if (!importRecord(recordView())) return JVImportStep::Stopped;
        // Bytes are counted after a record is taken in, so a failed import does not count.
        fileBytesRead += lastCode;
        totalBytesRead += lastCode;
        // At least one record is read per call, even when the second changes at once.
        if (clock_->wallSeconds() != sliceStart) {
            if (downloadCount != downloadedCount) askStatus();
            postReading();
            return JVImportStep::ContinueReading;
        }
    }
}

void JVImportThreadBase::postReading()
{
    JVImportProgressState s = fullReport(JVImportKind::Reading);
    s.fileSize = fileSize;
    s.fileBytesRead = fileBytesRead;
    postProgress(s);
}

// The length is lastCode, clamped to at least 0 and to at most the buffer's size.
std::string_view JVImportThreadBase::recordView() const
{
    // The length is the component's answer; never more than it handed over.
    return std::string_view(record.data(), std::min(static_cast<size_t>(std::max(lastCode, 0)), record.size()));
}

bool JVImportThreadBase::importRecord(std::string_view rec)
{
    // The number rises even for records that no importer serves.
    ++fileRecordNumber;
    // The file's importer is reused while the type matches; otherwise importerFor finds or creates
    // one.
    JVRowImporter* target = importer && importer->recordType() == rec.substr(0, 2) ? importer : nullptr;
    try {
        // A record of another type inside a file goes to its own importer.
        if (!target) target = importerFor(rec);
        if (!target) return true;  // a type no importer serves is passed over
        // Rows held back are written first for an importer that reads them.
        if (target->readsHeldRows()) writeHeldRows();
        target->import(rec);
        ++recordsImported;
        if (!target->fieldFaults().empty()) {
            wxString fields;
            for (const JVFieldFault& f : target->fieldFaults()) {
                const wxString field = lenientText(jvFieldFaultText(target->recordType(), rec.data(), f));
                fields += (fields.empty() ? "" : u8("、")) + field;
                // Only the first kFaultsNamed fields are named for the end report; all of them are
                // counted.
                if (alteredLines_.size() < kFaultsNamed) alteredLines_.push_back(namedFault(field));
                ++fieldsAltered_;
            }
            // One report per record, listing every field altered.
            postRecordFault(recordPlace() + u8("のレコード: ") + fields, false);
        }
        return true;
    } catch (const IBPP::Exception& e) {
        postDbError(e);
    } catch (const JVRecordError& e) {
        // Refused before anything of it was bound: one bad record does not
        // hold the rest of the file and the files after it back.
        const wxString why = lenientText(e.what());
        // The first kFaultsNamed records left out are named; all of them are counted, per run and
        // per file.
        if (leftOutLines_.size() < kFaultsNamed) {
            leftOutPlaces_.push_back(recordPlace());
            leftOutLines_.push_back(namedFault(why));
        }
        ++recordsLeftOut_;
        ++fileRecordsLeftOut_;
        postRecordFault(recordPlace() + u8("のレコードを取り込みませんでした: ") + why, true);
        return true;
    }
    // Reached only after a database error, which stops the run.
    return false;
}

void JVImportThreadBase::beginFile()
{
    // Counters are reset per file; fileNumber counts every file started.
    fileOpen = true;
    ++fileNumber;
    fileRecordNumber = 0;
    fileRecordsLeftOut_ = 0;
    fileBytesRead = 0;
    // The size is asked of the component when the file begins.
    fileSize = jvLink->CurrentReadFileSize();
}

int JVImportThreadBase::importFirstRecord()
{
    try {
        // The importer chosen by the first record becomes the file's importer.
        importer = importerFor(recordView());
    } catch (const IBPP::Exception& e) {
        postDbError(e);
        return JVImportStep::Stopped;
    }
    // A file of a type no importer serves is noted as read and passed over whole.
    if (!importer) {
        try {
            noteFileRead();  // passed over by design: read
        } catch (const IBPP::Exception& e) {
            postDbError(e);
            return JVImportStep::Stopped;
        }
        fileSkipped();
        // The rest of the file is skipped, and its full size counted as read.
        jvLink->Skip();
        fileBytesRead = fileSize;
        totalBytesRead += fileSize;
        fileOpen = false;
        JVImportProgressState s = fullReport(JVImportKind::FileSkipped);
        s.fileSize = s.fileBytesRead = fileSize;
        postProgress(s);
        return JVImportStep::NextFile;
    }
    // The download status is refreshed before the FileStarted report.
    if (downloadCount != downloadedCount) askStatus();
    JVImportProgressState s = fullReport(JVImportKind::FileStarted);
    s.fileSize = fileSize;
    postProgress(s);
    // The first record is already in hand from getsAtFileStart.
    if (!importRecord(recordView())) return JVImportStep::Stopped;
    fileBytesRead += lastCode;
    totalBytesRead += lastCode;
    return JVImportStep::ContinueReading;
}

// A hook for subclasses; it does nothing here.
void JVImportThreadBase::fileSkipped() {}

int JVImportThreadBase::passOverFile()
{
    // Only an opened file is skipped in the component; the full size is counted either way.
    if (fileOpen) jvLink->Skip();
    fileOpen = false;
    fileBytesRead = fileSize;
    totalBytesRead += fileSize;
    JVImportProgressState s = fullReport(JVImportKind::ResumeSkipped);
    s.fileSize = s.fileBytesRead = fileSize;
    postProgress(s);
    return JVImportStep::NextFile;
}

void JVImportThreadBase::endFile()
{
    // An end with no file open counts an empty file of size 0.
    if (!fileOpen) {
        // An end of file before any record: an empty file, finished as it is.
        ++fileNumber;
        fileSize = 0;
        fileBytesRead = 0;
    }
    fileOpen = false;
}

int JVImportThreadBase::stopAtFileStart()
{
    // The file has not begun: nothing of it is written.
    postProgress(fullReport(JVImportKind::Cancelled));
    // Nothing of the file was written, so it is only reported as cancelled.
    return JVImportStep::Stopped;
}

int JVImportThreadBase::reportFileDone()
{
    JVImportProgressState s = fullReport(JVImportKind::FileDone);
    s.fileSize = s.fileBytesRead = fileSize;
    postProgress(s);
    // A stop request is honoured only here, between files, after the FileDone report.
    if (stopRequested()) {
        postProgress(fullReport(JVImportKind::Cancelled));
        return JVImportStep::Stopped;
    }
    return JVImportStep::NextFile;
}
