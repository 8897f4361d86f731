// Importers of the race record RA (table race) and the runner record SE
// (table raceuma).
#pragma once

#include "jv_data_row_import.h"

class RowImporterRA : public JVRowImporter {
public:
    RowImporterRA(IBPP::Database database, IBPP::Transaction transaction);
    // The fields the insert script binds, and the record length they need.
    static const std::span<const JVField> fields;
    static const size_t minLength;

protected:
    void importRecord(const char* record) override;

private:
    // Drops the race's entry-stage runners, which the card stage replaces.
    IBPP::Statement deleteEntries_;
};

class RowImporterSE : public JVRowImporter {
public:
    RowImporterSE(IBPP::Database database, IBPP::Transaction transaction);
    static const std::span<const JVField> fields;
    static const size_t minLength;

protected:
    void importRecord(const char* record) override;
};
