/*
 * Builds the day's change notice as plain text. readChangeInfoRunners reads the changed runners
 * from the JV database. makeChangeInfoText then walks the given races, and raceLines gathers each
 * race's post-time, grade and course changes, then the lines of the runners whose race code
 * matches. A race with no lines is left out.
 */
#include "change_info_model.h"

#include "dbaccess.h"
#include "jvcode.h"
#include "race_helpers.h"
#include "text_convert.h"

#include <cstdlib>

namespace {

wxString w(const std::wstring& s) { return wxString(s); }

// Trailing spaces are dropped before the test, so a rail code of only spaces gives no text rather
// than "( )".
wxString railText(std::string rail)
{
    while (!rail.empty() && rail.back() == ' ') rail.pop_back();
    return rail.empty() ? wxString() : "(" + u8(rail) + ")";
}

// futan is in 0.1 kg, so 560 gives "56.0"; 0 or below gives "---".
wxString weightText(int futan) { return futan < 1 ? wxString("---") : wxString::Format("%2.1f", futan / 10.0); }

wxString courseLine(const RaceSelectRace& r)
{
    // A distance change counts only when the current distance is not 0. A track or rail change
    // counts whenever a before value is stored.
    const bool changed = (r.bcKyori && r.kyori != 0) || !r.bcTrack.empty() || !r.bcKarisaku.empty();
    if (!changed) return {};
    // Each before value falls back to the current one when none is stored, so an unchanged part
    // shows the same on both sides.
    const int kyoriBefore = r.bcKyori ? *r.bcKyori : r.kyori;
    const std::string& trackBefore = r.bcTrack.empty() ? r.track : r.bcTrack;
    const std::string& railBefore = r.bcKarisaku.empty() ? r.karisaku : r.bcKarisaku;
    return wxString::Format(u8("[コース変更] %s%dm%s → %s%dm%s\n"), w(getJVCodeTrack(trackBefore).name4), kyoriBefore,
                            railText(railBefore), w(getJVCodeTrack(r.track).name4), r.kyori, railText(r.karisaku));
}

wxString runnerLines(const ChangeInfoRunner& u)
{
    wxString out;
    // An abnormality code of "0" or empty means none. A horse whose number is below 1 is listed by
    // name alone.
    if (!u.ijou.empty() && u.ijou != "0") {
        const wxString name = w(getJVCodeIjou(u.ijou).name1);
        if (u.umaban < 1) out += wxString::Format("[%s] %s\n", name, u8(u.umaname));
        else out += wxString::Format(u8("[%s] %d番 %s\n"), name, u.umaban, u8(u.umaname));
    }
    if (!u.bcJockeyName.empty()) {
        // bcFutan 0 means the weight did not change, so the current weight shows on both sides.
        const int before = u.bcFutan == 0 ? u.futan : u.bcFutan;
        out += wxString::Format(u8("[騎手変更] %d番 %s %s%s(%s) → %s%s(%s)　　\n"), u.umaban, u8(u.umaname),
                                w(getJVCodeMinarai(u.bcJockeyMinarai).name1), u8(u.bcJockeyName), weightText(before),
                                w(getJVCodeMinarai(u.jockeyMinarai).name1), u8(u.jockeyName), weightText(u.futan));
    }
    return out;
}

wxString raceLines(const RaceSelectRace& r, const std::vector<ChangeInfoRunner>& runners)
{
    // A cancelled race gives only this line; its other changes are not listed.
    if (r.dataKubun == "9") return u8("レース中止");
    wxString out;
    if (r.bcHassou)
        out += wxString::Format(u8("[発走時刻変更] %s → %s\n"), postTimeText(*r.bcHassou), postTimeText(r.hassou));
    if (!r.bcGrade.empty())
        out += wxString::Format(u8("[グレード変更] %s → %s\n"), w(getGradeText(r.bcGrade)), w(getGradeText(r.grade)));
    out += courseLine(r);
    // Every race scans the whole runner list, so a runner is shown only when its trimmed race code
    // equals the race's.
    for (const ChangeInfoRunner& u : runners)
        if (u.racecode == r.racecode) out += runnerLines(u);
    return out;
}

}  // namespace

std::vector<ChangeInfoRunner> readChangeInfoRunners(const IBPP::Date& kaisaibi)
{
    std::vector<ChangeInfoRunner> out;
    for (const IBPP::Row& r : sqlExecute<DbId::JV>(
             "SELECT racecode,umaban,umaname,futan,bc_futan,jockey_name,bc_jockey_name,jockey_minarai,"
             "bc_jockey_minarai,ijou FROM raceuma WHERE kaisaibi=? AND ( bc_futan<>0 OR bc_jockey_code<>'00000' OR "
             "ijou IN ( '1' , '2' , '3' ) ) ORDER BY racecode,umaban",
             kaisaibi)) {
        ChangeInfoRunner u;
        u.racecode = trimJVCode(ibppGet<std::string>(r, 1));
        u.umaban = ibppGet<int>(r, 2);
        u.umaname = trimJVCode(ibppGet<std::string>(r, 3));
        u.futan = ibppGet<int>(r, 4);
        u.bcFutan = ibppGet<int>(r, 5);
        u.jockeyName = trimJVCode(ibppGet<std::string>(r, 6));
        u.bcJockeyName = trimJVCode(ibppGet<std::string>(r, 7));
        u.jockeyMinarai = ibppGet<int>(r, 8);
        u.bcJockeyMinarai = ibppGet<int>(r, 9);
        u.ijou = trimJVCode(ibppGet<std::string>(r, 10));
        out.push_back(std::move(u));
    }
    return out;
}

wxString makeChangeInfoText(const std::vector<RaceSelectRace>& races, const std::vector<ChangeInfoRunner>& runners)
{
    wxString info;
    for (const RaceSelectRace& r : races) {
        const wxString lines = raceLines(r, runners);
        if (lines.empty()) continue;
        if (!info.empty()) info += "\n";
        const std::string name = r.rn10;
        // Characters 9–10 of the race code give the place and 11–12 the race number, so "11" reads
        // as 11R. The race name follows after a space only when it is not empty.
        info += wxString::Format(u8("【%s%dR%s】\n%s"), placeName(r.racecode.substr(8, 2)),
                                 std::atoi(r.racecode.substr(10, 2).c_str()), name.empty() ? wxString() : " " + u8(name),
                                 lines);
    }
    return info;
}
