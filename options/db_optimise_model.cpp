#include "db_optimise_model.h"

#include "db_optimise_lock.h"
#include "db_reinit.h"
#include "firebird_env.h"
#include "text_convert.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

const char* const kDbOptimiseQuestion =
    "データベース内のゴミなどを取り除き、パフォーマンスを向上させます。多少時間がかかります。\n実行しますか？";
const char* const kDbOptimiseDone = "データベースの最適化が完了しました！";
const char* const kDbOptimiseStopping = "最適化を中止しています...";
const char* const kDbOptimiseInUse =
    "ファイルが使用中のため、最適化を開始できませんでした。何度もこのエラーが続く場合は、パソコンの再起動をお試しください。";

namespace {

constexpr const char* kDbNames[3] = {"JRA-VAN用データベース", "VUXコメント用データベース", "ユーザーデータベース"};

wxString statusOf(int n) { return u8(kDbNames[n]) + u8("の最適化を行っています..."); }
wxString backingUpStep(int n) { return u8(kDbNames[n]) + u8("をバックアップしています..."); }
wxString restoringStep(int n) { return u8(kDbNames[n]) + u8("をバックアップから復元しています..."); }
wxString finishedStep(int n) { return u8(kDbNames[n]) + u8("の最適化が終わりました"); }
constexpr const char* kAcquisitionRunning =
    "データ取得中はデータベースの最適化を行うことができません。データ取得画面を閉じてから再度お試しください。";

wxString failureText(int n) { return wxString::Format(u8("最適化に失敗しました。(%d)"), n); }

// What a failed run leaves: database n and those after it as they were, those
// before it rebuilt.
wxString unchangedText(int n)
{
    if (n == 0) return u8("データベースは変更されていません。");
    const auto joined = [](int from, int to) {
        wxString names;
        for (int i = from; i < to; ++i) names += (i > from ? u8("と") : wxString()) + u8(kDbNames[i]);
        return names;
    };
    return joined(n, 3) + u8("は変更されていません。") + joined(0, n) + u8("の最適化は終わっています。");
}

wxString lineText(const std::string& line)
{
    std::string s = line;
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
    wxString text = wxString::FromUTF8(s.data(), s.size());
    if (text.empty() && !s.empty()) text = wxString::From8BitData(s.data(), s.size());
    return text;
}

// The room a run needs in the database folder: a backup and a rebuilt copy
// of the largest database side by side, neither larger than the database,
// and beside them the room that opening the rebuilt copy asks for.
std::uintmax_t roomNeeded()
{
    std::uintmax_t largest = 0;
    for (const DbId id : {DbId::JV, DbId::Vux, DbId::User}) {
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(dbFilePath(id), ec);
        if (!ec) largest = std::max(largest, size);
    }
    return 2 * largest + kDbMinFreeBytes;
}

bool removeIfThere(const std::string& path)
{
    std::error_code ec;
    fs::remove(path, ec);
    return !ec && !fs::exists(path, ec);
}

// Whether the file opens as a database and reads its own catalogue.
bool opensAsDatabase(const std::string& path)
{
    try {
        dboptimise::RunScope scope;
        IBPP::Database db = openDbFile(path);
        IBPP::Transaction tr = IBPP::TransactionFactory(db, IBPP::amRead);
        tr->Start();
        IBPP::Statement st = IBPP::StatementFactory(db, tr, "SELECT COUNT(*) FROM RDB$RELATIONS");
        st->Execute();
        int32_t n = 0;
        const bool ok = st->Fetch() && !st->Get(1, n) && n > 0;
        st->Close();
        tr->Commit();
        db->Disconnect();
        return ok;
    } catch (const IBPP::Exception&) {
        return false;
    }
}

}  // namespace

wxString dbOptimiseRefusal()
{
    if (!dbServerName().empty())
        return u8("データベースの最適化はローカルのデータベースファイルにだけ使えます。"
                  "環境変数 KVRO_TARLY_DB_SERVER を外して実行してください。");
    // A run elsewhere holds the acquisition lock too: say what really runs.
    if (!dboptimise::admitAttachment()) return u8(kDbOptimisingMessage);
    if (isAcquisitionRunning()) return u8(kAcquisitionRunning);
    return {};
}

