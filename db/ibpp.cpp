// The client layer over Firebird's C API (ibase.h).
#include "ibpp.h"
#include "ibpp_status.h"
#include "ibpp_tuning.h"

#include <ibase.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

namespace IBPP {

// Turns a Firebird status vector into one Exception. fb_interpret yields one message per call, and
// the messages are joined by newlines. A second walk over the vector collects every isc_arg_gds
// code and the first OS error number.
void throwStatus(const ISC_STATUS* status, const std::string& context)
{
    std::string text;
    char buf[1024];
    const ISC_STATUS* pv = status;
    while (fb_interpret(buf, sizeof buf, &pv) > 0) {
        if (!text.empty()) text += '\n';
        text += buf;
    }
    std::vector<long> codes;
    int osError = 0;
    // Each clause is a kind word followed by one value, except isc_arg_cstring, which carries a
    // length and a pointer; hence the step of two.
    for (const ISC_STATUS* p = status; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        if (kind == isc_arg_gds) codes.push_back(static_cast<long>(*p));
        if (kind == isc_arg_unix && osError == 0) osError = static_cast<int>(*p);
        if (kind == isc_arg_cstring) p += 2;
        else p += 1;
    }
    // The backup reports a write that found its file system full with a
    // code of its own, without the system's number.
    if (osError == 0 && std::find(codes.begin(), codes.end(), isc_gbak_disk_space_ex) != codes.end()) osError = ENOSPC;
    // The SQL code is derived from the whole vector, separately from the collected codes.
    const int sqlCode = static_cast<int>(isc_sqlcode(status));
    if (text.empty()) text = "Unknown engine error";
    throw Exception(context, text, sqlCode, std::move(codes), osError);
}

namespace {

// Firebird 3 boolean type; older headers may lack the name.
#ifndef SQL_BOOLEAN
#define SQL_BOOLEAN 32764
#endif

inline void check(const ISC_STATUS* status, const char* context)
{
    // A status vector reports an error when its first word is 1 and its second, the error code, is
    // non-zero; success and warnings pass.
    if (status[0] == 1 && status[1] != 0) throwStatus(status, context);
}

// Walks an info answer of numbered items, each a tag, a two-byte length and
// an integer, up to its end or the buffer's.
template <class Each>
void forEachInfoItem(const char* buf, size_t size, Each each)
{
    // An item is read only while a tag and a two-byte length still fit; the walk ends at
    // isc_info_end or at the end of the buffer.
    for (const char* p = buf; p + 3 <= buf + size && *p != isc_info_end;) {
        const char item = *p++;
        // Info answers store integers low byte first; isc_vax_integer converts them to host order.
        const short len = static_cast<short>(isc_vax_integer(p, 2));
        p += 2;
        // A length that runs past the buffer ends the walk. E.g. a tag at offset 60 of a 64-byte
        // buffer with length 4 would need bytes 63 to 66, so it is dropped.
        if (len < 0 || p + len > buf + size) break;
        each(item, static_cast<long>(isc_vax_integer(p, len)));
        p += len;
    }
}

// Builds a Firebird parameter block: a version byte, then tag, length and value items in the order
// they are added.
class ParamBuffer {
public:
    explicit ParamBuffer(char version) { bytes_.push_back(version); }
    void tag(char t) { bytes_.push_back(t); }
    void string(char t, const std::string& s)
    {
        // The length is stored in a single byte, so a string longer than 255 bytes is refused
        // rather than cut.
        if (s.size() > 255) throw Exception("DatabaseFactory", "Connection parameter too long");
        bytes_.push_back(t);
        bytes_.push_back(static_cast<char>(s.size()));
        bytes_.insert(bytes_.end(), s.begin(), s.end());
    }
    void integer(char t, int v)
    {
        bytes_.push_back(t);
        bytes_.push_back(4);
        // After a fixed length of 4 come the bytes of v, low first: 8192 becomes 00 20 00 00.
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>((static_cast<unsigned>(v) >> (8 * i)) & 0xFF));
    }
    const char* data() const { return bytes_.data(); }
    // Returned as short because the C API takes the block length in that type.
    short size() const { return static_cast<short>(bytes_.size()); }

private:
    std::vector<char> bytes_;
};

// ---------------------------------------------------------------------------

class DatabaseImpl : public IDatabase, public std::enable_shared_from_this<DatabaseImpl> {
public:
    // Holds the connection parameters and the attachment handle. handle_ is 0 whenever this object
    // is not attached, which Connect, Disconnect, Drop and handle() test.
    DatabaseImpl(std::string server, std::string name, std::string user, std::string password)
        : server_(std::move(server)), name_(std::move(name)), user_(std::move(user)), password_(std::move(password))
    {
    }
    ~DatabaseImpl() override
    {
        // An attachment still open at destruction is detached, and its status is discarded.
        if (handle_) {
            ISC_STATUS_ARRAY st;
            isc_detach_database(st, &handle_);
        }
    }
    const std::string& ServerName() const override { return server_; }
    const std::string& DatabaseName() const override { return name_; }
    const std::string& Username() const override { return user_; }

    // Creates the file with UTF8 as both connection and default character set and 8192-byte pages,
    // leaving this object attached to it.
    void Create(int dialect) override
    {
        if (handle_) throw Exception("Database::Create", "Database is already connected");
        ParamBuffer dpb(isc_dpb_version1);
        dpb.string(isc_dpb_user_name, user_);
        if (!password_.empty()) dpb.string(isc_dpb_password, password_);
        dpb.string(isc_dpb_lc_ctype, "UTF8");
        dpb.string(isc_dpb_set_db_charset, "UTF8");
        dpb.integer(isc_dpb_sql_dialect, dialect);
        dpb.integer(isc_dpb_page_size, 8192);
        ISC_STATUS_ARRAY st;
        const std::string path = fullPath();
        // The dialect goes both into the parameter block and into the call's own argument.
        isc_create_database(st, 0, path.c_str(), &handle_, dpb.size(), dpb.data(), static_cast<unsigned short>(dialect));
        check(st, "Database::Create");
    }

    void Connect() override
    {
        // Connect on an attached database does nothing.
        if (handle_) return;
        ParamBuffer dpb = connectParams();
        // The page cache size from SetCacheBuffers is sent only when positive, so the server
        // default applies otherwise; it takes effect at the next attach.
        if (cacheBuffers_ > 0) dpb.integer(isc_dpb_num_buffers, cacheBuffers_);
        ISC_STATUS_ARRAY st;
        const std::string path = fullPath();
        isc_attach_database(st, 0, path.c_str(), &handle_, dpb.size(), dpb.data());
        check(st, "Database::Connect");
    }

    bool Connected() const override { return handle_ != 0; }

    void setCacheBuffers(int pages) { cacheBuffers_ = pages; }

    // Oldest interesting and oldest active transaction, as this attachment's
    // last transaction start found them.
    std::pair<long, long> oldestTransactions()
    {
        const char req[] = {isc_info_oldest_transaction, isc_info_oldest_active, isc_info_end};
        char buf[64];
        ISC_STATUS_ARRAY st;
        // handle() throws when not attached, so this needs a prior Connect.
        isc_database_info(st, handle(), sizeof req, req, sizeof buf, buf);
        check(st, "Database::Info");
        long oldest = -1, active = -1;
        forEachInfoItem(buf, sizeof buf, [&](char item, long v) {
            if (item == isc_info_oldest_transaction) oldest = v;
            else if (item == isc_info_oldest_active) active = v;
        });
        // Both numbers must be in the answer; -1 marks one the engine did not return.
        if (oldest < 0 || active < 0) throw Exception("Database::Info", "No transaction numbers in the answer");
        return {oldest, active};
    }

