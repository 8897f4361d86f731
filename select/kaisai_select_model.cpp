/*
 * Reads a year's meeting days from the JV database and shapes them for the day list. The years
 * before kFirstScheduleYear use a query over race rows only. Later years combine schedule rows
 * with race-only days and take a filter and a sort direction. KaisaiDays::Add merges the rows of
 * one day across courses while keeping the query order. kaisaiGridRows turns the days into grid
 * rows under the course filter. The remaining functions decide each day's text, colours and
 * double-click action.
 */
#include "kaisai_select_model.h"

#include "dbaccess.h"
#include "jvcode.h"
#include "text_convert.h"

namespace {

// Groups the race rows with data_kubun '7' by day and course, and joins the first race graded A to
// D with track below '50' for its name and grade. The result has six columns.
const char* const kBefore2001Sql =
    "SELECT k.kaisaibi,k.place,k.youbi,grd.rn_10,grd.grade,racecount  FROM ( SELECT kaisaibi,place,youbi,count(*) AS "
    "racecount, (SELECT FIRST 1 racecode FROM race gr WHERE gr.kaisaibi=r.kaisaibi AND gr.place=r.place AND grade IN( "
    "'A' , 'B' , 'C' , 'D' ) AND track<'50' ) AS racecode FROM race r WHERE ( kaisaibi BETWEEN ? AND ? ) AND "
    "data_kubun='7' GROUP BY kaisaibi,place,youbi ) k LEFT JOIN race grd ON grd.racecode=k.racecode ORDER BY "
    "k.kaisaibi ";

// Days without a schedule row are grouped before their featured races are
// looked up: once per course and day, not once per race.
const char* const kScheduleSql =
    "SELECT kaisaibi,place,youbi,main1_gracecode,main1_rn_10,main1_grade,main2_gracecode,main2_rn_10,main2_grade,"
    "main3_gracecode,main3_rn_10,main3_grade,data_kubun,(SELECT count(*) FROM race r1 WHERE "
    "r1.kaisaibi=s.kaisaibi) AS racecount FROM schedule s WHERE ( kaisaibi BETWEEN ? AND ? )%s UNION SELECT "
    "r.kaisaibi,r.place,r.youbi,COALESCE((SELECT FIRST 1 r1.gracecode FROM race r1 WHERE r1.kaisaibi=r.kaisaibi AND "
    "r1.place=r.place AND r1.grade IN ( 'A','B','C' )),'0000') AS main1_gracecode,(SELECT FIRST 1 r1.rn_10 FROM race "
    "r1 WHERE r1.kaisaibi=r.kaisaibi AND r1.place=r.place AND r1.grade IN ( 'A','B','C' )) AS main1_rn_10,(SELECT "
    "FIRST 1 r1.grade FROM race r1 WHERE r1.kaisaibi=r.kaisaibi AND r1.place=r.place AND r1.grade IN ( 'A','B','C' "
    ")) AS main1_grade,'0000',NULL,NULL,'0000',NULL,NULL,CASE WHEN r.data_kubun='7' THEN '3' ELSE '2' END AS "
    "data_kubun,(SELECT count(*) FROM race r1 WHERE r1.kaisaibi=r.kaisaibi) AS racecount FROM ( SELECT DISTINCT "
    "kaisaibi,place,youbi,data_kubun FROM race r WHERE r.data_kubun BETWEEN '1' AND '7' AND ( r.kaisaibi BETWEEN ? "
    "AND ? ) AND NOT EXISTS( SELECT * FROM schedule s WHERE s.kaisaibi=r.kaisaibi AND s.place=r.place ) ) r ORDER "
    "BY 1 %s, 2 ASC";

const char* const kWithSchedule = "AND data_kubun<>9";
const char* const kWithoutSchedule =
    "AND ( data_kubun=2 OR data_kubun=3) AND EXISTS( SELECT * FROM race r WHERE r.kaisaibi=s.kaisaibi)";

// Replaces only the first "%s", so two calls fill the two markers in order. For example, "A %s B
// %s" becomes "A f B %s" and then "A f B DESC".
std::string replaceFirst(std::string text, const std::string& with)
{
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, with);
    return text;
}

}  // namespace

