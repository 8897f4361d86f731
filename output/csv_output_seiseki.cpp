/*
 * Reads one race's row, its runners and its payouts from the JV database and writes them as CSV
 * through the cell and row calls of CSVOutputBase. Load must run first. It stores nothing unless
 * every query returns rows. It sorts runners by finishing place and payouts by bet type, and
 * computes a speed, pace, senko and agari index per runner keyed by horse code. Write then emits
 * three race rows, one payout row and a row per runner, and writes nothing when Load did not
 * succeed.
 */
#include "csv_output_seiseki.h"

#include "db_error_report.h"
#include "dbaccess.h"
#include "format.h"
#include "idx_rows.h"
#include "idx_tables.h"
#include "jvcode.h"
#include "race_helpers.h"
#include "text_convert.h"

#include <algorithm>
#include <cstdlib>

namespace seiseki_csv_sql {

const char* const kRace =
    "SELECT racecode,data_kubun,youbi,kai,nichi,tenkou,siba_joutai,dirt_joutai,rn_hondai,shubetsu,jouken,grade,"
    "juuryou_shubetsu,race_kigou,track,kyori,honshoukin,fukashoukin,race_first3f,race_first4f,race_last3f,"
    "race_last4f,lap FROM race WHERE racecode=?";

const char* const kUma =
    "SELECT ru.racecode,ru.umacode,wakuban,umaban,umaname,jockey_name,touzai,sex,barei,futan,souha_time,chakusa,"
    "tsuukajun,last_3f,kakutei,ijou,tanshou_ninkijun,tanshou_odds,bataiju,zougen,trainer_name,kakutoku_honshoukin,"
    "kakutoku_fukashoukin,track,kyori FROM raceuma ru INNER JOIN race r ON r.racecode=ru.racecode WHERE "
    "ru.racecode=? ORDER BY kakutei ASC";

const char* const kHaraimodosi =
    "SELECT sikibetsu, umaban,haraimodosi,sort_order FROM haraimodosi WHERE racecode=? ORDER BY sort_order";

}  // namespace seiseki_csv_sql

namespace {

namespace race_col {
// One-based positions in kRace's select list; racecode is position 1 and is not read through this
// table.
constexpr int kDataKubun = 2, kYoubi = 3, kKai = 4, kNichi = 5, kTenkou = 6, kSiba = 7, kDirt = 8, kRnHondai = 9,
              kShubetsu = 10, kJouken = 11, kGrade = 12, kJuuryou = 13, kRaceKigou = 14, kTrack = 15, kKyori = 16,
              kHonshoukin = 17, kFukashoukin = 18, kFirst3f = 19, kFirst4f = 20, kLast3f = 21, kLast4f = 22,
              kLap = 23;
}
namespace uma_col {
// Positions in kUma's select list; 18 and 23 are selected but unnamed here, so adding a column to
// the query means renumbering every position after it.
constexpr int kRacecode = 1, kUmacode = 2, kWakuban = 3, kUmaban = 4, kUmaname = 5, kJockey = 6, kTouzai = 7,
              kSex = 8, kBarei = 9, kFutan = 10, kSouhaTime = 11, kChakusa = 12, kTsuukajun = 13, kLast3f = 14,
              kKakutei = 15, kIjou = 16, kNinkijun = 17, kBataiju = 19, kZougen = 20, kTrainer = 21, kShoukin = 22,
              kTrack = 24, kKyori = 25;
}
namespace pay_col {
// Positions in kHaraimodosi's select list, which starts at sikibetsu.
constexpr int kSikibetsu = 1, kUmaban = 2, kHaraimodosi = 3, kSortOrder = 4;
}

int getInt(const IBPP::Row& row, int col) { return ibppGet<int>(row, col); }
std::string getText(const IBPP::Row& row, int col) { return ibppGet<std::string>(row, col); }
wxString wx(const std::wstring& s) { return wxString(s); }

// Digits of a fixed-width piece of a text read as the C library does.
int pieceInt(const std::string& text, size_t pos, size_t length)
{
    // A piece starting past the end reads as 0; one running past the end is cut short by substr,
    // so pieceInt("123", 2, 2) is 3.
    if (pos >= text.size()) return 0;
    // atoi stops at the first non-digit and gives 0 when there are no digits, so a blank piece
    // also reads as 0; pieceInt("0312", 2, 2) is 12.
    return std::atoi(text.substr(pos, length).c_str());
}

// Values stored in tenths of a second: 345 becomes "34.5".
wxString tenths(int value) { return wxString::Format("%0.1f", value / 10.0); }

// The combination of a payout as a formula that yields its text, so that a
// spreadsheet keeps 3-12 as text; empty for an unknown bet type.
wxString payoutCombination(int sikibetsu, const std::string& u)
{
    // Types 1 and 2 carry one two-digit horse number, 3 two one-digit numbers, 4 to 6 two
    // two-digit numbers and 7 and 8 three; the later numbers are padded to width 2, so type 4 with
    // "0305" gives ="3- 5" and with "0312" gives ="3-12".
    switch (sikibetsu) {
    case 1:
    case 2:
        return wxString::Format("=\"%d\"", pieceInt(u, 0, 2));
    case 3:
        return wxString::Format("=\"%d-%d\"", pieceInt(u, 0, 1), pieceInt(u, 1, 1));
    case 4:
    case 5:
        return wxString::Format("=\"%d-%2d\"", pieceInt(u, 0, 2), pieceInt(u, 2, 2));
    case 6:
        return wxString::Format(u8("=\"%d→%2d\""), pieceInt(u, 0, 2), pieceInt(u, 2, 2));
    case 7:
        return wxString::Format("=\"%d-%2d-%2d\"", pieceInt(u, 0, 2), pieceInt(u, 2, 2), pieceInt(u, 4, 2));
    case 8:
        return wxString::Format(u8("=\"%d→%2d→%2d\""), pieceInt(u, 0, 2), pieceInt(u, 2, 2), pieceInt(u, 4, 2));
    default:
        return {};
    }
}

}  // namespace