    // An attachment of its own, which the engine sweeps before it returns.
    void sweep()
    {
        ParamBuffer dpb = connectParams();
        // The sweep runs on a separate attachment, so this object's own handle may be attached or
        // not.
        dpb.integer(isc_dpb_sweep, isc_dpb_records);
        ISC_STATUS_ARRAY st;
        const std::string path = fullPath();
        isc_db_handle sweeper = 0;
        isc_attach_database(st, 0, path.c_str(), &sweeper, dpb.size(), dpb.data());
        check(st, "Database::Sweep");
        isc_detach_database(st, &sweeper);
        check(st, "Database::Sweep");
    }

    // An attachment of its own that the engine validates before it returns:
    // every page and record. The errors it found.
    long validate(bool mend, ValidationWarnings* warnings)
    {
        ParamBuffer dpb = connectParams();
        // Pages and records are both checked; without mend, isc_dpb_no_update is added, so the
        // engine only counts.
        dpb.integer(isc_dpb_verify, isc_dpb_pages | isc_dpb_records | (mend ? 0 : isc_dpb_no_update));
        ISC_STATUS_ARRAY st;
        const std::string path = fullPath();
        isc_db_handle checker = 0;
        isc_attach_database(st, 0, path.c_str(), &checker, dpb.size(), dpb.data());
        if (st[0] == 1 && st[1] != 0) {
            // A failed attach may still have produced a handle, which is detached before the error
            // is thrown.
            if (checker) {
                ISC_STATUS_ARRAY st2;
                isc_detach_database(st2, &checker);
            }
            throwStatus(st, "Database::Validate");
        }
        const char req[] = {isc_info_page_errors,  isc_info_record_errors, isc_info_bpage_errors, isc_info_dpage_errors,
                            isc_info_ipage_errors, isc_info_ppage_errors,  isc_info_tpage_errors, fb_info_pip_errors,
                            fb_info_ipage_warns,   fb_info_page_warns,     fb_info_record_warns,  isc_info_end};
        char buf[160];
        isc_database_info(st, &checker, sizeof req, req, sizeof buf, buf);
        long errors = 0;
        ValidationWarnings seen;
        // A failed info call sets -1, so the checker is still detached before the exception below.
        if (st[0] == 1 && st[1] != 0) errors = -1;
        else
            forEachInfoItem(buf, sizeof buf, [&](char item, long v) {
                if (item == fb_info_ipage_warns) seen.indexPages = v;
                else if (item == fb_info_page_warns) seen.pages = v;
                else if (item == fb_info_record_warns) seen.records = v;
                else errors += v;
            });
        if (warnings) *warnings = seen;
        isc_detach_database(st, &checker);
        if (errors < 0) throw Exception("Database::Validate", "No validation counts in the answer");
        return errors;
    }

    void Disconnect() override
    {
        if (!handle_) return;
        ISC_STATUS_ARRAY st;
        isc_detach_database(st, &handle_);
        if (st[0] == 1 && st[1] != 0) {
            // The attachment is unusable either way; forget it.
            handle_ = 0;
            throwStatus(st, "Database::Disconnect");
        }
        handle_ = 0;
    }

    void Drop() override
    {
        // Drop deletes the database through the current attachment, so it needs Connect first.
        if (!handle_) throw Exception("Database::Drop", "Database is not connected");
        ISC_STATUS_ARRAY st;
        isc_drop_database(st, &handle_);
        check(st, "Database::Drop");
        handle_ = 0;
    }

    // Every use of the attachment goes through here, so a disconnected database throws instead of
    // handing a zero handle to the engine.
    isc_db_handle* handle()
    {
        if (!handle_) throw Exception("Database", "Database is not connected");
        return &handle_;
    }

    // Array descriptors are looked up once per column and connection.
    const ISC_ARRAY_DESC& arrayDesc(isc_tr_handle* tr, const std::string& table, const std::string& column)
    {
        // Keyed by "TABLE.COLUMN" exactly as the names are given.
        const std::string key = table + '.' + column;
        auto it = arrays_.find(key);
        if (it != arrays_.end()) return it->second;
        // Empty names and names longer than 31 bytes are refused before the engine is asked.
        if (table.empty() || column.empty() || table.size() > 31 || column.size() > 31)
            throw Exception("Array", "Unknown array column " + key);
        ISC_ARRAY_DESC desc{};
        ISC_STATUS_ARRAY st;
        isc_array_lookup_bounds(st, handle(), tr, table.c_str(), column.c_str(), &desc);
        check(st, "Array");
        // Only one dimension of unscaled 32-bit integers is accepted, which matches the int32_t
        // slices that SetArray and readColumn use.
        if (desc.array_desc_dimensions != 1 || desc.array_desc_dtype != blr_long || desc.array_desc_scale != 0)
            throw Exception("Array", "Only one-dimensional INTEGER arrays are supported: " + key);
        // std::map never moves its nodes, so the returned reference stays valid while this object
        // lives.
        return arrays_.emplace(key, desc).first->second;
    }

private:
    // Used by Connect, sweep and validate: the user, the password when one is set, UTF8 for the
    // connection and dialect 3; Create builds its own block.
    ParamBuffer connectParams() const
    {
        ParamBuffer dpb(isc_dpb_version1);
        dpb.string(isc_dpb_user_name, user_);
        if (!password_.empty()) dpb.string(isc_dpb_password, password_);
        dpb.string(isc_dpb_lc_ctype, "UTF8");
        dpb.integer(isc_dpb_sql_dialect, 3);
        return dpb;
    }

    // With a server the engine gets "server:file", e.g. "localhost:/db/x.fdb"; without one, just
    // the file.
    std::string fullPath() const { return server_.empty() ? name_ : server_ + ":" + name_; }

