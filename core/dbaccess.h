// Database access: the three databases, prepared reads and writes, and
// typed reads of a row's columns.
#pragma once

#include "ibpp.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <wx/string.h>

enum class DbId { JV, User, Vux };

// File name of a database inside the database folder.
const char* dbFileName(DbId id);
std::string dbFilePath(DbId id);

// New connections, each its own attachment.
IBPP::Database openDb(DbId id);
IBPP::Database openJVDb();
IBPP::Database openUserDb();
IBPP::Database openVuxDb();
// An unconnected handle with the program's connection parameters.
IBPP::Database makeDbHandle(const std::string& path);
// A connection to the database file at `path`.
IBPP::Database openDbFile(const std::string& path);

// Connects `db`, or creates its file (and stays connected). Every open and
// create goes through here, so that an engine error about access comes back
// with a first line naming the setting or folder to mend. While a database
// optimisation runs it refuses with kDbOptimisingMessage (db_optimise_lock.h).
enum class DbAttach { Connect, Create };
void attachDb(const IBPP::Database& db, DbAttach how = DbAttach::Connect);
// That line for a failure on the database file `path` reached through
// `server` (KVRO_TARLY_DB_SERVER, empty for local files); empty when the
// failure is neither about access nor about a full disk.
std::string dbAccessAdvice(const IBPP::Exception& e, const std::string& server, const std::string& path);
// The server in words for the user: "Firebird サーバー (KVRO_TARLY_DB_SERVER = <server>)".
std::string dbServerWords(const std::string& server);
// The free space a local attachment needs on the file system of the lock
// folder (the engine maps its lock files there: without pages for them the
// process dies of SIGBUS) and on that of the database folder.
constexpr std::uintmax_t kDbMinFreeBytes = 16u << 20;
// The message naming the first of `folders` whose file system has less than
// `needed` bytes free; empty when all have room.
std::string dbFreeSpaceFault(const std::vector<std::string>& folders, std::uintmax_t needed);
// That message for `folder` whatever its free space is.
std::string noRoomText(const std::string& folder, std::uintmax_t needed);
// The engine failed to write a file because its file system is full (or
// the user's quota is used up). dbAccessAdvice then names the folder.
bool isDiskFull(const IBPP::Exception& e);

// Binds one value; a wxString goes as UTF-8 and a text that does not convert
// raises an IBPP::Exception.
void bindValue(IBPP::Statement& st, int param, const std::string& value);
void bindValue(IBPP::Statement& st, int param, const char* value);
void bindValue(IBPP::Statement& st, int param, int value);
void bindValue(IBPP::Statement& st, int param, long value);
void bindValue(IBPP::Statement& st, int param, long long value);
void bindValue(IBPP::Statement& st, int param, const IBPP::Date& value);
void bindValue(IBPP::Statement& st, int param, const IBPP::Timestamp& value);
void bindValue(IBPP::Statement& st, int param, const wxString& value);

namespace dbaccess {
using Binder = void (*)(IBPP::Statement&, const void*);
// The untyped bodies of sqlExecute and sqlSubmit. `bind` binds the values.
std::vector<IBPP::Row> execute(DbId db, const std::string& sql, const std::function<void(IBPP::Statement&)>& bind);
void submit(const std::string& sql, const std::function<void(IBPP::Statement&)>& bind);

// Successive calls of one thread reuse one attachment per database; an idle
// attachment is closed after about a second. These close them at once (all of
// the process, or those to one file), e.g. before a database file is replaced.
void closeCachedAttachments();
void closeCachedAttachments(const std::string& path);
// At the very end of a process: closes every cached attachment, stops the
// reaper and shuts the engine down, so that none of its threads outlives
// the process's own teardown. No database can be opened afterwards.
void shutdownEngine();
// Switches the reuse off (every call connects anew) or on again; for measurements.
void setAttachmentReuse(bool on);

// Attachments kept for a series of calls made by threads that follow one
// another, such as the workers of one dialog. While a thread holds a Use,
// its calls go through the owner's attachments; the owner makes sure that
// no two threads hold one at the same time. They are kept, idle or not,
// until the owner goes.
class AttachmentOwner {
public:
    AttachmentOwner();
    ~AttachmentOwner();
    AttachmentOwner(const AttachmentOwner&) = delete;
    AttachmentOwner& operator=(const AttachmentOwner&) = delete;

    class Use {
    public:
        explicit Use(const AttachmentOwner& owner);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        std::uint64_t previous_;
    };

private:
    std::uint64_t id_;
};
}  // namespace dbaccess

// A prepared read in its own read-only snapshot transaction; returns every row.
template <DbId D, class... Values>
std::vector<IBPP::Row> sqlExecute(const std::string& sql, const Values&... values)
{
    return dbaccess::execute(D, sql, [&](IBPP::Statement& st) {
        int i = 0;
        (bindValue(st, ++i, values), ...);
    });
}

// A prepared write to the user database, committed at once. An update
// conflict with another process is rolled back and tried again.
template <class... Values>
void sqlSubmit(const std::string& sql, const Values&... values)
{
    dbaccess::submit(sql, [&](IBPP::Statement& st) {
        int i = 0;
        (bindValue(st, ++i, values), ...);
    });
}

// Column `col` (from 1) of a row; NULL reads as the type's empty value.
template <class T>
T ibppGet(const IBPP::Row& row, int col);
template <> int ibppGet<int>(const IBPP::Row& row, int col);
template <> long long ibppGet<long long>(const IBPP::Row& row, int col);
template <> double ibppGet<double>(const IBPP::Row& row, int col);
template <> std::string ibppGet<std::string>(const IBPP::Row& row, int col);
template <> IBPP::Date ibppGet<IBPP::Date>(const IBPP::Row& row, int col);
template <> IBPP::Timestamp ibppGet<IBPP::Timestamp>(const IBPP::Row& row, int col);

// A text column read as UTF-8; invalid UTF-8 gives the empty text.
wxString ibppGetWxString(const IBPP::Row& row, int col);
