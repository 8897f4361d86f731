// Importers of records that expand into a head row and detail rows: payouts
// HR (haraimodosiinfo, haraimodosi), the meeting schedule YS (schedule),
// special entries TK (tokubetsu, tokubetsuuma) and WIN5 WF (win5,
// win5_haraimodosi). The detail rows go through a second script pair.
#pragma once

#include "jv_data_row_import.h"

class RowImporterHR : public JVRowImporter {
public:
    RowImporterHR(IBPP::Database database, IBPP::Transaction transaction);
    // The fields the insert script binds, and the record length they need.
    static const std::span<const JVField> fields;
    static const size_t minLength;

protected:
    void importRecord(const char* record) override;

private:
    // Scripts of key HRO: one payout row, and all payout rows of a race.
    IBPP::Statement insertPayout_;
    IBPP::Statement deletePayouts_;
};

class RowImporterYS : public JVRowImporter {
public:
    RowImporterYS(IBPP::Database database, IBPP::Transaction transaction);
    // The fields of the insert and of the delete script.
    static const std::span<const JVField> fields, keyFields;
    static const size_t minLength;

protected:
    void importRecord(const char* record) override;
};

class RowImporterTK : public JVRowImporter {
public:
    RowImporterTK(IBPP::Database database, IBPP::Transaction transaction);
    // The fields of the insert script, and of the TKU insert relative to an entry.
    static const std::span<const JVField> fields, entryFields;
    static const size_t minLength;
    // Entries the record has room for.
    static constexpr int maxEntries = 300;

protected:
    void importRecord(const char* record) override;

private:
    // Scripts of key TKU: one nominated horse, and all horses of a race.
    IBPP::Statement insertHorse_;
    IBPP::Statement deleteHorses_;
};

class RowImporterWF : public JVRowImporter {
public:
    RowImporterWF(IBPP::Database database, IBPP::Transaction transaction);
    // The fields of the insert script, and of the WFH insert relative to a combination.
    static const std::span<const JVField> fields, entryFields;
    static const size_t minLength;
    static constexpr int maxCombinations = 243;

protected:
    void importRecord(const char* record) override;

private:
    // Scripts of key WFH: one winning combination, and all of a day.
    IBPP::Statement insertCombination_;
    IBPP::Statement deleteCombinations_;
};
