// The record importer framework: the import scripts of SQLRESOURCE, the
// importer base with its prepared statements, the field tables that bind a
// record's fields, and the factory that picks the importer of a record type.
//
// A new record type needs an importer class (a field table for each of its
// statements, checked with jvFieldsComplete in a static_assert, and an
// importRecord that applies the stage rule), a line in the factory table of
// jv_data_row_import.cpp, and its scripts sql/jvimport/<KEY>_insert.sql and
// <KEY>_delete.sql.
#pragma once

#include "ibpp.h"
#include "jv_fields.h"

#include <cstddef>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------------------
// Import scripts

struct JVImportScriptMaps {
    std::map<std::string, std::string> inserts;
    std::map<std::string, std::string> deletes;
};

// Reads every entry named like ".../jvimport/<KEY>_insert.sql" or
// "_delete.sql" (KEY two to four word characters, stored upper-cased; a
// later entry replaces an earlier one) into `maps`. Throws ZipError when the
// archive cannot be read; an entry above 30,000,000 bytes throws
// std::bad_exception, entries read before it stay in the maps.
void readJVImportScripts(const std::string& archivePath, JVImportScriptMaps& maps);

// Fills the process-wide maps from SQLRESOURCE unless the insert map already
// has an entry. A failure is shown in a message box; the maps then hold what
// was read, and an importer whose script is missing fails at its first record.
void loadJVImportScripts();
// The process-wide scripts; an empty text for a key the archive lacks.
const std::string& jvImportInsertScript(const std::string& key);
const std::string& jvImportDeleteScript(const std::string& key);
// How often loadJVImportScripts opened the archive in this process.
int jvImportScriptArchiveReads();

// ---------------------------------------------------------------------------
// Field tables

// How a field becomes a statement parameter.
enum class JVConv {
    Text,             // bytes unchanged
    TextNullIfBlank,  // NULL when the field is all spaces
    TextNullIfZero,   // NULL when the field is all "0"
    Trimmed,          // without ASCII and ideographic spaces, code page 932
    TrimmedNullIfBlank,
    Utf8,             // sjisFieldToUtf8
    Int,              // jvIntField
    IntNullIfZero,
    Int64,            // jvInt64Field
    Tenths,           // jvTenthsField (4 bytes)
    Date,             // 8 bytes YYYYMMDD, bound without test (day zero when incomplete)
    DateOrNull,       // 8 bytes YYYYMMDD, NULL when incomplete
    RaceCode,         // 16-byte race key, bound as the 12-character race code
    RaceCodeOrNull,   // the same, NULL when blank
    // Bound by the importer's own code, with the date of the race key at 11:
    TimeOfDay,        // 4 bytes hhmm
    DayTime,          // 8 bytes mmddhhmm of the year at 11
    Custom,           // read by the importer's own code; listed for the length rule
};

// What a field of the record's key must hold. The importer refuses a record
// whose key field does not, before anything is bound.
enum class JVKey {
    None,
    Digits,  // only 0-9: dates, meeting and day numbers, horse and people codes
    Course,  // two of 0-9 and A-Z (courses outside the JRA such as A0 are real)
    Race,    // 16-byte race key: year, month-day, course, meeting, day, race number (not 0)
    Date,    // digits: yyyymmdd, a calendar day or a zero part (no date), then hhmm, a time of day, to the width
    Code,    // printable ASCII: codes and flags of the key
    DayTime, // mmddhhmm (digits or spaces) of the year at 11: no date or a calendar day, and a time of day
};

struct JVField {
    int param;  // 1-based; 0 for a field only read (Custom)
    int offset;
    int width;
    JVConv conv;
    JVKey key = JVKey::None;
};

// End of the furthest field of the tables: the shortest record an importer
// that reads these fields accepts.
constexpr size_t jvFieldsEnd(std::span<const JVField> fields)
{
    size_t end = 0;
    for (const JVField& f : fields)
        if (static_cast<size_t>(f.offset + f.width) > end) end = static_cast<size_t>(f.offset + f.width);
    return end;
}

// Empty when every key field of the table holds what its kind asks for;
// otherwise a short reason naming the record type and the field.
std::string jvKeyFault(std::string_view recordType, const char* record, std::span<const JVField> fields);

// A field outside the key whose bytes cannot be stored as they are. The
// binding stores text with U+FFFD for what is not code page 932, and leaves
// a number that holds other bytes, a date that is no calendar day and a time
// that is no time of day empty (NULL).
struct JVFieldFault {
    int offset;  // in the record
    int width;
    JVConv conv;
    bool operator==(const JVFieldFault&) const = default;
};
// The field and what was stored instead, for the reports.
std::string jvFieldFaultText(std::string_view recordType, const char* record, const JVFieldFault& fault);

// The parameters a statement's field table binds: the highest one it names.
constexpr int jvFieldsParams(std::span<const JVField> fields)
{
    int n = 0;
    for (const JVField& f : fields)
        if (f.param > n) n = f.param;
    return n;
}