    std::string server_, name_, user_, password_;
    isc_db_handle handle_ = 0;
    int cacheBuffers_ = 0;
    std::map<std::string, ISC_ARRAY_DESC> arrays_;
};

int arrayLength(const ISC_ARRAY_DESC& d)
{
    // Bounds are inclusive: lower 1 and upper 10 give 10 elements.
    return d.array_desc_bounds[0].array_bound_upper - d.array_desc_bounds[0].array_bound_lower + 1;
}

DatabaseImpl* dbImpl(const Database& db)
{
    // Only objects made by DatabaseFactory pass; a null or other IDatabase throws.
    auto* impl = dynamic_cast<DatabaseImpl*>(db.get());
    if (!impl) throw Exception("IBPP", "No database");
    return impl;
}

// ---------------------------------------------------------------------------

class TransactionImpl : public ITransaction {
public:
    // Keeps the access mode, isolation, lock resolution and table reservations until Start turns
    // them into a parameter block; handle_ is 0 whenever no transaction is running.
    TransactionImpl(Database db, TAM am, TIL il, TLR lr) : db_(std::move(db)), am_(am), il_(il), lr_(lr) {}
    ~TransactionImpl() override
    {
        // A transaction still running at destruction is rolled back.
        if (handle_) {
            ISC_STATUS_ARRAY st;
            isc_rollback_transaction(st, &handle_);
        }
    }
    void Start() override
    {
        // Start on a running transaction does nothing.
        if (handle_) return;
        std::vector<char> tpb{isc_tpb_version3};
        tpb.push_back(am_ == amWrite ? isc_tpb_write : isc_tpb_read);
        switch (il_) {
        case ilConcurrency: tpb.push_back(isc_tpb_concurrency); break;
        case ilConsistency: tpb.push_back(isc_tpb_consistency); break;
        // ilReadCommitted reads with record versions and ilReadDirty without; both are read
        // committed to the engine.
        case ilReadCommitted:
            tpb.push_back(isc_tpb_read_committed);
            tpb.push_back(isc_tpb_rec_version);
            break;
        case ilReadDirty:
            tpb.push_back(isc_tpb_read_committed);
            tpb.push_back(isc_tpb_no_rec_version);
            break;
        }
        tpb.push_back(lr_ == lrWait ? isc_tpb_wait : isc_tpb_nowait);
        // Each reservation adds lock_read or lock_write, a one-byte name length, the name, then
        // shared or protected. E.g. ("RACE", trSharedRead) gives lock_read, 4, RACE, shared.
        for (const auto& [table, how] : reservations_) {
            tpb.push_back(how == trSharedRead || how == trProtectedRead ? isc_tpb_lock_read : isc_tpb_lock_write);
            // AddReservation limits names to 63 bytes, so the length fits this byte.
            tpb.push_back(static_cast<char>(table.size()));
            tpb.insert(tpb.end(), table.begin(), table.end());
            tpb.push_back(how == trSharedRead || how == trSharedWrite ? isc_tpb_shared : isc_tpb_protected);
        }
        ISC_STATUS_ARRAY st;
        // dbImpl throws for a database not made by DatabaseFactory, and handle() throws for one
        // that is not connected.
        isc_start_transaction(st, &handle_, 1, dbImpl(db_)->handle(), static_cast<unsigned short>(tpb.size()), tpb.data());
        check(st, "Transaction::Start");
    }
    bool Started() const override { return handle_ != 0; }
    void Commit() override
    {
        if (!handle_) throw Exception("Transaction::Commit", "Transaction not started");
        ISC_STATUS_ARRAY st;
        // If the commit fails, check throws with handle_ unchanged, so Rollback or the destructor
        // can still end the transaction.
        isc_commit_transaction(st, &handle_);
        check(st, "Transaction::Commit");
        handle_ = 0;
    }
    void Rollback() override
    {
        if (!handle_) return;
        ISC_STATUS_ARRAY st;
        isc_rollback_transaction(st, &handle_);
        handle_ = 0;  // rolled back or dead either way
        check(st, "Transaction::Rollback");
    }
    void CommitRetain() override
    {
        if (!handle_) throw Exception("Transaction::CommitRetain", "Transaction not started");
        ISC_STATUS_ARRAY st;
        // Commits the work but keeps the same handle running, so Started stays true.
        isc_commit_retaining(st, &handle_);
        check(st, "Transaction::CommitRetain");
    }
    void AddReservation(Database db, const std::string& table, TTR tr) override
    {
        // Reservations go into the parameter block at Start, so they can only be added before it.
        if (handle_) throw Exception("Transaction::AddReservation", "Transaction already started");
        // Compared by pointer, so another handle to the same file is refused.
        if (db.get() != db_.get()) throw Exception("Transaction::AddReservation", "Not the transaction's database");
        if (table.empty() || table.size() > 63) throw Exception("Transaction::AddReservation", "Bad table name");
        reservations_.emplace_back(table, tr);
    }
    Database DatabasePtr() const override { return db_; }

    isc_tr_handle* handle()
    {
        if (!handle_) throw Exception("Transaction", "Transaction not started");
        return &handle_;
    }

private:
    Database db_;
    TAM am_;
    TIL il_;
    TLR lr_;
    std::vector<std::pair<std::string, TTR>> reservations_;
    isc_tr_handle handle_ = 0;
};

TransactionImpl* trImpl(const Transaction& tr)
{
    auto* impl = dynamic_cast<TransactionImpl*>(tr.get());
    if (!impl) throw Exception("IBPP", "No transaction");
    return impl;
}

// ---------------------------------------------------------------------------
// Fetched values, owned by a row.

struct Value {
    // type tells which of i, d, s, date and time, or array holds the data; a NULL value keeps only
    // type and scale.
    SDT type = sdString;
    bool null = true;
    // Zero or negative decimal scale: i = 12345 with scale -2 stands for 123.45.
    int scale = 0;
    long long i = 0;
    double d = 0;
    std::string s;
    // Days counted from 1899-12-31, after kIscDateOfDayZero is subtracted; time holds the engine's
    // time of day.
    int date = 0;
    int time = 0;
    std::vector<int32_t> array;
};

struct ColumnInfo {
    std::string name;
    SDT type;
};

constexpr int kIscDateOfDayZero = 15019;  // ISC_DATE (days since 1858-11-17) of 1899-12-31

[[noreturn]] void incompatible(const char* where)
{
    throw Exception(where, "Incompatible types.");
}

// Drops the fraction by integer division, which truncates toward zero: 12345 at scale -2 gives
// 123, and -12345 gives -123. The divisor stops at 10^18.
long long scaledInteger(const Value& v, const char* where)
{
    if (v.scale >= 0) return v.i;
    long long div = 1;
    for (int k = 0; k < -v.scale && k < 18; ++k) div *= 10;
    (void)where;
    return v.i / div;
}

double asDouble(const Value& v, const char* where)
{
    switch (v.type) {
    case sdSmallint:
    case sdInteger:
    case sdLargeint: {
        double x = static_cast<double>(v.i);
        // One division by 10 per scale step: 12345 at scale -2 gives 123.45.
        for (int k = 0; k < -v.scale; ++k) x /= 10;
        return x;
    }
    case sdFloat:
    case sdDouble: return v.d;
    default: incompatible(where);
    }
}

long long asInteger(const Value& v, const char* where)
{
    switch (v.type) {
    case sdSmallint:
    case sdInteger:
    case sdLargeint: return scaledInteger(v, where);
    // A boolean reads as 0 or 1 through the integer getters.
    case sdBoolean: return v.i;
    default: incompatible(where);
    }
}

// A fetched row that stays readable after later fetches. Its values are copied at fetch time, and
// the column names and types are shared with the statement's list from the Prepare that produced
// it.
class RowImpl : public IRow {
public:
    RowImpl(std::shared_ptr<const std::vector<ColumnInfo>> cols, std::vector<Value> values)
        : cols_(std::move(cols)), values_(std::move(values))
    {
    }
    int Columns() const override { return static_cast<int>(values_.size()); }
    std::string ColumnName(int col) const override { return (*cols_)[index(col, "Row::ColumnName")].name; }
    SDT ColumnType(int col) const override { return (*cols_)[index(col, "Row::ColumnType")].type; }
    bool IsNull(int col) const override { return values_[index(col, "Row::IsNull")].null; }

