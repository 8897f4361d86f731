// Recovery of a database that a killed writer left behind.
#include "ibpp_tuning.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace IBPP {

namespace {

std::string quotedName(const std::string& name)
{
    std::string q = "\"";
    for (const char c : name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// A run killed while its pages were being written can leave data pages that
// hold its record versions marked empty on their pointer pages. A sweep never
// reaches those versions, and the engine hands such pages out again; backed
// out later, reached through an index, a dead version then deletes the blobs
// of its record numbers: arrays this run had stored there. Reading every
// table with blobs or arrays once through the table and once through its
// primary key backs out every dead version before anything is written.
void backOutDeadBlobOwners(Database& db)
{
    Transaction tr = TransactionFactory(db, amWrite, ilReadCommitted);
    tr->Start();
    Statement tables = StatementFactory(
        db, tr,
        "SELECT DISTINCT TRIM(rf.rdb$relation_name) FROM rdb$relation_fields rf"
        " JOIN rdb$fields f ON f.rdb$field_name = rf.rdb$field_source"
        " JOIN rdb$relations r ON r.rdb$relation_name = rf.rdb$relation_name"
        " WHERE COALESCE(r.rdb$system_flag, 0) = 0 AND r.rdb$view_blr IS NULL"
        " AND (f.rdb$field_type = 261 OR COALESCE(f.rdb$dimensions, 0) > 0)");
    tables->Execute();
    std::vector<std::string> names;
    for (std::string name; tables->Fetch();) {
        tables->Get(1, name);
        names.push_back(name);
    }
    Statement key = StatementFactory(
        db, tr,
        "SELECT TRIM(rc.rdb$index_name), TRIM(s.rdb$field_name) FROM rdb$relation_constraints rc"
        " JOIN rdb$index_segments s ON s.rdb$index_name = rc.rdb$index_name"
        " WHERE rc.rdb$relation_name = ? AND rc.rdb$constraint_type = 'PRIMARY KEY' ORDER BY s.rdb$field_position");
    for (const std::string& name : names) {
        const std::string table = quotedName(name);
        Statement all = StatementFactory(db, tr, "SELECT count(*) FROM " + table);
        all->Execute();
        while (all->Fetch()) {}
        key->Set(1, name);
        key->Execute();
        std::string index, columns;
        for (std::string column; key->Fetch();) {
            key->Get(1, index);
            key->Get(2, column);
            columns += (columns.empty() ? "" : ",") + quotedName(column);
        }
        if (columns.empty()) continue;
        Statement byKey = StatementFactory(
            db, tr, "SELECT 1 FROM " + table + " PLAN (" + table + " ORDER " + quotedName(index) + ") ORDER BY " + columns);
        byKey->Execute();
        while (byKey->Fetch()) {}
    }
    tr->Commit();
}

// The engine refuses a validation while another attachment holds the file.
constexpr long kEngineCantValidate = 335544461L;

// A validation once the other attachments have gone.
long validateAlone(Database& db, bool mend, int waitSeconds)
{
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);;) {
        try {
            return Validate(db, mend);
        } catch (const Exception& e) {
            // The engine itself waits a second for the others to go.
            if (!e.HasEngineCode(kEngineCantValidate) || std::chrono::steady_clock::now() >= until) throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
}

void mendPages(Database& db, int waitSeconds)
{
    db->Disconnect();
    validateAlone(db, true, waitSeconds);
    if (const long errors = validateAlone(db, false, waitSeconds); errors > 0)
        throw Exception("RecoverFromDeadWork",
                        "The database validation found " + std::to_string(errors) + " errors it could not mend");
    db->Connect();
}

}  // namespace

bool RecoverFromDeadWork(Database& db, bool pagesInDoubt, int waitSeconds)
{
    const bool dead = HoldsDeadWork(db);
    if (!dead && !pagesInDoubt) return false;
    if (db->ServerName().empty()) mendPages(db, waitSeconds);
    if (!dead) return true;
    backOutDeadBlobOwners(db);
    // Once backed out, a sweep lets the engine forget the dead transactions:
    // without it every later writer would read all again.
    Sweep(db);
    return true;
}

}  // namespace IBPP