DbOptimiseModel::DbOptimiseModel() : service_(IBPP::ServiceFactory("", dbUserName(), dbPassword())) {}

DbOptimiseModel::~DbOptimiseModel()
{
    // A run dropped while its task works stops that task first: nothing is
    // written once the locks are let go.
    if (!ended_ && service_ && service_->Connected()) {
        Cancel();
        while (Tick() == OptimiseStep::Running) {
        }
    }
    disconnect();
    if (exclusive_) dboptimise::releaseExclusive();
}

void DbOptimiseModel::Cancel()
{
    cancelRequested_ = true;
    if (stopping_ || ended_) return;
    stopping_ = true;
    status_ = u8(kDbOptimiseStopping);
    steps_.push_back(status_);
}

std::vector<wxString> DbOptimiseModel::StatusTexts()
{
    return {statusOf(0), statusOf(1), statusOf(2), u8(kDbOptimiseDone), u8(kDbOptimiseStopping)};
}

std::vector<wxString> DbOptimiseModel::StepTexts()
{
    std::vector<wxString> texts;
    for (int n = 0; n < 3; ++n)
        for (const wxString& t : {backingUpStep(n), restoringStep(n), finishedStep(n)}) texts.push_back(t);
    texts.push_back(u8(kDbOptimiseStopping));
    return texts;
}

DbId DbOptimiseModel::dbAt(int n)
{
    static constexpr DbId ids[3] = {DbId::JV, DbId::Vux, DbId::User};
    return ids[n];
}

OptimiseStep DbOptimiseModel::Start()
{
    if (const wxString refusal = dbOptimiseRefusal(); !refusal.empty()) return fail(refusal);
    if (!acquisition_.TryLock(100)) return fail(u8(kAcquisitionRunning));
    // Our own idle attachments would count as others and keep the files busy.
    dbaccess::closeCachedAttachments();
    exclusive_ = dboptimise::takeExclusive();
    if (!exclusive_) return fail(u8(kDbOptimiseInUse));
    {
        dboptimise::RunScope scope;
        for (int n = 0; n < 3; ++n)
            if (countOtherAttachments(dbAt(n)) != 0) return fail(u8(kDbOptimiseInUse));
    }
    return startDb(0);
}

OptimiseStep DbOptimiseModel::startDb(int n)
{
    status_ = statusOf(n);
    dbPath_ = dbFilePath(dbAt(n));
    backupPath_ = dbPath_ + ".back";
    workPath_ = dbPath_ + ".temp";
    current_ = n;
    restoreRunning_ = false;
    // What an interrupted run left of this database goes first.
    if (!removeIfThere(backupPath_) || !removeIfThere(workPath_)) return fail(u8(kDbOptimiseInUse));
    try {
        service_->Connect();
    } catch (const IBPP::Exception&) {
        return fail(failureText(4));
    }
    try {
        service_->StartBackup(dbPath_, backupPath_);
    } catch (const IBPP::Exception& e) {
        disconnect();
        removeIfThere(backupPath_);
        return taskFailed(1, e);
    }
    steps_.push_back(backingUpStep(n));
    return OptimiseStep::Running;
}

OptimiseStep DbOptimiseModel::Tick()
{
    if (ended_) return OptimiseStep::Cancelled;
    if (cancelRequested_) return stopTask();
    std::string line;
    IBPP::ServiceLine got;
    try {
        got = service_->NextLine(line);
    } catch (const IBPP::Exception& e) {
        // The engine reports a failed task only here: nothing of it is used.
        disconnect();
        if (!restoreRunning_) {
            removeIfThere(backupPath_);
            return taskFailed(1, e);
        }
        removeWorkFiles();
        return taskFailed(2, e);
    }
    if (got == IBPP::ServiceLine::Line) {
        keepLine(line);
        return OptimiseStep::Running;
    }
    if (got == IBPP::ServiceLine::Waiting) return OptimiseStep::Running;
    return restoreRunning_ ? finishDb() : startRestore();
}

void DbOptimiseModel::keepLine(const std::string& line)
{
    const wxString text = lineText(line);
    if (!text.empty()) log_.push_back(text);
}