    // Each Get returns true for NULL and leaves value untouched; false means value was written.
    bool Get(int col, int32_t& value) const override
    {
        const Value& v = at(col);
        if (v.null) return true;
        const long long x = asInteger(v, "Row::Get");
        // A value that does not fit 32 bits throws instead of wrapping.
        if (x < INT32_MIN || x > INT32_MAX) throw Exception("Row::Get", "Out of range");
        value = static_cast<int32_t>(x);
        return false;
    }
    bool Get(int col, int64_t& value) const override
    {
        const Value& v = at(col);
        if (v.null) return true;
        value = asInteger(v, "Row::Get");
        return false;
    }
    // Reads through the int32_t overload, then narrows with its own range check: 40000 throws and
    // 30000 passes.
    bool Get(int col, int16_t& value) const override
    {
        int32_t x = 0;
        if (Get(col, x)) return true;
        if (x < INT16_MIN || x > INT16_MAX) throw Exception("Row::Get", "Out of range");
        value = static_cast<int16_t>(x);
        return false;
    }
    bool Get(int col, double& value) const override
    {
        const Value& v = at(col);
        if (v.null) return true;
        value = asDouble(v, "Row::Get");
        return false;
    }
    bool Get(int col, float& value) const override
    {
        double x = 0;
        if (Get(col, x)) return true;
        value = static_cast<float>(x);
        return false;
    }
    bool Get(int col, std::string& value) const override
    {
        const Value& v = at(col);
        // Unlike the numeric readers, the type is checked before NULL here, so a NULL integer
        // column read as text still throws.
        if (v.type != sdString && v.type != sdBlob) incompatible("Row::Get");
        if (v.null) return true;
        value = v.s;
        return false;
    }
    bool Get(int col, bool& value) const override
    {
        const Value& v = at(col);
        if (v.type != sdBoolean) incompatible("Row::Get");
        if (v.null) return true;
        value = v.i != 0;
        return false;
    }
    bool Get(int col, Date& value) const override
    {
        const Value& v = at(col);
        // A Date can also be read from a TIMESTAMP column, keeping only its day.
        if (v.type != sdDate && v.type != sdTimestamp) incompatible("Row::Get");
        if (v.null) return true;
        value.SetDate(v.date);
        return false;
    }
    bool Get(int col, Time& value) const override
    {
        const Value& v = at(col);
        if (v.type != sdTime && v.type != sdTimestamp) incompatible("Row::Get");
        if (v.null) return true;
        value.SetTime(v.time);
        return false;
    }
    bool Get(int col, Timestamp& value) const override
    {
        const Value& v = at(col);
        if (v.type != sdDate && v.type != sdTimestamp) incompatible("Row::Get");
        if (v.null) return true;
        value.SetDate(v.date);
        // A DATE column read as a Timestamp gets time 0.
        value.SetTime(v.type == sdTimestamp ? v.time : 0);
        return false;
    }
    bool Get(int col, std::vector<int32_t>& value) const override
    {
        const Value& v = at(col);
        if (v.type != sdArray) incompatible("Row::Get");
        if (v.null) return true;
        value = v.array;
        return false;
    }
    // The copy shares the column list and copies the values.
    Row Clone() const override { return Row(std::make_shared<RowImpl>(cols_, values_)); }

private:
    size_t index(int col, const char* where) const
    {
        // Columns are numbered from 1.
        if (col < 1 || col > static_cast<int>(values_.size()))
            throw Exception(where, "Column index out of range: " + std::to_string(col));
        return static_cast<size_t>(col - 1);
    }
    const Value& at(int col) const { return values_[index(col, "Row::Get")]; }

    std::shared_ptr<const std::vector<ColumnInfo>> cols_;
    std::vector<Value> values_;
};

// ---------------------------------------------------------------------------

XSQLDA* allocSqlda(int n)
{
    // One slot is the minimum; after a describe, sqld tells how many the statement needs.
    if (n < 1) n = 1;
    // calloc zeroes every XSQLVAR, so pointers that are never set start null; the block is
    // released with free in Prepare and in the destructor.
    auto* da = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n)));
    if (!da) throw std::bad_alloc();
    da->version = SQLDA_VERSION1;
    da->sqln = static_cast<ISC_SHORT>(n);
    return da;
}

int bytesPerChar(int charset)
{
    switch (charset) {
    case 3: return 3;  // UNICODE_FSS
    case 4: return 4;  // UTF8
    // Any other character set id counts as single-byte, so no trimming happens for it.
    default: return 1;
    }
}

// A CHAR(n) column in a multi-byte character set arrives padded to the byte
// width; keep it at n characters, as it is stored.
void trimCharPadding(std::string& s, int sqllen, int charset)
{
    const int bpc = bytesPerChar(charset);
    if (bpc == 1) return;
    // Counts characters by UTF-8 lead bytes and removes trailing spaces only while more than n
    // remain. E.g. CHAR(3) in UTF8 has sqllen 12, so "ab" plus ten spaces counts 12 characters; 9
    // spaces go and "ab " is left.
    const size_t chars = static_cast<size_t>(sqllen / bpc);
    size_t count = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++count;
    while (count > chars && !s.empty() && s.back() == ' ') {
        s.pop_back();
        --count;
    }
}

// One DSQL statement on a database and transaction. Prepare describes the output and input into
// two XSQLDAs whose variables point into buffers owned by outs_ and params_. Set fills the input
// buffers, Execute runs the statement and opens a cursor for selects, and Fetch advances it. The
// current row is then read from out_, either whole into a Row or one column at a time through Get.
class StatementImpl : public IStatement {
public:
    StatementImpl(Database db, Transaction tr) : db_(std::move(db)), tr_(std::move(tr)) {}
    ~StatementImpl() override
    {
        if (handle_) {
            ISC_STATUS_ARRAY st;
            // DSQL_drop releases the statement in the engine; the XSQLDAs belong to the client and
            // are freed separately.
            isc_dsql_free_statement(st, &handle_, DSQL_drop);
        }
        std::free(in_);
        std::free(out_);
    }

    void Prepare(const std::string& sql) override
    {
        ISC_STATUS_ARRAY st;
        // A cursor from an earlier execution is closed before the handle is reused.
        closeCursor();
        if (!handle_) {
            isc_dsql_allocate_statement(st, dbImpl(db_)->handle(), &handle_);
            check(st, "Statement::Prepare");
        }
        // prepared_ stays false until both descriptions succeed, so after a Prepare that throws,
        // Set and Execute refuse.
        prepared_ = false;
        std::free(out_);
        // 20 output slots are a first guess. When there are more columns, sqld reports the count
        // and the output is described again: 25 columns give sqld 25 > sqln 20, so a 25-slot area
        // follows.
        out_ = allocSqlda(20);
        // Dialect 3 matches the dialect sent when attaching.
        isc_dsql_prepare(st, trImpl(tr_)->handle(), &handle_, 0, sql.c_str(), 3, out_);
        check(st, "Statement::Prepare");
        if (out_->sqld > out_->sqln) {
            const int n = out_->sqld;
            std::free(out_);
            out_ = allocSqlda(n);
            isc_dsql_describe(st, &handle_, 3, out_);
            check(st, "Statement::Prepare");
        }
        // The statement type decides in Execute whether a cursor opens or a procedure row is
        // returned at once.
        type_ = statementType();
        setupOutput();

        std::free(in_);
        // One input slot first; statements with more parameters are described again with sqld
        // slots.
        in_ = allocSqlda(1);
        isc_dsql_describe_bind(st, &handle_, 3, in_);
        check(st, "Statement::Prepare");
        if (in_->sqld > in_->sqln) {
            const int n = in_->sqld;
            std::free(in_);
            in_ = allocSqlda(n);
            isc_dsql_describe_bind(st, &handle_, 3, in_);
            check(st, "Statement::Prepare");
        }
        setupInput();
        prepared_ = true;
        fetched_ = false;
    }

