/*
 * Reads the coming special-entry races from the JV database, groups the rows by the course in
 * their race code, builds one card's texts from a row, and splits a width among columns. Grouping
 * keeps query order within each course and lists the courses in the order of their first row.
 */
#include "tokubetsu_select_model.h"

#include "dbaccess.h"
#include "jvcode.h"
#include "text_convert.h"

#include <algorithm>

// Rows come back ordered by racecode, and groupTokubetsuRows takes its course order from that.
const char* const kTokubetsuSql =
    "SELECT racecode,data_kubun,kaisaibi,kai,nichi,racenum,youbi,gracecode,rn_hondai,rn_10,kaizi,grade,shubetsu,kigou,"
    "juuryou_shubetsu,jouken,kyori,track,karisaku,touroku_tousuu FROM tokubetsu WHERE kaisaibi>? OR kaisaibi>( "
    "SELECT max( tb.kaisaibi ) FROM tokubetsu tb WHERE tb.grade='E' ) - 4 ORDER BY racecode";

size_t TokubetsuRaces::MaxRows() const
{
    size_t n = 0;
    for (const auto& [place, list] : races) n = std::max(n, list.size());
    return n;
}

TokubetsuRaces groupTokubetsuRows(const std::vector<IBPP::Row>& rows)
{
    TokubetsuRaces out;
    for (const IBPP::Row& row : rows) {
        const std::string racecode = ibppGet<std::string>(row, 1);
        // Race codes shorter than ten characters all fall under the empty course.
        const std::string place = racecode.size() >= 10 ? racecode.substr(8, 2) : std::string();
        auto [it, isNew] = out.races.try_emplace(place);
        // try_emplace inserts only once, so places gets each course at its first row.
        if (isNew) out.places.push_back(place);
        it->second.push_back(row);
    }
    return out;
}

TokubetsuRaces loadTokubetsuRaces(const wxDateTime& now)
{
    // wxDateTime months count from 0 and the timestamp's from 1.
    const IBPP::Timestamp at(now.GetYear(), now.GetMonth() + 1, now.GetDay(), now.GetHour(), now.GetMinute(),
                             now.GetSecond());
    return groupTokubetsuRows(sqlExecute<DbId::JV>(kTokubetsuSql, at));
}

namespace {

int digits(const std::string& text, size_t from, size_t count)
{
    int n = 0;
    // Non-digits are skipped rather than ending the number, and positions past the text add
    // nothing, so " 7" gives 7 and an empty text gives 0.
    for (size_t i = from; i < from + count && i < text.size(); ++i)
        if (text[i] >= '0' && text[i] <= '9') n = n * 10 + (text[i] - '0');
    return n;
}

}  // namespace

TokubetsuCell tokubetsuCell(const IBPP::Row& row)
{
    const std::string racecode = ibppGet<std::string>(row, 1);
    TokubetsuCell c;
    // Characters 6 and 7 of the race code, so "09" gives "9日".
    c.day = wxString::Format(u8("%d日"), digits(racecode, 6, 2));
    c.raceNum = wxString::Format("%dR", ibppGet<int>(row, 6));
    c.name = ibppGetWxString(row, 10);
    const std::string grade = ibppGet<std::string>(row, 12);
    // Other codes, such as "E", leave the name bare.
    if (grade.size() == 1 && std::string("ABCDFGH").find(grade[0]) != std::string::npos)
        c.name += "(" + wxString(getJVCodeGrade(grade).name1) + ")";
    const JVCodeTrackRecord track = getJVCodeTrack(ibppGet<std::string>(row, 18));
    c.distance = wxString::Format("%s%d", wxString(track.name4), ibppGet<int>(row, 17));
    c.surfaceKind = track.track_category;
    c.conditions = wxString(getJVCodeShubetsu(ibppGet<std::string>(row, 13)).name2)
                   + wxString(getJVCodeJouken(ibppGet<std::string>(row, 16), racecode.substr(0, 8)).name2);
    c.nominations = wxString::Format(u8("%d頭"), ibppGet<int>(row, 20));
    return c;
}

std::vector<int> shareColumnWidths(int room, int count, int least)
{
    if (count <= 0) return {};
    const int each = room / count;
    // E.g. room 500, count 4, least 200: 125 is too narrow, so the result is four 200s, 800 in
    // all.
    if (each < least) return std::vector<int>(static_cast<size_t>(count), least);
    std::vector<int> widths(static_cast<size_t>(count), each);
    // E.g. room 1003, count 4: each is 250 with a remainder of 3, giving 251, 251, 251, 250.
    for (int i = 0; i < room % count; ++i) ++widths[static_cast<size_t>(i)];
    return widths;
}
