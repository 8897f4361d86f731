// A small object-oriented client layer over the Firebird C API.
//
// Handles are reference counted: copying a Database, Transaction, Statement or
// Row shares the object; the last release closes what it holds (a transaction
// still running is rolled back, a connection disconnected).
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace IBPP {

enum TAM { amWrite, amRead };
enum TIL { ilConcurrency, ilReadDirty, ilReadCommitted, ilConsistency };
enum TLR { lrWait, lrNoWait };
// How a transaction reserves a table at its start.
enum TTR { trSharedWrite, trSharedRead, trProtectedWrite, trProtectedRead };

// Every failure of this layer and of the engine.
class Exception : public std::exception {
public:
    Exception(std::string context, std::string message, int sqlCode = 0,
              std::vector<long> engineCodes = {}, int osError = 0);
    const char* what() const noexcept override { return full_.c_str(); }
    // The engine's own text (or this layer's), without the context line.
    const std::string& ErrorMessage() const { return message_; }
    const std::string& Context() const { return context_; }
    int SqlCode() const { return sqlCode_; }
    long EngineCode() const { return codes_.empty() ? 0 : codes_.front(); }
    bool HasEngineCode(long code) const;
    // An update conflict or deadlock with a concurrent transaction: the work
    // can be rolled back and tried again.
    bool IsConflict() const;
    // The connection to a server broke after it was made (the server stopped
    // or its process died): nothing more goes through the attachment.
    bool IsConnectionLost() const;
    // The system's error number the engine reported with the failure (0: none;
    // ENOSPC too for the backup's own "free disk space exhausted").
    int OsError() const { return osError_; }

    // Failures of getting at a database that a setting or folder mends.
    enum class Access {
        None,
        Account,    // user name or password refused
        Privilege,  // the account may not do this
        File,       // the database file or its folder cannot be read or written
        LockFiles,  // the engine's lock folder cannot be used
        Network,    // the server cannot be reached
    };
    Access AccessFault() const;
    // The same failure with `line` put before the engine's text.
    Exception WithLead(const std::string& line) const;

private:
    std::string context_;
    std::string message_;
    std::string full_;
    int sqlCode_;
    std::vector<long> codes_;
    int osError_;
};

// A calendar date held as a day number: day 0 is 31 December 1899, 1 January
// 0001 is -693594. The cleared date is one day before that.
class Date {
public:
    static constexpr int MinDate = -693594;  // 0001-01-01
    static constexpr int MaxDate = 2958464;  // 9999-12-31
    static constexpr int ClearedDate = MinDate - 1;

    Date() { Clear(); }
    Date(int year, int month, int day) { SetDate(year, month, day); }
    explicit Date(int dayNumber) { SetDate(dayNumber); }

    void Clear() { date_ = ClearedDate; }
    // Day arithmetic without a calendar test: month 13 is January of the next
    // year, 30 February is 1 or 2 March. Only a result outside the years 1 to
    // 9999 fails, with "Out of range".
    void SetDate(int year, int month, int day);
    void SetDate(int dayNumber);
    void GetDate(int& year, int& month, int& day) const;
    int GetDate() const { return date_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int WeekDay() const;  // 0 Sunday .. 6 Saturday
    void Add(int days);
    bool IsCleared() const { return date_ == ClearedDate; }

    friend bool operator==(const Date& a, const Date& b) { return a.date_ == b.date_; }
    friend auto operator<=>(const Date& a, const Date& b) { return a.date_ <=> b.date_; }

    // Strict calendar validation, for callers that want it.
    static bool IsValid(int year, int month, int day);

protected:
    int date_;
};

// Time of day in 1/10000 s since midnight.
class Time {
public:
    static constexpr int TicksPerSecond = 10000;
    Time() : time_(0) {}
    Time(int hour, int minute, int second, int tenthousandths = 0) { SetTime(hour, minute, second, tenthousandths); }
    void Clear() { time_ = 0; }
    // Fails with "Invalid hour, minute, second values" outside a day.
    void SetTime(int hour, int minute, int second, int tenthousandths = 0);
    void SetTime(int ticks);
    void GetTime(int& hour, int& minute, int& second) const;
    void GetTime(int& hour, int& minute, int& second, int& tenthousandths) const;
    int GetTime() const { return time_; }
    int Hours() const { return time_ / (3600 * TicksPerSecond); }
    int Minutes() const { return time_ / (60 * TicksPerSecond) % 60; }
    int Seconds() const { return time_ / TicksPerSecond % 60; }
    int SubSeconds() const { return time_ % TicksPerSecond; }

    friend bool operator==(const Time& a, const Time& b) { return a.time_ == b.time_; }
    friend auto operator<=>(const Time& a, const Time& b) { return a.time_ <=> b.time_; }

protected:
    int time_;
};

class Timestamp : public Date, public Time {
public:
    Timestamp() = default;
    Timestamp(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int tenthousandths = 0)
        : Date(year, month, day), Time(hour, minute, second, tenthousandths) {}
    Timestamp(const Date& d, const Time& t) : Date(d), Time(t) {}
    void Clear() { Date::Clear(); Time::Clear(); }
    friend bool operator==(const Timestamp& a, const Timestamp& b) {
        return a.date_ == b.date_ && a.time_ == b.time_;
    }
    friend auto operator<=>(const Timestamp& a, const Timestamp& b) {
        if (auto c = a.date_ <=> b.date_; c != 0) return c;
        return a.time_ <=> b.time_;
    }
};

// Column types as this layer reports them.
enum SDT { sdString, sdSmallint, sdInteger, sdLargeint, sdFloat, sdDouble, sdDate, sdTime,
           sdTimestamp, sdBlob, sdArray, sdBoolean };

class IDatabase;
class ITransaction;
class IStatement;
class IRow;

template <class T>
class Ptr : public std::shared_ptr<T> {
public:
    using std::shared_ptr<T>::shared_ptr;
    Ptr() = default;
    Ptr(std::shared_ptr<T> p) : std::shared_ptr<T>(std::move(p)) {}
    void clear() { this->reset(); }
    T* intf() const { return this->get(); }
};

using Database = Ptr<IDatabase>;
using Transaction = Ptr<ITransaction>;
using Statement = Ptr<IStatement>;
using Row = Ptr<IRow>;

class IDatabase {
public:
    virtual ~IDatabase() = default;
    virtual const std::string& ServerName() const = 0;
    virtual const std::string& DatabaseName() const = 0;
    virtual const std::string& Username() const = 0;
    // Creates the file (dialect 3, UTF8 default character set) and leaves the
    // object connected to it.
    virtual void Create(int dialect = 3) = 0;
    virtual void Connect() = 0;
    virtual bool Connected() const = 0;
    virtual void Disconnect() = 0;
    // Removes the database file; the object must be connected.
    virtual void Drop() = 0;
};

class ITransaction {
public:
    virtual ~ITransaction() = default;
    virtual void Start() = 0;
    virtual bool Started() const = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual void CommitRetain() = 0;
    // Locks `table` (its name as stored, in capitals) as `tr` says when the
    // transaction starts; a protected reservation waits for the writers
    // already at work on it and holds new ones back until the end.
    virtual void AddReservation(Database db, const std::string& table, TTR tr = trSharedWrite) = 0;
    virtual Database DatabasePtr() const = 0;
};

class IRow {
public:
    virtual ~IRow() = default;
    virtual int Columns() const = 0;
    virtual std::string ColumnName(int col) const = 0;  // alias, as the engine reports it
    virtual SDT ColumnType(int col) const = 0;
    virtual bool IsNull(int col) const = 0;
    // Each Get leaves the target unchanged and returns true when the column is
    // NULL. A column that cannot be read as the target raises "Incompatible types.".
    virtual bool Get(int col, int32_t& value) const = 0;
    virtual bool Get(int col, int64_t& value) const = 0;
    virtual bool Get(int col, int16_t& value) const = 0;
    virtual bool Get(int col, double& value) const = 0;
    virtual bool Get(int col, float& value) const = 0;
    virtual bool Get(int col, std::string& value) const = 0;
    virtual bool Get(int col, bool& value) const = 0;
    virtual bool Get(int col, Date& value) const = 0;
    virtual bool Get(int col, Time& value) const = 0;
    virtual bool Get(int col, Timestamp& value) const = 0;
    // An INTEGER array column, all its elements.
    virtual bool Get(int col, std::vector<int32_t>& value) const = 0;
    virtual Row Clone() const = 0;
};

class IStatement {
public:
    virtual ~IStatement() = default;
    virtual void Prepare(const std::string& sql) = 0;
    virtual void Execute() = 0;
    virtual void Execute(const std::string& sql) { Prepare(sql); Execute(); }
    // Advances to the next row; false at the end.
    virtual bool Fetch() = 0;
    // Fetches the next row into a new row object of its own.
    virtual bool Fetch(Row& row) = 0;
    virtual void Close() = 0;
    virtual int Parameters() const = 0;
    virtual int Columns() const = 0;
    virtual int AffectedRows() = 0;
    // The engine's access plan of the prepared statement ("PLAN ..." lines).
    virtual std::string Plan() = 0;

    virtual void SetNull(int param) = 0;
    virtual void Set(int param, const std::string& value) = 0;
    virtual void Set(int param, const char* value) = 0;
    virtual void Set(int param, int16_t value) = 0;
    virtual void Set(int param, int32_t value) = 0;
    virtual void Set(int param, int64_t value) = 0;
    virtual void Set(int param, double value) = 0;
    virtual void Set(int param, bool value) = 0;
    virtual void Set(int param, const Date& value) = 0;
    virtual void Set(int param, const Time& value) = 0;
    virtual void Set(int param, const Timestamp& value) = 0;
    // An INTEGER array column. The values must fill the column's declared
    // size exactly. The column is found from the statement; name it when the
    // engine does not tell (table and column as stored, upper case).
    // Firebird 3 cannot prepare UPDATE OR INSERT with an array parameter
    // ("Data type unknown"); MERGE and UPDATE take one.
    virtual void SetArray(int param, const std::vector<int32_t>& values, const std::string& table = {},
                          const std::string& column = {}) = 0;

    // Reads of the current row (after Fetch()).
    virtual bool IsNull(int col) const = 0;
    virtual bool Get(int col, int32_t& value) const = 0;
    virtual bool Get(int col, int64_t& value) const = 0;
    virtual bool Get(int col, double& value) const = 0;
    virtual bool Get(int col, std::string& value) const = 0;
    virtual bool Get(int col, Date& value) const = 0;
    virtual bool Get(int col, Timestamp& value) const = 0;
};

// Connection parameters: server name empty for a local file; no role. The
// connection always uses UTF8.
Database DatabaseFactory(const std::string& serverName, const std::string& databaseName,
                         const std::string& userName, const std::string& userPassword);
Transaction TransactionFactory(Database db, TAM am = amWrite, TIL il = ilConcurrency,
                               TLR lr = lrWait);
Statement StatementFactory(Database db, Transaction tr, const std::string& sql = {});

// Stops the engine of this process: every attachment is closed and its
// threads end. Called once at the end of a process, after which no database
// can be opened; left to the engine's own exit handlers, its threads can
// still be running while the process tears down.
void ShutdownEngine();

// The engine takes SIGTERM and SIGINT at its first attachment: it calls the
// handler that was there before, then shuts itself down under whatever runs.
// A program that stops on these signals by itself says so here; while
// `handledByProgram` answers true, such a signal leaves the engine running.
void KeepEngineOnSignal(bool (*handledByProgram)());

// Day-number helpers shared with the date classes.
int dtoi(int year, int month, int day);  // lenient, see Date::SetDate
void itod(int dayNumber, int& year, int& month, int& day);

}  // namespace IBPP