SeisekiCSVOutput::SeisekiCSVOutput(const char* code, std::ostream* stream)
    : CSVOutputBase(stream), racecode(code ? code : "")
{
}

bool SeisekiCSVOutput::Load()
{
    // Set only after all three queries, so a missing race or runner list leaves the members
    // untouched and Load false.
    bool found = false;
    // False only when a database error was thrown and reported; the lambda's early returns still
    // count as a run.
    const bool ran = runReportingDbError([&] {
        auto races = sqlExecute<DbId::JV>(seiseki_csv_sql::kRace, racecode);
        if (races.empty()) return;
        auto runners = sqlExecute<DbId::JV>(seiseki_csv_sql::kUma, racecode);
        if (runners.empty()) return;
        // Runners without a place (kakutei 0) go after every placed runner, and the horse number
        // breaks ties: place 2 horse 7 keys 207, no place horse 3 keys 100003. The query's ORDER
        // BY puts those zeros first, which is why the rows are sorted again.
        auto sortKey = [](const IBPP::Row& r) {
            const int kakutei = getInt(r, uma_col::kKakutei);
            return (kakutei == 0 ? 1000 : kakutei) * 100 + getInt(r, uma_col::kUmaban);
        };
        std::stable_sort(runners.begin(), runners.end(),
                         [&](const IBPP::Row& a, const IBPP::Row& b) { return sortKey(a) < sortKey(b); });
        // Keyed by horse code so WriteRunnerRow can look each runner up; a repeated horse code
        // keeps the last result.
        std::map<std::string, SpeedIdxResult> indices;
        for (const IBPP::Row& r : runners) {
            SpeedIdxResult result;
            calcSpeedIdx(result, getText(r, uma_col::kRacecode), getJVCodeTrack(getText(r, uma_col::kTrack)),
                         getInt(r, uma_col::kKyori), r, idx_layout::kSeisekiCsvFinisher);
            indices[getText(r, uma_col::kUmacode)] = result;
        }
        auto payouts = sqlExecute<DbId::JV>(seiseki_csv_sql::kHaraimodosi, racecode);
        // The exacta right after the quinella, before the quinella place.
        auto payoutKey = [](const IBPP::Row& r) {
            const int sikibetsu = getInt(r, pay_col::kSikibetsu);
            // Type times 1000 plus sort_order, with type 6 at 4500: type 4 order 2 keys 4002, type
            // 6 order 1 keys 4501, type 5 order 1 keys 5001. The order holds while sort_order
            // stays below 500.
            return (sikibetsu == 6 ? 4500 : sikibetsu * 1000) + getInt(r, pay_col::kSortOrder);
        };
        std::stable_sort(payouts.begin(), payouts.end(),
                         [&](const IBPP::Row& a, const IBPP::Row& b) { return payoutKey(a) < payoutKey(b); });

        raceRow = races.front();
        runnerRows = std::move(runners);
        runIndices = std::move(indices);
        payoutRows = std::move(payouts);
        found = true;
    });
    // An error gives dbFailed true and loaded false; an absent race gives both false.
    dbFailed = !ran;
    loaded = ran && found;
    return loaded;
}

