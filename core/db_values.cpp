/*
 * Maps each DbId to its file in the database folder and builds connection handles with the
 * program's parameters, attached through attachDb. attachDb is the one gate for opening and
 * creating: it refuses while an optimisation runs, checks local free space first, and reserves
 * lock files afterwards. It turns engine access failures into a first line naming what to mend.
 * The bindValue overloads and the ibppGet specialisations bind parameters and read columns for the
 * sqlExecute and sqlSubmit templates, converting wide text to UTF-8 and reporting read failures
 * before rethrowing them.
 */
#include "dbaccess.h"

#include "db_optimise_lock.h"
#include "debug_report.h"
#include "firebird_env.h"
#include "folders.h"
#include "text_convert.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

const char* dbFileName(DbId id)
{
    switch (id) {
    case DbId::JV: return "kvro_tarly_v2.fdb";
    case DbId::User: return "kvro_tarly_user.fdb";
    case DbId::Vux: return "kvro_tarly_vux.fdb";
    }
    // Reached only for a value outside the three enumerators, so the path built from it names the
    // folder, not a file.
    return "";
}

std::string dbFilePath(DbId id) { return (fs::path(getDbFolder()) / dbFileName(id)).string(); }

IBPP::Database makeDbHandle(const std::string& path)
{
    // Runs before every factory call, not once, so each handle is made after the environment is
    // set.
    setupFirebirdEnvironment();
    return IBPP::DatabaseFactory(dbServerName(), path, dbUserName(), dbPassword());
}

IBPP::Database openDbFile(const std::string& path)
{
    IBPP::Database db = makeDbHandle(path);
    attachDb(db);
    return db;
}

IBPP::Database openDb(DbId id) { return openDbFile(dbFilePath(id)); }

void attachDb(const IBPP::Database& db, DbAttach how)
{
    // Checked before any file is touched, so an optimisation never sees a new attachment start.
    if (!dboptimise::admitAttachment()) throw IBPP::Exception("attachDb", kDbOptimisingMessage);
    // Only local files are checked: an empty server name means this process's own file systems
    // hold the database and lock files. For example, 10 MB free against the 16 MB of
    // kDbMinFreeBytes throws before connecting.
    if (db->ServerName().empty()) {
        const std::string fault = dbFreeSpaceFault(
            {dbLockFolder(), fs::path(db->DatabaseName()).parent_path().string()}, kDbMinFreeBytes);
        if (!fault.empty()) throw IBPP::Exception("attachDb", fault);
    }
    try {
        // On Create the engine makes the file and the handle stays connected, like Connect.
        if (how == DbAttach::Create) db->Create(3);
        else db->Connect();
    } catch (const IBPP::Exception& e) {
        const std::string advice = dbAccessAdvice(e, db->ServerName(), db->DatabaseName());
        // No advice means the failure is not about access or space, so the engine's exception goes
        // on unchanged.
        if (advice.empty()) throw;
        throw e.WithLead(advice);
    }
    // Lock files are reserved only once connected; on failure the attachment is dropped first, so
    // none is left open behind the exception.
    if (db->ServerName().empty() && !reserveDbLockFiles()) {
        // The engine's files were made, but the disk has no room for them.
        db->Disconnect();
        throw IBPP::Exception("attachDb", noRoomText(dbLockFolder(), kDbMinFreeBytes));
    }
}

std::string dbServerWords(const std::string& server) { return "Firebird サーバー (KVRO_TARLY_DB_SERVER = " + server + ")"; }

std::string dbAccessAdvice(const IBPP::Exception& e, const std::string& server, const std::string& path)
{
    using Access = IBPP::Exception::Access;
    const std::string folder = fs::path(path).parent_path().string();
    const std::string theServer = dbServerWords(server);
    const bool local = server.empty();
    if (local && isDiskFull(e)) {
        // Another file system (the engine's sort files) may be the full one.
        const std::string fault = dbFreeSpaceFault({folder}, kDbMinFreeBytes);
        return fault.empty() ? "ディスクに空きがありません。空きを作ってからやり直してください。" : fault;
    }
    switch (e.AccessFault()) {
    case Access::None: return {};
    case Access::Account:
        if (local) return "データベースのアカウント SYSDBA が認められませんでした。環境変数 ISC_PASSWORD を確かめてください。";
        return theServer + " がデータベースのアカウント SYSDBA を認めませんでした。環境変数 ISC_PASSWORD に"
               "そのサーバーの SYSDBA のパスワードを設定してください。";
    case Access::Privilege:
        return "データベースのアカウントにこの操作の権限がありません。SYSDBA のパスワード (環境変数 ISC_PASSWORD) と"
               "接続先 (環境変数 KVRO_TARLY_DB_SERVER) を確かめてください。";
    case Access::File:
        if (local)
            return "このユーザーはデータベースフォルダ " + folder
                   + " のファイルを読み書きできません。フォルダとその中のファイルの権限を確かめてください。";
        return theServer + " のアカウントがデータベースフォルダ " + folder
               + " のファイルを読み書きできません。そのアカウントにフォルダとその中のファイルの読み書きを許すか、"
                 "環境変数 KVRO_TARLY_DB_SERVER を外してこのユーザーで開いてください。";
    case Access::LockFiles:
        if (local)
            return "このユーザーはロックファイルのフォルダ " + dbLockFolder()
                   + " を使えません。フォルダの権限を確かめてください。";
        return theServer + " がロックファイルのフォルダを使えません。サーバーの設定とそのアカウントの権限を確かめてください。";
    case Access::Network:
        return theServer + " に接続できません。サーバーが動いているか、環境変数 KVRO_TARLY_DB_SERVER の値を確かめてください。";
    }
    // Reached only for a value outside the enumerators.
    return {};
}