void KaisaiDays::Add(const KaisaiQueryRow& row, bool scheduleYears)
{
    // The first row of a date creates its entry and records the date in loadedDates, so the list
    // keeps the query's order.
    auto [it, isNew] = days.try_emplace(row.kaisaibi);
    KaisaiDayInfo& info = it->second;
    if (isNew) {
        info.kaisaibi = row.kaisaibi;
        info.label = kaisaiDayLabel(row.kaisaibi, scheduleYears, row.youbi);
        loadedDates.push_back(row.kaisaibi);
    }
    // Later rows of the same day add their course and races. Status and race count take the last
    // row's value.
    info.places.push_back(row.place);
    info.jushoList.insert(info.jushoList.end(), row.jusho.begin(), row.jusho.end());
    info.status = row.status;
    info.raceCount = row.raceCount;
}

std::vector<int> kaisaiYears(int currentYear)
{
    std::vector<int> years;
    for (int y = currentYear; y >= kFirstKaisaiYear; --y) years.push_back(y);
    return years;
}

wxString kaisaiDayLabel(const IBPP::Date& date, bool scheduleYears, const std::string& youbiCode)
{
    // Older years name the weekday from the stored code with zero-padded month and day. Schedule
    // years compute the weekday from the date and leave month and day unpadded.
    if (!scheduleYears) {
        const wxString youbi(getJVCodeYoubi(youbiCode).name2);
        return wxString::Format(u8("%d年%02d月%02d日(%s)"), date.Year(), date.Month(), date.Day(), youbi);
    }
    static const char* const weekdays[] = {"日", "月", "火", "水", "木", "金", "土"};
    return wxString::Format(u8("%d年%d月%d日(%s)"), date.Year(), date.Month(), date.Day(),
                            u8(weekdays[date.WeekDay()]));
}

std::string kaisaiListSql(int year, bool ascending, bool withSchedule)
{
    const std::string order = ascending ? "ASC" : "DESC";
    // The query ends in "ORDER BY k.kaisaibi ", so appending the direction completes it. The
    // schedule flag plays no part here.
    if (year < kFirstScheduleYear) return kBefore2001Sql + order;
    return replaceFirst(replaceFirst(kScheduleSql, withSchedule ? kWithSchedule : kWithoutSchedule), order);
}

KaisaiDays loadKaisaiDays(int year, bool ascending, bool withSchedule)
{
    const IBPP::Date from(year, 1, 1), to(year, 12, 31);
    const std::string sql = kaisaiListSql(year, ascending, withSchedule);
    KaisaiDays out;
    // This query has one date range to bind; the schedule query binds the range twice, once for
    // each half of its union.
    if (year < kFirstScheduleYear) {
        for (const IBPP::Row& r : sqlExecute<DbId::JV>(sql, from, to)) {
            KaisaiQueryRow row;
            row.kaisaibi = ibppGet<IBPP::Date>(r, 1);
            row.place = ibppGet<std::string>(r, 2);
            row.youbi = ibppGet<std::string>(r, 3);
            if (!r->IsNull(4) && !r->IsNull(5))
                row.jusho.push_back({row.place, ibppGet<std::string>(r, 5), ibppGet<std::string>(r, 4)});
            // Older days always get status "3", so kaisaiDayAction opens them unless their race
            // count is 0.
            row.status = "3";
            row.raceCount = ibppGet<int>(r, 6);
            out.Add(row, false);
        }
        return out;
    }
    for (const IBPP::Row& r : sqlExecute<DbId::JV>(sql, from, to, from, to)) {
        KaisaiQueryRow row;
        row.kaisaibi = ibppGet<IBPP::Date>(r, 1);
        row.place = ibppGet<std::string>(r, 2);
        row.youbi = ibppGet<std::string>(r, 3);
        for (int main = 0; main < 3; ++main) {
            // Featured race i (0 to 2) has its code in column 4 + 3i, then the name, then the
            // grade.
            const int col = 4 + main * 3;
            if (r->IsNull(col)) continue;
            // A blank slot of the schedule record is no featured race either.
            const std::string code = ibppGet<std::string>(r, col);
            // "0000" is the placeholder the union branch puts in empty slots.
            if (code == "0000" || code.find_first_not_of(' ') == std::string::npos) continue;
            row.jusho.push_back({row.place, ibppGet<std::string>(r, col + 2), ibppGet<std::string>(r, col + 1)});
        }
        row.status = ibppGet<std::string>(r, 13);
        row.raceCount = ibppGet<int>(r, 14);
        out.Add(row, true);
    }
    return out;
}

