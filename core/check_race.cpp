/*
 * Keeps a race's check-list entry in the user database: a write with an id of 0 or below deletes
 * the row, and any other id updates or inserts it.
 */
#include "check_race.h"

#include "dbaccess.h"

void writeCheckRace(const std::string& racecode, int id)
{
    if (id <= 0) sqlSubmit("DELETE FROM check_race WHERE racecode=?", racecode);
    else sqlSubmit("UPDATE OR INSERT INTO check_race( racecode , id ) VALUES( ? , ? )", racecode, id);
}

IBPP::Row readCheckRaceRow(const std::string& racecode)
{
    const auto rows = sqlExecute<DbId::User>("SELECT cr.id , m.name , m.color FROM check_race cr INNER JOIN "
                                             "check_race_master m ON m.id=cr.id WHERE cr.racecode=?",
                                             racecode);
    // The row is empty when the race is on no list, or when its id has no master row, because the
    // inner join drops it.
    return rows.empty() ? IBPP::Row() : rows.front();
}