bool SeisekiCSVOutput::IsSeisekiMissing() const
{
    if (!loaded) return true;
    const std::string stage = getText(raceRow, race_col::kDataKubun);
    return stage != "6" && stage != "7";
}

void SeisekiCSVOutput::Write()
{
    // Reset before the loaded check, so even an empty Write leaves the writer at the start of a
    // row.
    atRowStart = true;
    if (!loaded) return;
    WriteRaceRows();
    WritePayoutRow();
    for (const IBPP::Row& r : runnerRows) WriteRunnerRow(r);
}

void SeisekiCSVOutput::WriteRaceRows()
{
    const IBPP::Row& r = raceRow;
    const JVCodeTrackRecord track = getJVCodeTrack(getText(r, race_col::kTrack));
    // The first eight characters of the race code go out as they are; characters 8 and 9 pick the
    // course name and 10 and 11 give the race number below.
    PutQuoted(u8(racecode.substr(0, 8)));
    PutQuoted(wx(getJVCodeYoubi(getText(r, race_col::kYoubi)).name2));
    PutRaw(wxString::Format("%02d", getInt(r, race_col::kKai)));
    PutQuoted(wx(getJVCodePlace(racecode.substr(8, 2)).name4));
    PutRaw(wxString::Format("%02d", getInt(r, race_col::kNichi)));
    PutQuoted(wx(getJVCodeWeather(getText(r, race_col::kTenkou)).name1));
    PutQuoted(wx(getBabaJoutai(track, getText(r, race_col::kSiba), getText(r, race_col::kDirt)).name2));
    PutInt(pieceInt(racecode, 10, 2));
    PutQuoted(ibppGetWxString(r, race_col::kRnHondai));
    // One cell joins race type, condition, weight rule and race symbol with spaces; the condition
    // lookup also takes the first eight code characters.
    PutQuoted(wx(getJVCodeShubetsu(getText(r, race_col::kShubetsu)).name3)
              + wx(getJVCodeJouken(getText(r, race_col::kJouken), racecode.substr(0, 8)).name2) + " "
              + wx(getJVCodeJuryou(getText(r, race_col::kJuuryou)).name1) + " "
              + wx(getJVCodeRaceKigou(getText(r, race_col::kRaceKigou)).name1));
    PutQuoted(wx(track.name2));
    PutInt(getInt(r, race_col::kKyori));
    const std::string honshoukin = getText(r, race_col::kHonshoukin);
    // Seven amounts of eight digits each, divided by 100 and printed with %g: "00015000" gives
    // 150.
    for (size_t i = 0; i < 7; ++i)
        PutRaw(wxString::Format("%g", static_cast<double>(static_cast<float>(pieceInt(honshoukin, i * 8, 8)) / 100.0f)));
    const std::string fukashoukin = getText(r, race_col::kFukashoukin);
    // Five added amounts in the same layout.
    for (size_t i = 0; i < 5; ++i)
        PutRaw(wxString::Format("%g", static_cast<double>(static_cast<float>(pieceInt(fukashoukin, i * 8, 8)) / 100.0f)));
    EndRow();

    const std::string lap = getText(r, race_col::kLap);
    // The second row: three-digit lap times in tenths, ending at the first zero piece, so
    // "123115000" writes 12.3 and 11.5.
    for (size_t pos = 0; pos < lap.size(); pos += 3) {
        const int value = pieceInt(lap, pos, 3);
        if (value == 0) break;
        PutRaw(tenths(value));
    }
    EndRow();

    // The third row holds first 3F, first 4F, last 4F and last 3F, in that order.
    PutRaw(tenths(getInt(r, race_col::kFirst3f)));
    PutRaw(tenths(getInt(r, race_col::kFirst4f)));
    PutRaw(tenths(getInt(r, race_col::kLast4f)));
    PutRaw(tenths(getInt(r, race_col::kLast3f)));
    EndRow();
}