namespace {

// The free space of the file system `folder` is on; a folder not made yet
// goes where its nearest existing parent is. False when it cannot be asked.
bool freeSpaceAt(const std::string& folder, std::uintmax_t& available)
{
    std::error_code ec;
    fs::path at = folder.empty() ? fs::path(".") : fs::path(folder);
    while (!fs::exists(at, ec) && at.has_relative_path() && at != at.parent_path()) at = at.parent_path();
    const fs::space_info space = fs::space(at, ec);
    // On failure std::filesystem fills the fields with the largest value, so callers rely on the
    // returned flag.
    available = space.available;
    return !ec;
}

}  // namespace

std::string noRoomText(const std::string& folder, std::uintmax_t needed)
{
    constexpr std::uintmax_t kMB = 1u << 20;
    std::uintmax_t available = 0;
    freeSpaceAt(folder, available);
    // Free space is rounded down and the need rounded up, so 16 MiB plus one byte shows as 17 MB
    // needed.
    return "フォルダ " + folder + " のファイルシステムに空きがありません(空き " + std::to_string(available / kMB)
           + " MB、必要 " + std::to_string((needed + kMB - 1) / kMB) + " MB)。空きを作ってからやり直してください。";
}

std::string dbFreeSpaceFault(const std::vector<std::string>& folders, std::uintmax_t needed)
{
    for (const std::string& folder : folders) {
        std::uintmax_t available = 0;
        // A folder whose space cannot be asked counts as having room; the first short folder in
        // order gives the message.
        if (freeSpaceAt(folder, available) && available < needed) return noRoomText(folder, needed);
    }
    return {};
}

bool isDiskFull(const IBPP::Exception& e) { return e.OsError() == ENOSPC || e.OsError() == EDQUOT; }

IBPP::Database openJVDb() { return openDb(DbId::JV); }
IBPP::Database openUserDb() { return openDb(DbId::User); }
IBPP::Database openVuxDb() { return openDb(DbId::Vux); }

// ---------------------------------------------------------------------------

void bindValue(IBPP::Statement& st, int param, const std::string& value) { st->Set(param, value); }
void bindValue(IBPP::Statement& st, int param, const char* value) { st->Set(param, value); }
// int binds as 32 bits, while long and long long both bind as 64 bits.
void bindValue(IBPP::Statement& st, int param, int value) { st->Set(param, static_cast<int32_t>(value)); }
void bindValue(IBPP::Statement& st, int param, long value) { st->Set(param, static_cast<int64_t>(value)); }
void bindValue(IBPP::Statement& st, int param, long long value) { st->Set(param, static_cast<int64_t>(value)); }
void bindValue(IBPP::Statement& st, int param, const IBPP::Date& value) { st->Set(param, value); }
void bindValue(IBPP::Statement& st, int param, const IBPP::Timestamp& value) { st->Set(param, value); }

void bindValue(IBPP::Statement& st, int param, const wxString& value)
{
    std::string utf8;
    const std::wstring w = value.ToStdWstring();
    // An unconvertible text throws instead of binding a partial value.
    if (!wideToUtf8(w.data(), w.size(), utf8))
        throw IBPP::Exception("bindValue", "The text cannot be converted to UTF-8");
    st->Set(param, utf8);
}

// ---------------------------------------------------------------------------

namespace {
template <class T, class Raw = T>
T readColumn(const IBPP::Row& row, int col)
{
    // A column index below 1 is reported but still passed on, so the library's own error follows.
    if (col <= 0) debugReport("ibppGet", "col > 0");
    try {
        // Raw lets int and long long read through fixed-width types before the cast to T.
        Raw value{};
        row->Get(col, value);
        return static_cast<T>(value);
    } catch (const IBPP::Exception& e) {
        // The failure is reported and then rethrown unchanged to the caller.
        debugReport("ibppGet", "false");
        throw;
    }
}
}  // namespace

template <> int ibppGet<int>(const IBPP::Row& row, int col) { return readColumn<int, int32_t>(row, col); }
template <> long long ibppGet<long long>(const IBPP::Row& row, int col) { return readColumn<long long, int64_t>(row, col); }
template <> double ibppGet<double>(const IBPP::Row& row, int col) { return readColumn<double>(row, col); }
template <> std::string ibppGet<std::string>(const IBPP::Row& row, int col) { return readColumn<std::string>(row, col); }
template <> IBPP::Date ibppGet<IBPP::Date>(const IBPP::Row& row, int col) { return readColumn<IBPP::Date>(row, col); }
template <> IBPP::Timestamp ibppGet<IBPP::Timestamp>(const IBPP::Row& row, int col)
{
    return readColumn<IBPP::Timestamp>(row, col);
}

wxString ibppGetWxString(const IBPP::Row& row, int col)
{
    const std::string s = ibppGet<std::string>(row, col);
    return wxString::FromUTF8(s.c_str());  // invalid UTF-8 gives the empty text
}