    void Execute() override
    {
        if (!prepared_) throw Exception("Statement::Execute", "No statement has been prepared");
        // Values stay set across executions, so a statement can run again after only some
        // parameters change; Prepare resets all of them.
        for (size_t k = 0; k < params_.size(); ++k)
            if (!params_[k].set)
                throw Exception("Statement::Execute", "Parameter " + std::to_string(k + 1) + " is not set");
        closeCursor();
        ISC_STATUS_ARRAY st;
        // An EXECUTE PROCEDURE with outputs returns its single row at once through
        // isc_dsql_execute2; Fetch then hands it out once.
        if (type_ == isc_info_sql_stmt_exec_procedure && out_->sqld > 0) {
            isc_dsql_execute2(st, trImpl(tr_)->handle(), &handle_, 3, in_->sqld ? in_ : nullptr, out_);
            check(st, "Statement::Execute");
            procRowPending_ = true;
        } else {
            // in_ is passed as null when there are no parameters.
            isc_dsql_execute(st, trImpl(tr_)->handle(), &handle_, 3, in_->sqld ? in_ : nullptr);
            check(st, "Statement::Execute");
            // Only SELECT statements leave a cursor open; for the others, Fetch returns false at
            // once.
            cursorOpen_ = type_ == isc_info_sql_stmt_select || type_ == isc_info_sql_stmt_select_for_upd;
        }
        fetched_ = false;
    }

    bool Fetch() override
    {
        // The procedure's row is already in out_, so this Fetch only marks it current.
        if (procRowPending_) {
            procRowPending_ = false;
            fetched_ = true;
            return true;
        }
        if (!cursorOpen_) {
            fetched_ = false;
            return false;
        }
        ISC_STATUS_ARRAY st;
        const ISC_STATUS r = isc_dsql_fetch(st, &handle_, 3, out_);
        // 100 is isc_dsql_fetch's end-of-cursor result; the cursor is closed before returning
        // false.
        if (r == 100) {
            closeCursor();
            fetched_ = false;
            return false;
        }
        check(st, "Statement::Fetch");
        fetched_ = true;
        return true;
    }

    bool Fetch(Row& row) override
    {
        // At the end of the data the caller's Row is cleared, so it does not keep the previous
        // row.
        if (!Fetch()) {
            row.clear();
            return false;
        }
        std::vector<Value> values;
        values.reserve(static_cast<size_t>(out_->sqld));
        // Values are copied out of the statement's buffers, so the Row survives the next Fetch.
        for (int k = 0; k < out_->sqld; ++k) values.push_back(readColumn(k));
        row = Row(std::make_shared<RowImpl>(columns_, std::move(values)));
        return true;
    }

    void Close() override { closeCursor(); }

    int Parameters() const override { return in_ ? in_->sqld : 0; }
    int Columns() const override { return out_ ? out_->sqld : 0; }

    // Sums the inserts, updates and deletes reported for the last execution; selected rows are not
    // counted.
    int AffectedRows() override
    {
        if (!handle_) return 0;
        char req[] = {isc_info_sql_records};
        char buf[128];
        ISC_STATUS_ARRAY st;
        isc_dsql_sql_info(st, &handle_, sizeof req, req, sizeof buf, buf);
        check(st, "Statement::AffectedRows");
        int total = 0;
        // The answer starts with the isc_info_sql_records tag and a two-byte length; the counts
        // follow those 3 bytes.
        if (buf[0] != isc_info_sql_records) return 0;
        forEachInfoItem(buf + 3, sizeof buf - 3, [&](char item, long n) {
            if (item == isc_info_req_insert_count || item == isc_info_req_update_count
                || item == isc_info_req_delete_count)
                total += static_cast<int>(n);
        });
        return total;
    }

    std::string Plan() override
    {
        if (!handle_) return {};
        char req[] = {isc_info_sql_get_plan};
        std::vector<char> buf(16384);
        ISC_STATUS_ARRAY st;
        isc_dsql_sql_info(st, &handle_, sizeof req, req, static_cast<short>(buf.size()), buf.data());
        check(st, "Statement::Plan");
        // The answer is the tag, a two-byte length and the text; the length is capped at what the
        // buffer holds.
        if (buf[0] != isc_info_sql_get_plan) return {};
        const auto len = static_cast<size_t>(isc_vax_integer(buf.data() + 1, 2));
        std::string plan(buf.data() + 3, std::min(len, buf.size() - 3));
        while (!plan.empty() && (plan.front() == '\n' || plan.front() == ' ')) plan.erase(0, 1);
        return plan;
    }

    void SetNull(int param) override
    {
        Param& p = param_(param, "Statement::SetNull");
        XSQLVAR& v = in_->sqlvar[param - 1];
        // type | 1 marks the variable nullable, and ind -1 then says it is NULL; the engine's own
        // type, length, subtype and scale are kept.
        v.sqltype = static_cast<ISC_SHORT>(p.type | 1);
        v.sqllen = p.len;
        v.sqlsubtype = p.subtype;
        v.sqlscale = p.scale;
        // A zeroed buffer of the declared length, at least 8, plus 2 bytes, so sqldata points at
        // valid memory: a VARCHAR(20) gets 22.
        p.data.assign(static_cast<size_t>(std::max<int>(p.len, 8)) + 2, 0);
        v.sqldata = p.data.data();
        p.ind = -1;
        v.sqlind = &p.ind;
        p.set = true;
    }

    void Set(int param, const std::string& value) override { setText(param, value.data(), value.size()); }
    void Set(int param, const char* value) override
    {
        // A null pointer binds NULL.
        if (!value) {
            SetNull(param);
            return;
        }
        setText(param, value, std::strlen(value));
    }
    void Set(int param, int16_t value) override { setRaw(param, SQL_SHORT, 0, &value, sizeof value); }
    void Set(int param, int32_t value) override { setRaw(param, SQL_LONG, 0, &value, sizeof value); }
    void Set(int param, int64_t value) override { setRaw(param, SQL_INT64, 0, &value, sizeof value); }
    void Set(int param, double value) override { setRaw(param, SQL_DOUBLE, 0, &value, sizeof value); }
    void Set(int param, bool value) override
    {
        const char b = value ? 1 : 0;
        setRaw(param, SQL_BOOLEAN, 0, &b, 1);
    }
    void Set(int param, const Date& value) override
    {
        checkDate(value, "Statement::Set");
        // The program counts days from 1899-12-31, so kIscDateOfDayZero is added for the engine:
        // day 1 becomes ISC_DATE 15020.
        ISC_DATE d = value.GetDate() + kIscDateOfDayZero;
        setRaw(param, SQL_TYPE_DATE, 0, &d, sizeof d);
    }
    void Set(int param, const Time& value) override
    {
        ISC_TIME t = static_cast<ISC_TIME>(value.GetTime());
        setRaw(param, SQL_TYPE_TIME, 0, &t, sizeof t);
    }
    void Set(int param, const Timestamp& value) override
    {
        checkDate(value, "Statement::Set");
        ISC_TIMESTAMP ts;
        ts.timestamp_date = value.GetDate() + kIscDateOfDayZero;
        ts.timestamp_time = static_cast<ISC_TIME>(value.GetTime());
        setRaw(param, SQL_TIMESTAMP, 0, &ts, sizeof ts);
    }

