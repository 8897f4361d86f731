// Recovery of a database that a killed writer left behind.
#include "ibpp_service.h"
#include "ibpp_tuning.h"

#include <algorithm>
#include <chrono>
#include <regex>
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
long validateAlone(Database& db, bool mend, int waitSeconds, ValidationWarnings* warnings = nullptr)
{
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);;) {
        try {
            return Validate(db, mend, warnings);
        } catch (const Exception& e) {
            // The engine itself waits a second for the others to go.
            if (!e.HasEngineCode(kEngineCantValidate) || std::chrono::steady_clock::now() >= until) throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
}

// Builds the indices anew from their tables. One that cannot be built now
// (a table in use, keys that repeat) stays as it is: lookups through it are
// still right.
void rebuildIndices(Database& db, const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        try {
            Transaction tr = TransactionFactory(db);
            tr->Start();
            StatementFactory(db, tr)->Execute("ALTER INDEX " + quotedName(name) + " ACTIVE");
            tr->Commit();
        } catch (const Exception&) {
        }
    }
}

// A writer killed halfway through its page writes leaves pages the file
// holds as used that nothing reaches, and index pages that miss a node or
// a link. The first validation mends what the engine mends; the indices it
// reports are built anew; the second one mends too, must find no error, and
// frees those pages when its walk found no fault at all: not while record
// versions that nothing reaches stand, which no validation removes.
void mendPages(Database& db, int waitSeconds)
{
    db->Disconnect();
    ValidationWarnings warnings;
    validateAlone(db, true, waitSeconds, &warnings);
    if (warnings.indexPages > 0) {
        // Without them the pages stay in use, which is all that is lost.
        try {
            db->Connect();
            rebuildIndices(db, IndicesWithFaults(db));
        } catch (const Exception&) {
        }
        db->Disconnect();
    }
    if (const long errors = validateAlone(db, true, waitSeconds); errors > 0)
        throw Exception("RecoverFromDeadWork", "The second mending validation of the database still found "
                                                   + std::to_string(errors) + " errors");
    db->Connect();
}

}  // namespace

std::vector<std::string> IndicesWithFaults(Database& db)
{
    Service service = ServiceFactory(db->ServerName(), db->Username(), {});
    service->Connect();
    service->StartValidate(db->DatabaseName());
    // Each line starts with the time. A table's indices come each with a line
    // "Index <n> (<name>)", followed by its faults "Warning: Index <n> ..." or
    // "Error: Index <n> ...".
    static const std::regex table(R"(^\S+ Relation \d+ \((.+)\)$)");
    static const std::regex index(R"(^\S+ Index (\d+) \((.+)\)$)");
    static const std::regex fault(R"(^\S+ (?:Warning|Error): Index (\d+) )");
    std::vector<std::string> names;
    std::string relation, number, name;
    for (std::string line;;) {
        const ServiceLine got = service->NextLine(line);
        if (got == ServiceLine::Finished) break;
        if (got != ServiceLine::Line) continue;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
        std::smatch m;
        if (std::regex_search(line, m, table)) {
            relation = m[1];
            number.clear();
        } else if (std::regex_search(line, m, index)) {
            number = m[1];
            name = m[2];
        } else if (std::regex_search(line, m, fault) && m[1] == number && !number.empty()
                   && relation.rfind("RDB$", 0) != 0 && relation.rfind("MON$", 0) != 0 && relation.rfind("SEC$", 0) != 0
                   && std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    }
    service->Disconnect();
    return names;
}

bool RecoverFromDeadWork(Database& db, bool pagesInDoubt, int waitSeconds)
{
    const bool dead = HoldsDeadWork(db);
    if (!dead && !pagesInDoubt) return false;
    // Before the back-out: backing the killed run's versions out often
    // leaves a back version that nothing reaches, and after one of those no
    // validation frees the pages the run took. A server killed while its
    // pages went out leaves the same pages as a killed embedded writer: the
    // sweep would pass over the dead versions on them and then take them as
    // committed.
    mendPages(db, waitSeconds);
    if (!dead) return true;
    backOutDeadBlobOwners(db);
    // Once backed out, a sweep lets the engine forget the dead transactions:
    // without it every later writer would read all again.
    Sweep(db);
    return true;
}

}  // namespace IBPP