// The engine's task would run on to its end after a mere disconnect, writing
// its files with the locks let go: it is stopped and waited for.
OptimiseStep DbOptimiseModel::stopTask()
{
    if (service_->Connected()) {
        // Until the task has attached there is nothing to stop: tried again.
        if (!stopSent_) stopSent_ = service_->StopTask();
        std::string line;
        try {
            const IBPP::ServiceLine got = service_->NextLine(line);
            if (got == IBPP::ServiceLine::Line) keepLine(line);
            if (got != IBPP::ServiceLine::Finished) return OptimiseStep::Running;
        } catch (const IBPP::Exception&) {
            // The stopped task ends with a fault.
        }
    }
    disconnect();
    removeWorkFiles();
    return end(OptimiseStep::Cancelled);
}

OptimiseStep DbOptimiseModel::startRestore()
{
    disconnect();
    try {
        service_->Connect();
        service_->StartRestore(backupPath_, workPath_);
    } catch (const IBPP::Exception& e) {
        disconnect();
        removeWorkFiles();
        return taskFailed(2, e);
    }
    restoreRunning_ = true;
    steps_.push_back(restoringStep(current_));
    return OptimiseStep::Running;
}

OptimiseStep DbOptimiseModel::finishDb()
{
    disconnect();
    // Only a restore the engine reported whole, and that opens, replaces the
    // database; the rename puts it in place in one step, so the database file
    // is never missing.
    if (!opensAsDatabase(workPath_)) {
        // An open is refused when the copy has left its file system too
        // little room: asked before the work files go.
        const std::string noRoom =
            dbFreeSpaceFault({fs::path(workPath_).parent_path().string(), dbLockFolder()}, kDbMinFreeBytes);
        removeWorkFiles();
        return noRoom.empty() ? fail(failureText(2)) : diskFull(2, noRoom);
    }
    std::error_code ec;
    fs::rename(workPath_, dbPath_, ec);
    if (ec) {
        removeWorkFiles();
        return fail(failureText(3));
    }
    // An attachment cached on the old file would go on using it.
    dbaccess::closeCachedAttachments(dbPath_);
    removeIfThere(backupPath_);
    steps_.push_back(finishedStep(current_));
    if (current_ < 2) return startDb(current_ + 1);
    status_ = u8(kDbOptimiseDone);
    return end(OptimiseStep::Done);
}

// A backup or restore that failed, its files removed.
OptimiseStep DbOptimiseModel::taskFailed(int failure, const IBPP::Exception& e)
{
    if (isDiskFull(e)) return diskFull(failure, dbAccessAdvice(e, {}, dbPath_));
    return fail(failureText(failure));
}

// A step that failed for want of room, its files removed: said with the
// folder, the room a run needs and what it has, as the start says it, and
// which databases are as they were: the user can mend that. `elsewhere`
// says it when the database folder has that room.
OptimiseStep DbOptimiseModel::diskFull(int failure, const std::string& elsewhere)
{
    const std::string folder = fs::path(dbPath_).parent_path().string();
    // Another file system (the engine's sort files, the lock files) may be the full one.
    std::string room = dbFreeSpaceFault({folder}, roomNeeded());
    if (room.empty()) room = elsewhere;
    // A sentence a line: the box does not wrap them.
    wxString lines = u8(room);
    lines.Replace(u8("。"), u8("。\n"));
    return fail(failureText(failure) + "\n" + lines + unchangedText(current_));
}

OptimiseStep DbOptimiseModel::fail(const wxString& message)
{
    failure_ = message;
    return end(OptimiseStep::Failed);
}

OptimiseStep DbOptimiseModel::end(OptimiseStep step)
{
    ended_ = true;
    disconnect();
    if (exclusive_) dboptimise::releaseExclusive();
    exclusive_ = false;
    acquisition_.Unlock();
    return step;
}

void DbOptimiseModel::disconnect()
{
    if (!service_ || !service_->Connected()) return;
    try {
        service_->Disconnect();
    } catch (const IBPP::Exception&) {
    }
}

void DbOptimiseModel::removeWorkFiles()
{
    removeIfThere(workPath_);
    removeIfThere(backupPath_);
}