    void SetArray(int param, const std::vector<int32_t>& values, const std::string& table,
                  const std::string& column) override
    {
        Param& p = param_(param, "Statement::SetArray");
        // Only a parameter the engine described as an array takes an array.
        if (p.type != SQL_ARRAY) throw Exception("Statement::SetArray", "Incompatible types.");
        // Without explicit names, the table and column the engine reported for the parameter are
        // used to find the descriptor.
        const ISC_ARRAY_DESC& desc = dbImpl(db_)->arrayDesc(trImpl(tr_)->handle(), table.empty() ? p.relation : table,
                                                            column.empty() ? p.field : column);
        const int n = arrayLength(desc);
        // The element count must match the declared bounds exactly: a 5-element vector for a
        // column with bounds 1 to 6 throws.
        if (static_cast<int>(values.size()) != n)
            throw Exception("Statement::SetArray", "Array of " + std::to_string(values.size()) + " elements for a column of "
                                                       + std::to_string(n) + " (" + std::string(desc.array_desc_relation_name)
                                                       + "." + desc.array_desc_field_name + ")");
        ISC_QUAD id{};
        ISC_LONG len = static_cast<ISC_LONG>(values.size() * sizeof(int32_t));
        ISC_STATUS_ARRAY st;
        // The slice is written first, and the engine puts the new array's id into id; that id is
        // what the parameter binds.
        isc_array_put_slice(st, dbImpl(db_)->handle(), trImpl(tr_)->handle(), &id, &desc,
                            const_cast<int32_t*>(values.data()), &len);
        check(st, "Statement::SetArray");
        XSQLVAR& v = in_->sqlvar[param - 1];
        p.data.assign(reinterpret_cast<const char*>(&id), reinterpret_cast<const char*>(&id) + sizeof id);
        v.sqltype = SQL_ARRAY | 1;
        v.sqllen = sizeof(ISC_QUAD);
        v.sqldata = p.data.data();
        p.ind = 0;
        v.sqlind = &p.ind;
        p.set = true;
    }

    bool IsNull(int col) const override { return current(col).null; }
    // Each Get reads the column again from out_ and delegates to a one-column Row, so conversions
    // and NULL handling match Row::Get; blobs and arrays are read again on every call.
    bool Get(int col, int32_t& value) const override { return currentRow(col)->Get(1, value); }
    bool Get(int col, int64_t& value) const override { return currentRow(col)->Get(1, value); }
    bool Get(int col, double& value) const override { return currentRow(col)->Get(1, value); }
    bool Get(int col, std::string& value) const override { return currentRow(col)->Get(1, value); }
    bool Get(int col, Date& value) const override { return currentRow(col)->Get(1, value); }
    bool Get(int col, Timestamp& value) const override { return currentRow(col)->Get(1, value); }

private:
    struct Param {
        // Stored without the null flag, so type comparisons in Set see the bare type.
        ISC_SHORT type = 0;  // as described by the engine, without the null flag
        ISC_SHORT len = 0;
        ISC_SHORT subtype = 0;
        ISC_SHORT scale = 0;
        // The bytes sqldata points at; they are held here so they still exist at Execute.
        std::vector<char> data;
        // The null indicator sqlind points at: 0 for a value, -1 for NULL.
        ISC_SHORT ind = 0;
        // Cleared by every Prepare; Execute requires it on each parameter.
        bool set = false;
        std::string relation, field;  // where the engine tells
    };
    struct Out {
        // Receive buffer for one output column, sized in setupOutput.
        std::vector<char> data;
        ISC_SHORT ind = 0;
    };

    int statementType()
    {
        char req[] = {isc_info_sql_stmt_type};
        char buf[16];
        ISC_STATUS_ARRAY st;
        isc_dsql_sql_info(st, &handle_, sizeof req, req, sizeof buf, buf);
        check(st, "Statement::Prepare");
        // An answer without the type tag gives 0, which matches no statement type Execute tests,
        // so no cursor opens.
        if (buf[0] != isc_info_sql_stmt_type) return 0;
        const short len = static_cast<short>(isc_vax_integer(buf + 1, 2));
        return static_cast<int>(isc_vax_integer(buf + 3, len));
    }

    void setupOutput()
    {
        outs_.assign(static_cast<size_t>(out_->sqld), Out{});
        auto cols = std::make_shared<std::vector<ColumnInfo>>();
        for (int k = 0; k < out_->sqld; ++k) {
            XSQLVAR& v = out_->sqlvar[k];
            Out& o = outs_[static_cast<size_t>(k)];
            size_t size = static_cast<size_t>(v.sqllen);
            // VARCHAR data carries a two-byte length before the text: sqllen 160 gets 162 bytes,
            // plus the extra zero byte below.
            if ((v.sqltype & ~1) == SQL_VARYING) size += 2;
            o.data.assign(size + 1, 0);
            v.sqldata = o.data.data();
            v.sqlind = &o.ind;
            ColumnInfo ci;
            // The alias is the name the select list gives, so "SELECT id AS k" yields k.
            ci.name.assign(v.aliasname, static_cast<size_t>(v.aliasname_length));
            ci.type = sdtOf(v);
            cols->push_back(std::move(ci));
        }
        columns_ = std::move(cols);
    }

    static SDT sdtOf(const XSQLVAR& v)
    {
        switch (v.sqltype & ~1) {
        case SQL_TEXT:
        case SQL_VARYING: return sdString;
        case SQL_SHORT: return sdSmallint;
        case SQL_LONG: return sdInteger;
        case SQL_INT64: return sdLargeint;
        case SQL_FLOAT: return sdFloat;
        case SQL_DOUBLE:
        case SQL_D_FLOAT: return sdDouble;
        case SQL_TYPE_DATE: return sdDate;
        case SQL_TYPE_TIME: return sdTime;
        case SQL_TIMESTAMP: return sdTimestamp;
        case SQL_BLOB: return sdBlob;
        case SQL_ARRAY: return sdArray;
        case SQL_BOOLEAN: return sdBoolean;
        // Unknown types are reported as strings, and readColumn leaves their text empty.
        default: return sdString;
        }
    }

