/*
 * Gathers what a race card's results page shows. The header's data stage decides whether results
 * exist. Runners are put in finishing order, lap splits are placed at their distance marks, and
 * the race-info texts are formatted from header columns. Memo text is trimmed before it is stored,
 * and the SQL texts read payouts and read or save the memo by racecode.
 */
#include "race_card_results_model.h"

#include "dbaccess.h"
#include "format.h"
#include "idx_tables.h"
#include "jvcode.h"
#include "memo_edit.h"
#include "race_card_model.h"
#include "race_helpers.h"
#include "text_convert.h"

#include <algorithm>

namespace racecard_sql {
const char* const kHaraimodosiInfo =
    "SELECT fuseiritsu_flags , tokubarai_flags, henkan_flags, henkan_umaban, henkan_wakuban, henkan_douwaku FROM "
    "haraimodosiinfo WHERE racecode=?";
const char* const kHaraimodosi =
    "SELECT sikibetsu,umaban,haraimodosi,ninkijun,sort_order,is_douchaku FROM haraimodosi WHERE racecode=? ORDER BY "
    "sikibetsu,sort_order";
const char* const kRaceMemo = "SELECT memo FROM race_memo WHERE racecode=?";
// Firebird's UPDATE OR INSERT updates the row whose primary key matches and otherwise inserts one,
// so saving a memo twice does not add a second row.
const char* const kSaveRaceMemo = "UPDATE OR INSERT INTO race_memo( racecode , memo ) VALUES( ? , ? )";
}  // namespace racecard_sql

bool hasResultData(const IBPP::Row& header)
{
    if (!header) return false;
    const std::string stage = ibppGet<std::string>(header, header_col::kDataKubun);
    // This is a string comparison, so "3" through "7" pass, while "2" and an empty stage fail.
    return stage >= "3" && stage <= "7";
}

std::vector<IBPP::Row> orderByKakutei(std::vector<IBPP::Row> runners)
{
    const auto key = [](const IBPP::Row& r) {
        const int k = ibppGet<int>(r, runner_col::kKakutei);
        // A kakutei of 0 maps to 999, so runners without a place sort after every placed runner.
        // stable_sort keeps their card order among themselves.
        return k == 0 ? 999 : k;
    };
    std::stable_sort(runners.begin(), runners.end(),
                     [&](const IBPP::Row& a, const IBPP::Row& b) { return key(a) < key(b); });
    return runners;
}

std::vector<LapMark> lapMarks(int distance, const std::vector<int32_t>& laps)
{
    std::vector<LapMark> marks;
    if (distance <= 0) return marks;
    // The first mark is the remainder of the distance over 200. For 1150 the marks are 150, 350, …
    // 1150, six in all. For 1800 they run 200 … 1800. Marks stop early when laps runs out.
    const int first = distance % 200 == 0 ? 200 : distance % 200;
    size_t i = 0;
    for (int d = first; d <= distance && i < laps.size(); d += 200, ++i) marks.push_back({d, laps[i]});
    return marks;
}

wxString tenthsText(int tenths) { return wxString::Format("%2.1f", tenths / 10.0); }

RaceInfoTexts raceInfoTexts(const IBPP::Row& header)
{
    RaceInfoTexts out;
    const std::string racecode = ibppGet<std::string>(header, header_col::kRacecode);
    const JVCodeTrackRecord track = getJVCodeTrack(ibppGet<std::string>(header, header_col::kTrack));
    const bool turf = track.track_category == 1;
    const bool outer = track.uchi_soto == 2;
    const int distance = ibppGet<int>(header, header_col::kKyori);
    out.kijunTime = wxString(formatSouhaTime(getKijunTime(racecode, turf, distance, outer).time));
    const int baba = getBabaIdx(racecode, turf);
    // -9999 is the "no index" value and is shown as "---".
    out.babaIdx = baba == -9999 ? wxString("---") : wxString::Format("%d", baba);
    const std::vector<int32_t> laps = parseThreeDigitList(ibppGet<std::string>(header, header_col::kLap));
    out.hasLaps = !laps.empty();
    if (out.hasLaps) {
        const auto t = [&](int col) { return tenthsText(ibppGet<int>(header, col)); };
        out.first = t(header_col::kFirst3f) + "-" + t(header_col::kFirst4f);
        out.last = t(header_col::kLast4f) + "-" + t(header_col::kLast3f);
        out.laps = lapMarks(distance, laps);
    }
    if (ibppGet<int>(header, header_col::kCorner1) > 0) {
        // Each corner takes three columns from kCorner1: the corner number, the lap count at +1
        // and the text at +2. A corner of 0 or less is skipped.
        for (int k = 0; k < 4; ++k) {
            const int col = header_col::kCorner1 + 3 * k;
            const int corner = ibppGet<int>(header, col);
            if (corner <= 0) continue;
            out.corners.push_back(wxString::Format(u8("%d周%dコーナー: %s"), ibppGet<int>(header, col + 1), corner,
                                                   ibppGetWxString(header, col + 2)));
        }
    }
    return out;
}

wxString raceMemoToStore(const wxString& text, bool* cut)
{
    // The cut flag is optional. Text longer than kMemoMaxLength keeps only its first
    // kMemoMaxLength characters.
    const bool longer = text.length() > kMemoMaxLength;
    if (cut) *cut = longer;
    return longer ? text.Left(kMemoMaxLength) : text;
}
