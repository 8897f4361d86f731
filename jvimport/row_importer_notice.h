// Importers of slope training times HC (slope), course and graded-race
// records RC (record_master), race-day horse weights WH, and the change
// notices that correct a race card in place: weather and going WE, scratched
// and excluded horses AV, jockey changes JC, start-time changes TC and course
// changes CC. The notices have no scripts: each runs its fixed UPDATE on
// race or raceuma.
#pragma once

#include "jv_data_row_import.h"

class RowImporterHC : public JVRowImporter {
public:
    RowImporterHC(IBPP::Database database, IBPP::Transaction transaction);
    // The fields of the insert and of the delete script.
    static const std::span<const JVField> fields, keyFields;
    static const size_t minLength;

protected:
    void importRecord(const char* record) override;
};

class RowImporterRC : public JVRowImporter {
public:
    RowImporterRC(IBPP::Database database, IBPP::Transaction transaction);
    static const std::span<const JVField> fields, keyFields;
    static const size_t minLength;

protected:
    void importRecord(const char* record) override;
};

class RowImporterWH : public JVRowImporter {
public:
    RowImporterWH(IBPP::Database database, IBPP::Transaction transaction);
    // The fields of the insert script, relative to an entry.
    static const std::span<const JVField> entryFields;
    static const size_t minLength;
    static constexpr int entries = 18;

protected:
    void importRecord(const char* record) override;
};

// Base of the five notices: no scripts, one statement per record.
class JVNoticeImporter : public JVRowImporter {
protected:
    JVNoticeImporter(IBPP::Database database, IBPP::Transaction transaction, std::string_view recordType,
                     size_t minLength, std::span<const JVField> keyed);
    // A notice of any stage changes the card.
    bool bindsFields(const char*) const override { return true; }
    // Prepares `sql`, binds the fields, lets `bindMore` bind the rest, executes.
    template <class BindMore>
    void run(const char* sql, const char* record, std::span<const JVField> fields, BindMore bindMore)
    {
        IBPP::Statement st = prepareStatement(sql);
        bindJVFields(st, record, fields);
        bindMore(st);
        st->Execute();
    }
};

class RowImporterWE : public JVNoticeImporter {
public:
    RowImporterWE(IBPP::Database database, IBPP::Transaction transaction);
    static const size_t minLength;

protected:
    void importRecord(const char* record) override;
};

class RowImporterAV : public JVNoticeImporter {
public:
    RowImporterAV(IBPP::Database database, IBPP::Transaction transaction);
    static const size_t minLength;

protected:
    void importRecord(const char* record) override;
};

class RowImporterJC : public JVNoticeImporter {
public:
    RowImporterJC(IBPP::Database database, IBPP::Transaction transaction);
    static const size_t minLength;
    bool readsHeldRows() const override { return true; }  // the jockeys' names

protected:
    void importRecord(const char* record) override;
};

class RowImporterTC : public JVNoticeImporter {
public:
    RowImporterTC(IBPP::Database database, IBPP::Transaction transaction);
    static const size_t minLength;

protected:
    void importRecord(const char* record) override;
};

class RowImporterCC : public JVNoticeImporter {
public:
    RowImporterCC(IBPP::Database database, IBPP::Transaction transaction);
    static const size_t minLength;

protected:
    void importRecord(const char* record) override;
};