void SeisekiCSVOutput::WritePayoutRow()
{
    // All payouts share one row: per payout a combination cell then its amount; an unknown bet
    // type writes only the amount.
    for (const IBPP::Row& p : payoutRows) {
        const wxString combination = payoutCombination(getInt(p, pay_col::kSikibetsu), getText(p, pay_col::kUmaban));
        if (!combination.empty()) PutRaw(combination);
        PutInt(getInt(p, pay_col::kHaraimodosi));
    }
    PutTrailingComma();
    EndRow();
}

void SeisekiCSVOutput::WriteRunnerRow(const IBPP::Row& u)
{
    const std::string ijou = getText(u, uma_col::kIjou);
    // A null place or one below 1 shows the abnormality name when ijou is not "0", else a dash.
    if (u->IsNull(uma_col::kKakutei) || getInt(u, uma_col::kKakutei) < 1)
        PutRaw(ijou != "0" ? wx(getJVCodeIjou(ijou).name2) : u8("－"));
    else
        PutInt(getInt(u, uma_col::kKakutei));
    PutRaw(u8(getCircledNumber(getInt(u, uma_col::kWakuban))));
    PutInt(getInt(u, uma_col::kUmaban));
    PutQuoted(ibppGetWxString(u, uma_col::kUmaname));
    PutQuoted(wx(getJVCodeHorseSex(getText(u, uma_col::kSex)).name2));
    PutInt(getInt(u, uma_col::kBarei));
    PutQuoted(ibppGetWxString(u, uma_col::kJockey));
    PutRaw(formatFutanCell(getInt(u, uma_col::kFutan)));
    PutQuoted(wx(formatSouhaTime(getInt(u, uma_col::kSouhaTime))));
    PutQuoted(wx(getJVCodeChakusa(getText(u, uma_col::kChakusa).substr(0, 3)).name1));

    // A runner missing from runIndices gets a default-constructed SpeedIdxResult.
    const auto it = runIndices.find(getText(u, uma_col::kUmacode));
    const SpeedIdxResult idx = it != runIndices.end() ? it->second : SpeedIdxResult{};
    PutRaw(formatIdxValue(idx.speedIdx));
    PutRaw(formatIdxValue(idx.paceIdx));
    PutRaw(formatIdxValue(idx.senkoIdx));
    PutRaw(formatIdxValue(idx.agariIdx));

    const std::string tsuukajun = getText(u, uma_col::kTsuukajun);
    // Four two-digit corner positions; a position below 1, a blank piece included, leaves the cell
    // empty.
    for (size_t i = 0; i < 4; ++i) {
        const int pos = pieceInt(tsuukajun, i * 2, 2);
        PutRaw(pos < 1 ? wxString() : u8(getCircledNumber(pos)));
    }
    const int last3f = getInt(u, uma_col::kLast3f);
    // Last 3F in tenths when within 1..998, so 345 gives 34.5; any other value gives "--.-".
    PutRaw(last3f >= 1 && last3f <= 998 ? wxString::Format("%2.1f", last3f / 10.0) : wxString("--.-"));
    PutInt(getInt(u, uma_col::kNinkijun));
    const int bataiju = getInt(u, uma_col::kBataiju);
    // Weights outside 1..998 become three spaces.
    if (bataiju >= 1 && bataiju <= 998) PutInt(bataiju);
    else PutRaw("   ");
    const int zougen = getInt(u, uma_col::kZougen);
    // A zero change always shows ±0; otherwise the change is empty when the weight is outside
    // 1..997 or the change outside -998..998, and else signed in width 3, so 4 becomes " +4".
    if (zougen == 0) PutRaw(u8("±0"));
    else if (bataiju < 1 || bataiju > 997 || zougen < -998 || zougen > 998) PutRaw({});
    else PutRaw(wxString::Format("%+3d", zougen));
    PutQuoted(wx(getJVCodeTouzai(getText(u, uma_col::kTouzai)).name1));
    PutQuoted(ibppGetWxString(u, uma_col::kTrainer));
    const int shoukin = getInt(u, uma_col::kShoukin);
    // Earnings below 1 leave the cell empty; others are divided by 100 with the remainder dropped,
    // so 12345 writes 123.
    if (shoukin < 1) PutRaw({});
    else PutInt(shoukin / 100);
    PutTrailingComma();
    EndRow();
}