bool kaisaiDayShown(const std::vector<std::string>& places, const std::set<std::string>& checked)
{
    bool anyCourse = false;
    // Only two-character codes from "01" to "10" count as courses. If none is checked, every day
    // is shown.
    for (const std::string& c : checked) anyCourse = anyCourse || (c >= "01" && c <= "10" && c.size() == 2);
    if (!anyCourse) return true;
    // Only the first three courses are checked, matching the three place columns. Places
    // {"08","05"} with "05" checked are shown.
    for (size_t i = 0; i < places.size() && i < 3; ++i)
        if (checked.count(places[i])) return true;
    return false;
}

std::vector<KaisaiGridRow> kaisaiGridRows(const KaisaiDays& days, const std::set<std::string>& checked)
{
    std::vector<KaisaiGridRow> rows;
    for (const IBPP::Date& date : days.loadedDates) {
        const KaisaiDayInfo& info = days.days.at(date);
        if (!kaisaiDayShown(info.places, checked)) continue;
        KaisaiGridRow row;
        row.date = date;
        row.label = info.label;
        for (size_t i = 0; i < info.places.size() && i < 3; ++i)
            row.placeNames.push_back(wxString(getJVCodePlace(info.places[i]).name3));
        // The same condition that makes kaisaiDayAction return Nothing, so a grey row does nothing
        // on a double click.
        row.grey = info.status == "1" || info.raceCount == 0;
        // Compares with the previous row that is shown, so the first row never gets the line, and
        // filtering moves where the lines fall.
        row.newMonth = !rows.empty() && rows.back().date.Month() != date.Month();
        row.jushoList = info.jushoList;
        rows.push_back(std::move(row));
    }
    return rows;
}

wxString jushoText(const JushoEntry& e)
{
    // A slot without a race name is no featured race to show.
    if (e.raceName.find_first_not_of(' ') == std::string::npos) return wxString();
    return wxString::Format("[%s]%s(%s)", wxString(getJVCodePlace(e.place).name3), u8(e.raceName),
                            wxString(getJVCodeGrade(e.grade).name1));
}

JushoColour jushoColour(const std::string& grade)
{
    if (grade.empty()) return JushoColour::Black;
    // Grades starting with A or F are red, B or G blue, and anything else, including an empty
    // grade, black.
    if (grade[0] == 'A' || grade[0] == 'F') return JushoColour::Red;
    if (grade[0] == 'B' || grade[0] == 'G') return JushoColour::Blue;
    return JushoColour::Black;
}

KaisaiDayAction kaisaiDayAction(const KaisaiDayInfo& info)
{
    if (info.status == "1" || info.raceCount == 0) return KaisaiDayAction::Nothing;
    // Status "2" opens only once countStoredRaces finds races for the day. Any other status opens
    // directly.
    if (info.status == "2") return KaisaiDayAction::CheckRaces;
    return KaisaiDayAction::Open;
}

int countStoredRaces(const IBPP::Date& date)
{
    const auto rows =
        sqlExecute<DbId::JV>("SELECT count(*) FROM race WHERE kaisaibi=? AND (data_kubun BETWEEN '1' AND '7');", date);
    // No result row counts as no races.
    return rows.empty() ? 0 : ibppGet<int>(rows.front(), 1);
}