// True when the table names each parameter 1..jvFieldsParams() exactly once
// (a Custom one is bound by the importer's own code) and param 0 only on
// Custom fields, which are only read. Every field table is checked with it at
// compile time, so that no parameter of a script is left unbound.
constexpr bool jvFieldsComplete(std::span<const JVField> fields)
{
    for (const JVField& f : fields)
        if (f.param < 0 || (f.param == 0 && f.conv != JVConv::Custom)) return false;
    for (int p = 1; p <= jvFieldsParams(fields); ++p) {
        int seen = 0;
        for (const JVField& f : fields) seen += f.param == p;
        if (seen != 1) return false;
    }
    return true;
}

// Binds every field of the table except Custom, TimeOfDay and DayTime ones,
// each as JVFieldFault tells: what does not convert as text becomes
// U+FFFD, another field that holds no value of its kind NULL.
void bindJVFields(IBPP::Statement& st, const char* record, std::span<const JVField> fields);

// ---------------------------------------------------------------------------
// Importers

// A record the importer cannot read (too short, of another length or type).
// Nothing of such a record is written.
class JVRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JVRowImporter {
public:
    // With a non-empty key, prepares the insert and delete scripts of the key.
    // A script that does not prepare is reported and left unprepared: its
    // first use then throws "No statement has been prepared". The key marks
    // of `keyed` are what import() checks in every record, and its other
    // fields are checked as checkFields does.
    JVRowImporter(IBPP::Database database, IBPP::Transaction transaction, const std::string& key,
                  std::string_view recordType, size_t minLength, std::span<const JVField> keyed);
    virtual ~JVRowImporter();
    JVRowImporter(const JVRowImporter&) = delete;
    JVRowImporter& operator=(const JVRowImporter&) = delete;

    // Writes one record (the bytes as JV-Link returns them). Throws
    // JVRecordError for a record shorter than minRecordLength(), not of its
    // type's length (the line end aside), of another type or with a
    // malformed key, before anything is bound; database errors propagate as
    // IBPP::Exception. The transaction belongs to the caller.
    void import(std::string_view record);
    // The fields of the record last imported that were not stored as they
    // were (see JVFieldFault), in the order of the record.
    const std::vector<JVFieldFault>& fieldFaults() const { return faults_; }

    const std::string& recordType() const { return recordType_; }
    size_t minRecordLength() const { return minLength_; }

    // Rows held by key until the acquisition commits (the master importers
    // do; the others write each record at once). An acquisition that commits
    // files in groups calls holdRows() once, keepFileRows() when a file joins
    // its group, dropFileRows() when a file is rolled back to its savepoint,
    // and writeHeldRows() before its commit and before a record that reads
    // the held tables. What is stored after the commit is what writing each
    // record at once stores.
    virtual void holdRows() {}
    // Writes what is held, in the order the records came. The rows of files
    // kept in the group stay held until keepFileRows(), so that a rollback to
    // the current file's savepoint is followed by writing them again.
    virtual void writeHeldRows() {}
    virtual void keepFileRows() {}
    virtual void dropFileRows() {}
    // Forgets everything held, written or not: the transaction was rolled back.
    virtual void forgetHeldRows() {}
    // True when a record of this type reads tables whose rows another
    // importer holds: they are written first.
    virtual bool readsHeldRows() const { return false; }

protected:
    // `record` holds at least minRecordLength() bytes.
    virtual void importRecord(const char* record) = 0;
    // Further fields that every record whose fields are bound is checked
    // for (the key table given to the constructor is checked already):
    // `count` entries of the table, `stride` bytes apart from `first`.
    void checkFields(std::span<const JVField> fields, int first = 0, int stride = 0, int count = 1);
    // True when the record's stage binds the checked fields; a withdrawal
    // (stage "0") binds its key only.
    virtual bool bindsFields(const char* record) const { return record[2] != '0'; }
    // A field the importer binds as text by its own code: jvTextField, its
    // fault noted.
    const std::string& checkedText(std::string& out, const char* record, int offset, int width);
    // A further statement of the importer, prepared on its database and
    // transaction; errors propagate.
    IBPP::Statement prepareStatement(const std::string& sql);

    IBPP::Statement insertStatement;
    IBPP::Statement deleteStatement;
    IBPP::Database database;
    IBPP::Transaction transaction;

private:
    struct CheckedTable {
        std::span<const JVField> fields;
        int first, stride, count;
    };
    std::string recordType_;
    size_t minLength_;
    std::vector<JVField> keyFields_;
    std::vector<CheckedTable> checked_;
    std::vector<JVFieldFault> faults_;
    void noteFieldFault(int offset, int width, JVConv conv);
};

// A new importer for the record's type (its first two bytes) on the given
// database and transaction, or nullptr for a type no importer serves.
std::unique_ptr<JVRowImporter> createRowImporter(std::string_view record, IBPP::Database database,
                                                 IBPP::Transaction transaction);
// True when createRowImporter serves the type.
bool hasRowImporter(std::string_view recordType);
// The length of a record of the type, its CR LF included; 0 for a type no
// importer serves. import() refuses a record of any other length.
size_t jvRecordLength(std::string_view recordType);
