/*
 * Reads the check lists and check horses from the user database, reads horse rows from the JV
 * database, and clears check horses. loadCheckUmaEntries joins check_uma with its list master and
 * the horse's memo, giving one entry per check_uma row. CheckUmaHorseCache keeps one optional
 * horse per grid row, filled by Get and only looked at by Peek. The retired-horse clearing first
 * reads every code, then queries JV in batches and deletes each batch's retired codes before
 * moving to the next batch.
 */
#include "check_uma_list_model.h"

#include "dbaccess.h"
#include "setting_colours.h"
#include "sql_list.h"

#include <cstdlib>

namespace {

// The column order here is the 1-based order entryOf reads; the memo is a scalar subquery, null
// for a horse without one.
const char* const kListSql =
    "SELECT cu.id,cm.name,cm.color,umacode,(SELECT memo FROM uma_memo m WHERE m.umacode=cu.umacode ) FROM check_uma "
    "cu INNER JOIN check_uma_master cm ON cm.id=cu.id";

CheckUmaEntry entryOf(const IBPP::Row& r)
{
    CheckUmaEntry e;
    e.listId = ibppGet<int>(r, 1);
    e.listName = ibppGetWxString(r, 2);
    e.colour = colourFromSetting(ibppGet<int>(r, 3));
    e.umacode = ibppGet<std::string>(r, 4);
    e.memo = ibppGetWxString(r, 5);
    return e;
}

}  // namespace

std::vector<CheckUmaMaster> loadCheckUmaMasters()
{
    std::vector<CheckUmaMaster> out;
    for (const IBPP::Row& r : sqlExecute<DbId::User>("SELECT id,name,color FROM check_uma_master ORDER BY id"))
        out.push_back({ibppGet<int>(r, 1), ibppGetWxString(r, 2), ibppGet<int>(r, 3)});
    return out;
}

std::vector<CheckUmaEntry> loadCheckUmaEntries(int listId)
{
    // A negative id runs the query without a WHERE clause and gives every list; otherwise the id
    // filter is appended and bound.
    std::vector<IBPP::Row> rows = listId < 0 ? sqlExecute<DbId::User>(kListSql)
                                             : sqlExecute<DbId::User>(std::string(kListSql) + " WHERE cu.id=?", listId);
    std::vector<CheckUmaEntry> out;
    out.reserve(rows.size());
    for (const IBPP::Row& r : rows) out.push_back(entryOf(r));
    return out;
}

void CheckUmaHorseCache::Reset(size_t rows)
{
    horses_.assign(rows, std::nullopt);
    reads_ = 0;
}

const CheckUmaHorse* CheckUmaHorseCache::Peek(size_t row) const
{
    return row < horses_.size() && horses_[row] ? &*horses_[row] : nullptr;
}

const CheckUmaHorse* CheckUmaHorseCache::Get(size_t row, const std::string& umacode)
{
    if (row >= horses_.size()) return nullptr;
    if (!horses_[row]) {
        // Counted before the query, so a read that finds no row counts too.
        ++reads_;
        const auto rows = sqlExecute<DbId::JV>(
            "SELECT umaname,sex,touzai,trainer_code,trainer_name FROM uma WHERE umacode=?", umacode);
        // A missing row leaves the slot empty, so the next Get for this row queries again.
        if (rows.empty()) return nullptr;
        const IBPP::Row& r = rows.front();
        horses_[row] = CheckUmaHorse{ibppGetWxString(r, 1), ibppGet<std::string>(r, 2), ibppGet<std::string>(r, 3),
                                     ibppGet<std::string>(r, 4), ibppGetWxString(r, 5)};
    }
    return &*horses_[row];
}

wxString checkUmaAge(const std::string& umacode, int thisYear)
{
    // atoi gives 0 when the first four characters are not digits, and the age shown is then
    // thisYear itself.
    return wxString::Format("%d", thisYear - std::atoi(umacode.substr(0, 4).c_str()));
}

void clearCheckUmaList(int listId)
{
    if (listId >= 0)
        sqlSubmit("DELETE FROM check_uma WHERE id=?", listId);
    else
        sqlSubmit("DELETE FROM check_uma");
}

int clearMasshouCheckUma(const std::function<void(size_t)>& onRead)
{
    std::vector<std::string> codes;
    for (const IBPP::Row& r : sqlExecute<DbId::User>("SELECT umacode FROM check_uma"))
        codes.push_back(ibppGet<std::string>(r, 1));
    int count = 0;
    // Steps of kMasshouBatch: 250 codes give batches 0–99, 100–199 and 200–249.
    for (size_t from = 0; from < codes.size(); from += kMasshouBatch) {
        const std::vector<std::string> batch(codes.begin() + static_cast<long>(from),
                                             codes.begin() + static_cast<long>(std::min(codes.size(), from + kMasshouBatch)));
        const auto rows = dbaccess::executeList(DbId::JV, "SELECT umacode FROM uma WHERE umacode IN(?...) AND masshou_flag<>'0'",
                                                batch, kMasshouBatch, 0, [](IBPP::Statement&) {});
        // Reported after each JV read, before that batch's deletion, including batches that find
        // no retired horse.
        if (onRead) onRead(batch.size());
        if (rows.empty()) continue;
        std::vector<std::string> retired;
        for (const IBPP::Row& r : rows) retired.push_back(ibppGet<std::string>(r, 1));
        dbaccess::submit(expandSqlList("DELETE FROM check_uma WHERE umacode IN(?...)", retired.size()),
                         [&](IBPP::Statement& st) {
                             for (size_t i = 0; i < retired.size(); ++i)
                                 bindValue(st, static_cast<int>(i) + 1, retired[i]);
                         });
        // Deletions of earlier batches stand even if a later batch throws; the count is of retired
        // codes found.
        count += static_cast<int>(retired.size());
    }
    return count;
}
