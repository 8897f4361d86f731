// Importers of the master records: race horses UM (table uma), jockeys KS
// (jockey), trainers CH (trainer), breeders BR (breeder), owners BN (owner),
// breeding horses HN (hanshokuba), market sale prices HS (sijou_torihiki)
// and the meanings of horse names HY (yurai).
//
// One stage rule for all: stage "0" runs the delete script on the record's
// key, every other stage the insert script. The layouts are those with
// 10-byte breeding numbers and 8-byte breeder codes; a record must reach the
// end of the furthest field its importer reads, plus CR LF.
#pragma once

#include "jv_data_row_import.h"

#include <string>
#include <unordered_map>

// The shape all master importers share: the insert fields and the key
// fields of the delete script.
//
// Held (holdRows), a record only replaces what is held for its key: the day
// files carry the same people again and again, and each row is then written
// once per commit group instead of once per file.
class JVMasterImporter : public JVRowImporter {
public:
    void holdRows() override { holding_ = true; }
    void writeHeldRows() override;
    void keepFileRows() override;
    void dropFileRows() override;
    void forgetHeldRows() override;

    // Held bytes not yet written above which the importer writes them itself.
    static constexpr size_t kHeldBytesLimit = 32u << 20;

protected:
    JVMasterImporter(IBPP::Database database, IBPP::Transaction transaction, const char* type,
                     std::span<const JVField> insertFields, std::span<const JVField> deleteFields);
    void importRecord(const char* record) override;

private:
    // What the records of one key did, folded: a delete (stage 0) before the
    // last record, and whether that last record puts a row. `record` is the
    // last record of the key.
    struct Held {
        unsigned long long seq = 0;  // arrival of the last record
        bool remove = false;
        bool put = false;
        bool written = false;  // in the database since the current file's savepoint
        std::string record;
    };
    void write(const char* record);
    void apply(const Held& held);
    // `later` after `earlier`.
    static void fold(Held& earlier, Held&& later);

    std::span<const JVField> insertFields_;
    std::span<const JVField> deleteFields_;
    bool holding_ = false;
    std::unordered_map<std::string, Held> group_;  // files kept in the group
    std::unordered_map<std::string, Held> file_;   // the current file
    unsigned long long seq_ = 0;
    bool anyWritten_ = false;  // some of group_ is written
    size_t unwrittenBytes_ = 0;
};

// Each class exposes its tables and record length for the tests: `fields`
// (insert script), `keyFields` (delete script) and `minLength`.

class RowImporterUM : public JVMasterImporter {
public:
    RowImporterUM(IBPP::Database database, IBPP::Transaction transaction);
    static const std::span<const JVField> fields, keyFields;
    static const size_t minLength;
};

class RowImporterKS : public JVMasterImporter {
public:
    RowImporterKS(IBPP::Database database, IBPP::Transaction transaction);
    static const std::span<const JVField> fields, keyFields;
    static const size_t minLength;
};

class RowImporterCH : public JVMasterImporter {
public:
    RowImporterCH(IBPP::Database database, IBPP::Transaction transaction);
    static const std::span<const JVField> fields, keyFields;
    static const size_t minLength;
};

class RowImporterBR : public JVMasterImporter {
public:
    RowImporterBR(IBPP::Database database, IBPP::Transaction transaction);
    static const std::span<const JVField> fields, keyFields;
    static const size_t minLength;
};

class RowImporterBN : public JVMasterImporter {
public:
    RowImporterBN(IBPP::Database database, IBPP::Transaction transaction);
    static const std::span<const JVField> fields, keyFields;
    static const size_t minLength;
};

class RowImporterHN : public JVMasterImporter {
public:
    RowImporterHN(IBPP::Database database, IBPP::Transaction transaction);
    static const std::span<const JVField> fields, keyFields;
    static const size_t minLength;
};

class RowImporterHS : public JVMasterImporter {
public:
    RowImporterHS(IBPP::Database database, IBPP::Transaction transaction);
    static const std::span<const JVField> fields, keyFields;
    static const size_t minLength;
};

class RowImporterHY : public JVMasterImporter {
public:
    RowImporterHY(IBPP::Database database, IBPP::Transaction transaction);
    static const std::span<const JVField> fields, keyFields;
    static const size_t minLength;
};
