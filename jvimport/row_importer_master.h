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

// The shape all master importers share: the insert fields and the key
// fields of the delete script. Custom fields are race keys (16 bytes), bound
// as the 12-character race code, or NULL when the key is blank.
class JVMasterImporter : public JVRowImporter {
protected:
    JVMasterImporter(IBPP::Database database, IBPP::Transaction transaction, const char* type,
                     std::span<const JVField> insertFields, std::span<const JVField> deleteFields);
    void importRecord(const char* record) override;

private:
    std::span<const JVField> insertFields_;
    std::span<const JVField> deleteFields_;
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
