// Importers of the odds records O1 to O6 (one row per race in table odds) and
// the vote-count records H1 and H6 (one row per race in table hyousuu). Each
// bet type is one INTEGER array column holding every combination of the race.
#pragma once

#include "jv_data_row_import.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One array parameter: the entries of a bet type, element i from entry i.
struct JVArrayField {
    int param;
    int flagOffset;      // sale flag of the bet type: "7" binds the array, anything else NULL
    const char* column;  // as the engine stores it (upper case)
    int elements;        // the column's element count
    int entries;         // entries the record holds
    int offset;          // value field of entry 0
    int stride;          // bytes from one entry to the next
    int width;           // bytes of a value field
    int secondOffset;    // not 0: each entry also has a maximum at offset + secondOffset;
                         // the minimum goes to element 2i, the maximum to 2i + 1
    bool perHorse;       // only the entries of the horses entered are read, the rest are -1
};

struct JVArrayLayout {
    const char* recordType;
    const char* table;  // as the engine stores it: "ODDS" or "HYOUSUU"
    std::span<const JVField> fields;  // every parameter but the arrays
    std::span<const JVArrayField> arrays;
    int horsesOffset;      // 2 digits: horses entered, the bound of the per-horse arrays
    int issuedTimeParam;   // not 0: the announcement time (month, day, hour, minute at 27) with the year at 11
};

// End of the furthest field the layout reads: the shortest record its
// importer accepts.
constexpr size_t jvArrayLayoutEnd(const JVArrayLayout& layout)
{
    size_t end = jvFieldsEnd(layout.fields);
    for (const JVArrayField& a : layout.arrays) {
        const int last = a.offset + a.stride * (a.entries - 1) + a.secondOffset + a.width;
        if (static_cast<size_t>(last) > end) end = static_cast<size_t>(last);
    }
    return end;
}

// The parameters of the layout's statement: those of its fields and arrays.
constexpr int jvArrayLayoutParams(const JVArrayLayout& layout)
{
    int n = jvFieldsParams(layout.fields);
    for (const JVArrayField& a : layout.arrays)
        if (a.param > n) n = a.param;
    return n;
}

// True when fields and arrays together name each parameter exactly once, and
// each array column's element count is what its entries fill.
constexpr bool jvArrayLayoutComplete(const JVArrayLayout& layout)
{
    for (const JVField& f : layout.fields)
        if (f.param < 0 || (f.param == 0 && f.conv != JVConv::Custom)) return false;
    for (const JVArrayField& a : layout.arrays)
        if (a.param <= 0 || a.elements != a.entries * (a.secondOffset ? 2 : 1)) return false;
    for (int p = 1; p <= jvArrayLayoutParams(layout); ++p) {
        int seen = 0;
        for (const JVField& f : layout.fields) seen += f.param == p;
        for (const JVArrayField& a : layout.arrays) seen += a.param == p;
        if (seen != 1) return false;
    }
    return true;
}

// The element of an odds or vote field: -1 when the first byte is a space
// (no odds, no sale), 1 for "-", 2 for "*", else the field as an integer
// (clamped to the 32-bit range).
int32_t jvArrayElement(const char* src, size_t width);

// Fills `out` (resized to the column's element count) from a record. A
// per-horse array reads min(horses, entries) entries, whatever the record
// claims; the other elements are -1.
void fillJVArray(const JVArrayField& field, const char* record, int horses, std::vector<int32_t>& out);

// The common importer of the eight types. Stage "0" writes nothing; any other
// stage updates the race's row (creating it first when missing), so that the
// bet types of one race, which come in separate records, share the row.
class JVArrayRowImporter : public JVRowImporter {
public:
    JVArrayRowImporter(IBPP::Database database, IBPP::Transaction transaction, const JVArrayLayout& layout);

protected:
    void importRecord(const char* record) override;

private:
    // Puts the record's arrays (or NULL) into the statement's parameters.
    void bindArrays(IBPP::Statement& st, const char* record);

    const JVArrayLayout& layout_;
    std::string table_;
    std::vector<std::string> columns_;
    std::vector<std::vector<int32_t>> buffers_;
    // Firebird 3 takes no array parameter in UPDATE OR INSERT, so the insert
    // script only updates; this makes the row it needs.
    IBPP::Statement createRow_;
};

// O1: win, place and bracket quinella odds
class RowImporterOdds1 : public JVArrayRowImporter {
public:
    RowImporterOdds1(IBPP::Database database, IBPP::Transaction transaction);
    static const JVArrayLayout layout;
    static const size_t minLength;
};

// O2: quinella odds
class RowImporterOdds2 : public JVArrayRowImporter {
public:
    RowImporterOdds2(IBPP::Database database, IBPP::Transaction transaction);
    static const JVArrayLayout layout;
    static const size_t minLength;
};

// O3: quinella-place odds
class RowImporterOdds3 : public JVArrayRowImporter {
public:
    RowImporterOdds3(IBPP::Database database, IBPP::Transaction transaction);
    static const JVArrayLayout layout;
    static const size_t minLength;
};

// O4: exacta odds
class RowImporterOdds4 : public JVArrayRowImporter {
public:
    RowImporterOdds4(IBPP::Database database, IBPP::Transaction transaction);
    static const JVArrayLayout layout;
    static const size_t minLength;
};

// O5: trio odds
class RowImporterOdds5 : public JVArrayRowImporter {
public:
    RowImporterOdds5(IBPP::Database database, IBPP::Transaction transaction);
    static const JVArrayLayout layout;
    static const size_t minLength;
};

// O6: trifecta odds
class RowImporterOdds6 : public JVArrayRowImporter {
public:
    RowImporterOdds6(IBPP::Database database, IBPP::Transaction transaction);
    static const JVArrayLayout layout;
    static const size_t minLength;
};

// H1: votes of the seven bet types up to the trio
class RowImporterH1 : public JVArrayRowImporter {
public:
    RowImporterH1(IBPP::Database database, IBPP::Transaction transaction);
    static const JVArrayLayout layout;
    static const size_t minLength;
};

// H6: trifecta votes
class RowImporterH6 : public JVArrayRowImporter {
public:
    RowImporterH6(IBPP::Database database, IBPP::Transaction transaction);
    static const JVArrayLayout layout;
    static const size_t minLength;
};