    void setupInput()
    {
        params_.assign(static_cast<size_t>(in_->sqld), Param{});
        for (int k = 0; k < in_->sqld; ++k) {
            XSQLVAR& v = in_->sqlvar[k];
            Param& p = params_[static_cast<size_t>(k)];
            p.type = static_cast<ISC_SHORT>(v.sqltype & ~1);
            p.len = v.sqllen;
            p.subtype = v.sqlsubtype;
            p.scale = v.sqlscale;
            // Negative name lengths are clamped to 0 before they are used as sizes.
            p.relation.assign(v.relname, static_cast<size_t>(std::max<ISC_SHORT>(0, v.relname_length)));
            p.field.assign(v.sqlname, static_cast<size_t>(std::max<ISC_SHORT>(0, v.sqlname_length)));
        }
    }

    Param& param_(int param, const char* where)
    {
        if (!prepared_) throw Exception(where, "No statement has been prepared");
        // Parameters are numbered from 1.
        if (param < 1 || param > in_->sqld)
            throw Exception(where, "Parameter index out of range: " + std::to_string(param));
        return params_[static_cast<size_t>(param - 1)];
    }

    void setRaw(int param, ISC_SHORT type, ISC_SHORT scale, const void* bytes, size_t size)
    {
        Param& p = param_(param, "Statement::Set");
        // Blob and array parameters need an id made by setText or SetArray, so raw values cannot
        // be bound to them.
        if (p.type == SQL_BLOB || p.type == SQL_ARRAY) throw Exception("Statement::Set", "Incompatible types.");
        XSQLVAR& v = in_->sqlvar[param - 1];
        p.data.assign(static_cast<const char*>(bytes), static_cast<const char*>(bytes) + size);
        // The variable is retyped to the value's own type and conversion is left to the engine: an
        // int32_t bound to a VARCHAR parameter goes as SQL_LONG.
        v.sqltype = static_cast<ISC_SHORT>(type | 1);
        v.sqlscale = scale;
        v.sqlsubtype = 0;
        v.sqllen = static_cast<ISC_SHORT>(size);
        v.sqldata = p.data.data();
        p.ind = 0;
        v.sqlind = &p.ind;
        p.set = true;
    }

    void setText(int param, const char* s, size_t n)
    {
        Param& p = param_(param, "Statement::Set");
        if (p.type == SQL_BLOB) {
            setBlob(param, p, s, n);
            return;
        }
        if (p.type == SQL_ARRAY) throw Exception("Statement::Set", "Incompatible types.");
        // Longer text is refused before its length goes into the two-byte prefix and the short
        // sqllen.
        if (n > 32765) throw Exception("Statement::Set", "Text too long for a parameter");
        XSQLVAR& v = in_->sqlvar[param - 1];
        p.data.resize(n + 2);
        // The length prefix is written low byte first: 300 bytes give 0x2C, 0x01.
        p.data[0] = static_cast<char>(n & 0xFF);
        p.data[1] = static_cast<char>((n >> 8) & 0xFF);
        std::memcpy(p.data.data() + 2, s, n);
        v.sqltype = SQL_VARYING | 1;
        v.sqllen = static_cast<ISC_SHORT>(n);
        // Text for a text parameter keeps the character set the engine expects.
        v.sqlsubtype = (p.type == SQL_TEXT || p.type == SQL_VARYING) ? p.subtype : 0;
        v.sqlscale = 0;
        v.sqldata = p.data.data();
        p.ind = 0;
        v.sqlind = &p.ind;
        p.set = true;
    }

    void setBlob(int param, Param& p, const char* s, size_t n)
    {
        ISC_STATUS_ARRAY st;
        isc_blob_handle blob = 0;
        ISC_QUAD id{};
        // The blob is created in the statement's transaction, so its data commits with it.
        isc_create_blob2(st, dbImpl(db_)->handle(), trImpl(tr_)->handle(), &blob, &id, 0, nullptr);
        check(st, "Statement::Set");
        size_t off = 0;
        while (off < n) {
            // Segments are at most 32767 bytes: 70000 bytes go as 32767, 32767 and 4466.
            const unsigned short chunk = static_cast<unsigned short>(std::min<size_t>(n - off, 32767));
            isc_put_segment(st, &blob, chunk, s + off);
            if (st[0] == 1 && st[1] != 0) {
                ISC_STATUS_ARRAY st2;
                // A half-written blob is cancelled before the error is thrown.
                isc_cancel_blob(st2, &blob);
                throwStatus(st, "Statement::Set");
            }
            off += chunk;
        }
        isc_close_blob(st, &blob);
        check(st, "Statement::Set");
        XSQLVAR& v = in_->sqlvar[param - 1];
        // The parameter's bytes are the blob id, not the text.
        p.data.assign(reinterpret_cast<const char*>(&id), reinterpret_cast<const char*>(&id) + sizeof id);
        v.sqltype = SQL_BLOB | 1;
        v.sqllen = sizeof(ISC_QUAD);
        v.sqlsubtype = p.subtype;
        v.sqldata = p.data.data();
        p.ind = 0;
        v.sqlind = &p.ind;
        p.set = true;
    }

    static void checkDate(const Date& d, const char* where)
    {
        // Dates outside Date's own range are refused before the epoch shift.
        if (d.GetDate() < Date::MinDate || d.GetDate() > Date::MaxDate) throw Exception(where, "Out of range");
    }

    Value readColumn(int k)
    {
        const XSQLVAR& v = out_->sqlvar[k];
        Value val;
        val.type = sdtOf(v);
        val.scale = v.sqlscale;
        // A value is NULL only when the column is nullable (the low bit of sqltype) and its
        // indicator is negative.
        val.null = (v.sqltype & 1) && *v.sqlind < 0;
        if (val.null) return val;
        const char* d = v.sqldata;
        switch (v.sqltype & ~1) {
        case SQL_TEXT:
            val.s.assign(d, static_cast<size_t>(v.sqllen));
            // For CHAR, the low byte of sqlsubtype is the character set id.
            trimCharPadding(val.s, v.sqllen, v.sqlsubtype & 0xFF);
            break;
        case SQL_VARYING: {
            unsigned short len;
            // memcpy reads the length without assuming alignment.
            std::memcpy(&len, d, 2);
            val.s.assign(d + 2, len);
            break;
        }
        case SQL_SHORT: { ISC_SHORT x; std::memcpy(&x, d, sizeof x); val.i = x; break; }
        case SQL_LONG: { ISC_LONG x; std::memcpy(&x, d, sizeof x); val.i = x; break; }
        case SQL_INT64: { ISC_INT64 x; std::memcpy(&x, d, sizeof x); val.i = x; break; }
        case SQL_FLOAT: { float x; std::memcpy(&x, d, sizeof x); val.d = x; break; }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: { double x; std::memcpy(&x, d, sizeof x); val.d = x; break; }
        case SQL_BOOLEAN: val.i = *d ? 1 : 0; break;
        case SQL_TYPE_DATE: { ISC_DATE x; std::memcpy(&x, d, sizeof x); val.date = x - kIscDateOfDayZero; break; }
        case SQL_TYPE_TIME: { ISC_TIME x; std::memcpy(&x, d, sizeof x); val.time = static_cast<int>(x); break; }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP x;
            std::memcpy(&x, d, sizeof x);
            val.date = x.timestamp_date - kIscDateOfDayZero;
            val.time = static_cast<int>(x.timestamp_time);
            break;
        }
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, d, sizeof id);
            // Blob contents are read during the fetch, in the statement's transaction, and kept as
            // raw bytes in s.
            val.s = readBlob(id);
            break;
        }
        case SQL_ARRAY: {
            ISC_QUAD id;
            std::memcpy(&id, d, sizeof id);
            // The descriptor is found through the connection's cache by the table and field names
            // from the column description.
            const ISC_ARRAY_DESC& desc = dbImpl(db_)->arrayDesc(
                trImpl(tr_)->handle(), std::string(v.relname, static_cast<size_t>(v.relname_length)),
                std::string(v.sqlname, static_cast<size_t>(v.sqlname_length)));
            // Sized from the declared bounds before the slice is read into it.
            val.array.assign(static_cast<size_t>(arrayLength(desc)), 0);
            ISC_LONG len = static_cast<ISC_LONG>(val.array.size() * sizeof(int32_t));
            ISC_STATUS_ARRAY st;
            isc_array_get_slice(st, dbImpl(db_)->handle(), trImpl(tr_)->handle(), &id, &desc, val.array.data(), &len);
            check(st, "Statement::Fetch");
            break;
        }
        default: break;
        }
        return val;
    }

    std::string readBlob(ISC_QUAD id)
    {
        ISC_STATUS_ARRAY st;
        isc_blob_handle blob = 0;
        isc_open_blob2(st, dbImpl(db_)->handle(), trImpl(tr_)->handle(), &blob, &id, 0, nullptr);
        check(st, "Statement::Fetch");
        std::string out;
        char buf[16384];
        for (;;) {
            unsigned short got = 0;
            const ISC_STATUS r = isc_get_segment(st, &blob, &got, sizeof buf, buf);
            // isc_segment means the buffer held only part of a segment and the rest comes with the
            // next call, so both results append.
            if (r == 0 || r == isc_segment) {
                out.append(buf, got);
                continue;
            }
            if (r == isc_segstr_eof) break;
            ISC_STATUS_ARRAY st2;
            // Closed with a second status array, so st still holds the error to throw.
            isc_close_blob(st2, &blob);
            throwStatus(st, "Statement::Fetch");
        }
        isc_close_blob(st, &blob);
        return out;
    }

    const Value& current(int col) const
    {
        // One holder per thread; the returned reference is valid only until the next current()
        // call on the same thread.
        static thread_local Value holder;
        if (!fetched_) throw Exception("Statement::Get", "No row has been fetched");
        if (col < 1 || col > out_->sqld) throw Exception("Statement::Get", "Column index out of range: " + std::to_string(col));
        // readColumn is not const because it reads blobs and arrays, hence the cast.
        holder = const_cast<StatementImpl*>(this)->readColumn(col - 1);
        return holder;
    }

    Row currentRow(int col) const
    {
        const Value& v = current(col);
        // Copies only this column's name and type, so the one-column Row answers at index 1.
        auto info = std::make_shared<std::vector<ColumnInfo>>(1, (*columns_)[static_cast<size_t>(col - 1)]);
        return Row(std::make_shared<RowImpl>(std::move(info), std::vector<Value>{v}));
    }

    void closeCursor()
    {
        // The pending procedure row is cleared even when no cursor is open, so an old row is never
        // handed out.
        procRowPending_ = false;
        if (!cursorOpen_) return;
        cursorOpen_ = false;
        ISC_STATUS_ARRAY st;
        // DSQL_close ends the cursor but keeps the statement prepared for another Execute.
        isc_dsql_free_statement(st, &handle_, DSQL_close);
    }

    Database db_;
    Transaction tr_;
    isc_stmt_handle handle_ = 0;
    XSQLDA* in_ = nullptr;
    XSQLDA* out_ = nullptr;
    std::vector<Param> params_;
    std::vector<Out> outs_;
    std::shared_ptr<const std::vector<ColumnInfo>> columns_;
    int type_ = 0;
    bool prepared_ = false;
    bool cursorOpen_ = false;
    bool procRowPending_ = false;
    bool fetched_ = false;
};

}  // namespace

Database DatabaseFactory(const std::string& serverName, const std::string& databaseName,
                         const std::string& userName, const std::string& userPassword)
{
    // Only builds the object; no attachment is made until Connect.
    return Database(std::make_shared<DatabaseImpl>(serverName, databaseName, userName, userPassword));
}

Transaction TransactionFactory(Database db, TAM am, TIL il, TLR lr)
{
    if (!db) throw Exception("TransactionFactory", "No database");
    // The transaction keeps its database alive through the shared handle; Start must run before
    // statements use it.
    return Transaction(std::make_shared<TransactionImpl>(std::move(db), am, il, lr));
}

Statement StatementFactory(Database db, Transaction tr, const std::string& sql)
{
    if (!db || !tr) throw Exception("StatementFactory", "No database or transaction");
    Statement st(std::make_shared<StatementImpl>(std::move(db), std::move(tr)));
    // An empty text leaves the statement unprepared until a later Prepare.
    if (!sql.empty()) st->Prepare(sql);
    return st;
}

void SetCacheBuffers(Database& db, int pages)
{
    // Handles not made by DatabaseFactory are ignored rather than refused.
    if (auto* impl = dynamic_cast<DatabaseImpl*>(db.get())) impl->setCacheBuffers(pages);
}

bool HoldsDeadWork(Database& db)
{
    // Every transaction between the two ended without a commit; with none,
    // the oldest interesting one is the last committed before the oldest
    // active. A dead one right before the asking transaction looks the same,
    // so the asking comes from a second one, after a first has committed.
    for (int i = 0; i < 2; ++i) {
        Transaction tr = TransactionFactory(db, amRead, ilReadCommitted);
        tr->Start();
        tr->Commit();
    }
    const auto [oldest, active] = dbImpl(db)->oldestTransactions();
    // E.g. oldest 100 and active 105 means 101 to 104 ended without a commit, so true; oldest 104
    // with active 105 gives false.
    return oldest + 1 < active;
}

void Sweep(Database& db) { dbImpl(db)->sweep(); }

long Validate(Database& db, bool mend, ValidationWarnings* warnings) { return dbImpl(db)->validate(mend, warnings); }

void ShutdownEngine()
{
    // Waits up to 10000 ms for the client library to shut down.
    fb_shutdown(10000, fb_shutrsn_app_stopped);
}

namespace {
// Set by KeepEngineOnSignal and read by the shutdown callback.
bool (*signalHandledByProgram)() = nullptr;

// A non-zero answer to the confirmation call refuses the shutdown.
int refuseShutdownOnHandledSignal(const int reason, const int, void*)
{
    // Only a shutdown caused by a signal is refused, and only when the program's function says it
    // handled that signal; every other reason proceeds.
    return reason == fb_shutrsn_signal && signalHandledByProgram && signalHandledByProgram() ? 1 : 0;
}
}  // namespace

void KeepEngineOnSignal(bool (*handledByProgram)())
{
    // The callback is registered once per process; later calls only replace the function it
    // consults.
    static bool registered = false;
    signalHandledByProgram = handledByProgram;
    if (registered) return;
    ISC_STATUS_ARRAY status{};
    if (fb_shutdown_callback(status, refuseShutdownOnHandledSignal, fb_shut_confirmation, nullptr))
        throwStatus(status, "KeepEngineOnSignal");
    // Set only after success, so a failed registration is tried again on the next call.
    registered = true;
}

}  // namespace IBPP
