/*
 * Builds the race-card CSV for one race. Load reads the race row, its runners and every registered
 * runner's earlier runs, from either the regular or the tokubetsu tables as the constructor's flag
 * chooses. It evaluates the indices and only then moves everything into members. Write emits
 * nothing unless the last Load found the race; otherwise it writes two race rows and one row per
 * runner, with each cell switched by a user setting. Past-run blocks are written from the
 * kKakoFields table, so a missing run writes the same cells, empty, as a present one.
 */
#include "csv_output_denma.h"

#include "db_error_report.h"
#include "dbaccess.h"
#include "format.h"
#include "idx_rows.h"
#include "idx_tables.h"
#include "jvcode.h"
#include "race_helpers.h"
#include "sql_list.h"
#include "text_convert.h"
#include "user_setting.h"

#include <set>

namespace denma_csv_sql {

// WriteRaceRows reads these columns by the 1-based positions in race_col, so kTokubetsu must keep
// the same order.
const char* const kRace =
    "SELECT racecode,kaisaibi,kai,nichi,place,racenum,hassou_zikoku,rn_10,jouken,grade,track,kyori,shubetsu,"
    "race_kigou,juuryou_shubetsu FROM race r WHERE r.racecode=?";

// Selects NULL as hassou_zikoku so that the column positions match kRace; WriteRaceRows writes an
// empty cell for a NULL start time.
const char* const kTokubetsu =
    "SELECT racecode,kaisaibi,kai,nichi,place,racenum,NULL as hassou_zikoku,rn_10,jouken,grade,track,kyori,shubetsu,"
    "kigou AS race_kigou,juuryou_shubetsu FROM tokubetsu r WHERE r.racecode=?";

// A runner whose horse has no uma row yet is kept (its horse columns NULL).
const char* const kUma =
    "SELECT ru.umacode,wakuban,umaban,ru.umaname,blinker,futan,jockey_minarai,jockey_name,ru.trainer_name,ru.touzai,"
    "tanshou_odds,tanshou_ninkijun,kakutei,ijou,bataiju,zougen,ru.sex,ru.barei,ru.keiro,ru.owner_name,u.breeder_name,"
    "u.sanchi,u.honshoukin,u.fukashoukin,u.shuutokushoukin,u.f_hanshoku_name,u.m_hanshoku_name,u.mf_hanshoku_name,"
    "u.mm_hanshoku_name FROM raceuma ru LEFT JOIN uma u ON u.umacode=ru.umacode WHERE ru.racecode=? "
    "ORDER BY ru.umaban,ru.umaname";

// A zero or NULL futan is replaced by the futan of the horse's latest earlier raceuma row, else by
// 550, which formatFutanCell writes as "55". renban fills the umaban column, and constants fill
// the columns the entry lacks, so the uma_col positions still hold.
const char* const kTokubetsuUma =
    "SELECT ru.umacode,0 AS wakuban,renban AS umaban,ru.umaname,NULL AS blinker,COALESCE( CASE ru.futan WHEN 0 THEN "
    "NULL ELSE ru.futan END , (SELECT futan FROM raceuma fru WHERE ru.umacode<>'0000000000' AND fru.racecode=( "
    "SELECT max(racecode) FROM raceuma mru WHERE mru.racecode||''<ru.racecode AND mru.umacode=ru.umacode ) AND "
    "fru.umacode=ru.umacode ) , 550 ),0 AS jockey_minarai,NULL AS jockey_name,ru.trainer_name,ru.touzai,"
    "0 AS tanshou_odds,0 AS tanshou_ninkijun,0 AS kakutei,NULL AS ijou,NULL AS bataiju,NULL AS zougen,ru.sex,"
    "0 AS barei,u.keiro,u.owner_name,u.breeder_name,u.sanchi,u.honshoukin,u.fukashoukin,u.shuutokushoukin,"
    "u.f_hanshoku_name,u.m_hanshoku_name,u.mf_hanshoku_name,u.mm_hanshoku_name FROM tokubetsuuma ru LEFT JOIN uma u "
    "ON u.umacode=ru.umacode WHERE ru.racecode=? ORDER BY ru.renban,ru.umaname";

// "||''" keeps the engine off the race code's range: the field's few horses
// are found by their code, not every earlier race probed for them.
const char* const kKako =
    "SELECT r.racecode,umacode,r.kaisaibi,r.place,r.track,r.kyori,r.shubetsu,r.jouken,r.grade,ru.kakutei,ijou,r.kai,"
    "r.nichi,rn_3,touroku_tousuu,wakuban,umaban,jockey_name,futan,r.siba_joutai,r.dirt_joutai,souha_time,timesa,"
    "tsuukajun,last_3f,bataiju,zougen,tanshou_ninkijun,kakutoku_honshoukin,kakutoku_fukashoukin FROM raceuma ru "
    "INNER JOIN race r ON r.racecode=ru.racecode||'' WHERE ru.racecode||''<? AND ru.umacode IN(?...) AND "
    "( r.data_kubun='7' %s ) ORDER BY ru.umacode,ru.racecode DESC";

}  // namespace denma_csv_sql

namespace {

// Columns of the race rows (both queries).
namespace race_col {
// Positions count from 1 in the order of the SELECT lists above; a change to a list must move
// these.
constexpr int kKai = 3, kNichi = 4, kRacenum = 6, kHassouZikoku = 7, kRn10 = 8, kJouken = 9, kGrade = 10,
              kTrack = 11, kKyori = 12, kShubetsu = 13, kRaceKigou = 14, kJuuryou = 15;
}
// Columns of the runner rows (both queries).
namespace uma_col {
// Columns 24 and 25 are fukashoukin and shuutokushoukin; only the latter has a name here.
constexpr int kUmacode = 1, kWakuban = 2, kUmaban = 3, kUmaname = 4, kBlinker = 5, kFutan = 6, kMinarai = 7,
              kJockey = 8, kTrainer = 9, kTouzai = 10, kTanshouOdds = 11, kNinkijun = 12, kKakutei = 13, kIjou = 14,
              kBataiju = 15, kZougen = 16, kSex = 17, kBarei = 18, kKeiro = 19, kOwner = 20, kBreeder = 21,
              kSanchi = 22, kHonshoukin = 23, kShuutokushoukin = 25, kFName = 26, kMName = 27, kMFName = 28,
              kMMName = 29;
}
// Columns of the past-run rows.
namespace kako_col {
// Column 29 is kakutoku_honshoukin; the last column, kakutoku_fukashoukin, is not read.
constexpr int kRacecode = 1, kUmacode = 2, kKaisaibi = 3, kPlace = 4, kTrack = 5, kKyori = 6, kJouken = 8,
              kGrade = 9, kKakutei = 10, kIjou = 11, kKai = 12, kNichi = 13, kRn3 = 14, kTousuu = 15, kWakuban = 16,
              kUmaban = 17, kJockey = 18, kFutan = 19, kSiba = 20, kDirt = 21, kSouhaTime = 22, kTimesa = 23,
              kTsuukajun = 24, kLast3f = 25, kBataiju = 26, kZougen = 27, kNinkijun = 28, kShoukin = 29;
}

const wxString kIdeographicSpace = u8("\u3000");

int getInt(const IBPP::Row& row, int col) { return ibppGet<int>(row, col); }
std::string getText(const IBPP::Row& row, int col) { return ibppGet<std::string>(row, col); }
wxString getWx(const IBPP::Row& row, int col) { return ibppGetWxString(row, col); }
wxString wx(const std::wstring& s) { return wxString(s); }

// A switch is on when its user setting is nonzero; an unset key counts as defaultValue, which is
// on unless given.
bool setting(const char* key, long defaultValue = 1) { return getUserSettingLong(key, defaultValue) != 0; }

// The text followed by `width` ideographic spaces, cut to `width` characters.
wxString padded(const wxString& text, size_t width)
{
    // Width 3 turns "AB" into "AB" plus one ideographic space, while a five-character name is cut
    // to its first three.
    wxString s = text;
    for (size_t i = 0; i < width; ++i) s += kIdeographicSpace;
    return s.Left(width);
}

// A value of -9999 is written as "--.--", any other with two decimals.
wxString formatFloatOrMarks(float value) { return value == -9999.0f ? wxString("--.--") : wxString::Format("%1.2f", value); }

wxString zougenCell(int bataiju, int zougen)
{
    // A change of zero prints "±0" before the range check. A weight outside 1..997 or a change
    // outside ±998 gives three spaces; otherwise the value is signed and at least three wide, so 4
    // gives " +4".
    if (zougen == 0) return u8("±0");
    if (bataiju < 1 || bataiju > 997 || zougen < -998 || zougen > 998) return "   ";
    return wxString::Format("%+3d", zougen);
}

wxString rankLetter(int32_t rank, const char* letters, int count)
{
    // A rank indexes the letters from 0, so 0 gives the first letter; a negative or too large rank
    // gives a space.
    return rank >= 0 && rank < count ? wxString(letters[rank]) : wxString(" ");
}

// One field of a past-run block: its switch, its default, whether its cell
// is quoted, and how the cell is written from the run.
struct KakoField {
    const char* key;
    // The value setting() assumes when the key is unset; only the last two fields default to off.
    long defaultValue;
    bool quoted;
    // Called only for an existing run; WriteKakoBlock writes an empty cell of the same quoting
    // otherwise.
    void (*put)(CSVOutputBase& out, const IBPP::Row& run, const KakosouIdx& idx);
};

wxString kakoChakujun(const IBPP::Row& run)
{
    const int kakutei = getInt(run, kako_col::kKakutei);
    // Places 1 to 9 are written as full-width digits and others as plain numbers. A zero place
    // falls back to the name of the ijou code, or "--" when that code is "0".
    if (kakutei >= 1 && kakutei <= 9) return wx(toZenkakuNumber(kakutei));
    if (kakutei != 0) return wxString::Format("%d", kakutei);
    const std::string ijou = getText(run, kako_col::kIjou);
    return ijou != "0" ? wx(getJVCodeIjou(ijou).name2) : wxString("--");
}

wxString kakoJouken(const IBPP::Row& run)
{
    const std::string grade = getText(run, kako_col::kGrade);
    // A one-letter grade from this set is shown instead of the condition. The condition code "000"
    // gives "****", and any other is named with the first eight characters of the race code.
    if (grade.size() == 1 && std::string("ABCDFGHL").find(grade) != std::string::npos)
        return wx(getGradeText(grade));
    const std::string jouken = getText(run, kako_col::kJouken);
    if (jouken == "000") return "****";
    return wx(getJVCodeJouken(jouken, getText(run, kako_col::kRacecode).substr(0, 8)).name4);
}

wxString kakoTsuukajun(const IBPP::Row& run)
{
    const std::string t = getText(run, kako_col::kTsuukajun);
    wxString s;
    bool shown = false;
    // Reads four two-digit positions, and text too short for a piece counts as 0. A positive
    // position becomes a circled number. A zero becomes a dash after a shown position, else an
    // ideographic space, so "00030500" gives a space, ③, ⑤ and a dash.
    for (size_t i = 0; i < 4; ++i) {
        const std::string piece = t.size() >= i * 2 + 2 ? t.substr(i * 2, 2) : std::string();
        const int pos = std::atoi(piece.c_str());
        if (pos > 0) {
            s += u8(getCircledNumber(pos));
            shown = true;
        } else {
            s += shown ? u8("－") : kIdeographicSpace;
        }
    }
    return s;
}

// The order of the entries is the column order within each past-run block.
const KakoField kKakoFields[] = {
    {"CSVDenmaKakoKaisaibi", 1, true,
     [](CSVOutputBase& o, const IBPP::Row& r, const KakosouIdx&) {
         const IBPP::Date d = ibppGet<IBPP::Date>(r, kako_col::kKaisaibi);
         o.PutQuoted(wxString::Format("%d.%02d.%02d", d.Year(), d.Month(), d.Day()));
     }},
    {"CSVDenmaKakoPlace", 1, true,
     [](CSVOutputBase& o, const IBPP::Row& r, const KakosouIdx&) {
         o.PutQuoted(wx(getJVCodePlace(getText(r, kako_col::kPlace)).name2));
     }},
    {"CSVDenmaKakoSurface", 1, true,
     [](CSVOutputBase& o, const IBPP::Row& r, const KakosouIdx&) {
         o.PutQuoted(wx(getJVCodeTrack(getText(r, kako_col::kTrack)).name4));
     }},
    {"CSVDenmaKakoKyori", 1, false,
     [](CSVOutputBase& o, const IBPP::Row& r, const KakosouIdx&) { o.PutInt(getInt(r, kako_col::kKyori)); }},
    {"CSVDenmaKakoSpeedIdx", 1, false,
     [](CSVOutputBase& o, const IBPP::Row&, const KakosouIdx& i) {
         o.PutRaw(formatIdxValue(selectSpeedIdx(i.result)));
     }},
    {"CSVDenmaKakoChakujun", 1, true,
     [](CSVOutputBase& o, const IBPP::Row& r, const KakosouIdx&) { o.PutQuoted(kakoChakujun(r)); }},
    {"CSVDenmaKakoPaceIdx", 1, false,
     [](CSVOutputBase& o, const IBPP::Row&, const KakosouIdx& i) { o.PutRaw(formatIdxValue(i.result.paceIdx)); }},
    {"CSVDenmaKakoSenkouIdx", 1, false,
     [](CSVOutputBase& o, const IBPP::Row&, const KakosouIdx& i) { o.PutRaw(formatIdxValue(i.result.senkoIdx)); }},
    {"CSVDenmaKakoAgariIdx", 1, false,
     [](CSVOutputBase& o, const IBPP::Row&, const KakosouIdx& i) {
         o.PutRaw(formatIdxValue(selectAgariIdx(i.result)));
     }},
    {"CSVDenmaKakoKaiJoNichi", 1, true,
     [](CSVOutputBase& o, const IBPP::Row& r, const KakosouIdx&) {
         // %2d pads kai and nichi to two characters around the place name.
         o.PutQuoted(wxString::Format("%2d%s%2d", getInt(r, kako_col::kKai),
                                      wx(getJVCodePlace(getText(r, kako_col::kPlace)).name2),
                                      getInt(r, kako_col::kNichi)));
     }},
    {"CSVDenmaKakoRaceName", 1, true,
     [](CSVOutputBase& o, const IBPP::Row& r, const KakosouIdx&) { o.PutQuoted(padded(getWx(r, kako_col::kRn3), 3)); }},
    {"CSVDenmaKakoJouken", 1, true,
     [](CSVOutputBase& o, const IBPP::Row& r, const KakosouIdx&) { o.PutQuoted(kakoJouken(r)); }},
    {"CSVDenmaKakoTousuu", 1, false,
     [](CSVOutputBase& o, const IBPP::Row& r, const KakosouIdx&) { o.PutInt(getInt(r, kako_col::kTousuu)); }},
    {"CSVDenmaKakoWakuban", 1, false,
     [](CSVOutputBase& o, const IBPP::Row& r, const KakosouIdx&) { o.PutInt(getInt(r, kako_col::kWakuban)); }},
    {"CSVDenmaKakoUmaban", 1, false,
     [](CSVOutputBase& o, const IBPP::Row& r, const KakosouIdx&) { o.PutInt(getInt(r, kako_col::kUmaban)); }},
    {"CSVDenmaKakoJockey", 1, true,
     [](CSVOutputBase& o, const IBPP::Row& r, const KakosouIdx&) { o.PutQuoted(getWx(r, kako_col::kJockey)); }},
    {"CSVDenmaKakoFutan", 1, false,
     [](CSVOutputBase& o, const IBPP::Row& r, const KakosouIdx&) {
         o.PutRaw(formatFutanCell(getInt(r, kako_col::kFutan)));
     }},
    {"CSVDenmaKakoBabaCondition", 1, true,
     [](CSVOutputBase& o, const IBPP::Row& r, const KakosouIdx&) {
         o.PutQuoted(wx(getBabaJoutai(getJVCodeTrack(getText(r, kako_col::kTrack)), getText(r, kako_col::kSiba),
                                      getText(r, kako_col::kDirt))
                            .name2));
     }},
    {"CSVDenmaKakoSouhaTime", 1, false,
     [](CSVOutputBase& o, const IBPP::Row& r, const KakosouIdx&) {
         o.PutRaw(wx(formatSouhaTime(getInt(r, kako_col::kSouhaTime))));
     }},
    {"CSVDenmaKakoChakusa", 1, true,
     [](CSVOutputBase& o, const IBPP::Row& r, const KakosouIdx&) {
         // With no finishing time the cell is empty; otherwise timesa is written as signed tenths,
         // so 3 gives "+0.3".
         o.PutQuoted(getInt(r, kako_col::kSouhaTime) < 1
                         ? wxString()
                         : wxString::Format("%+2.1f", getInt(r, kako_col::kTimesa) / 10.0));
     }},
    {"CSVDenmaKakoBabaIdx", 1, false,
     [](CSVOutputBase& o, const IBPP::Row& r, const KakosouIdx&) {
         // Only track_category 1 takes the turf variant of the track index.
         const bool turf = getJVCodeTrack(getText(r, kako_col::kTrack)).track_category == 1;
         o.PutRaw(formatIdxValue(getBabaIdx(getText(r, kako_col::kRacecode), turf)));
     }},
    {"CSVDenmaKakoTsuukajun", 1, true,
     [](CSVOutputBase& o, const IBPP::Row& r, const KakosouIdx&) { o.PutQuoted(kakoTsuukajun(r)); }},
    {"CSVDenmaKakoFirst3F", 1, false, [](CSVOutputBase& o, const IBPP::Row&, const KakosouIdx&) { o.PutRaw({}); }},
    {"CSVDenmaKakoLast3F", 1, false,
     [](CSVOutputBase& o, const IBPP::Row& r, const KakosouIdx&) {
         const int v = getInt(r, kako_col::kLast3f);
         // NULL, or a value outside 1..998, gives "--.-"; 345 gives "34.5".
         o.PutRaw(!r->IsNull(kako_col::kLast3f) && v >= 1 && v <= 998 ? wxString::Format("%1.1f", v / 10.0)
                                                                        : wxString("--.-"));
     }},
    {"CSVDenmaKakoBataiju", 1, false,
     [](CSVOutputBase& o, const IBPP::Row& r, const KakosouIdx&) {
         const int v = getInt(r, kako_col::kBataiju);
         o.PutRaw(v >= 1 && v <= 997 ? wxString::Format("%3d", v) : wxString("---"));
     }},
    {"CSVDenmaKakoZougen", 1, true,
     [](CSVOutputBase& o, const IBPP::Row& r, const KakosouIdx&) {
         // A NULL change is passed as -999 so that zougenCell writes spaces rather than "±0".
         const int zougen = r->IsNull(kako_col::kZougen) ? -999 : getInt(r, kako_col::kZougen);
         o.PutQuoted(zougenCell(getInt(r, kako_col::kBataiju), zougen));
     }},
    {"CSVDenmaKakoTanshouNinkijun", 0, false,
     [](CSVOutputBase& o, const IBPP::Row& r, const KakosouIdx&) { o.PutInt(getInt(r, kako_col::kNinkijun)); }},
    {"CSVDenmaKakoKakutokuShoukin", 0, false,
     [](CSVOutputBase& o, const IBPP::Row& r, const KakosouIdx&) { o.PutInt(getInt(r, kako_col::kShoukin) / 100); }},
};

}  // namespace

DenmaCSVOutput::DenmaCSVOutput(const char* code, std::ostream* stream, bool isTokubetsu)
    : CSVOutputBase(stream), racecode(code ? code : ""), tokubetsu(isTokubetsu)
{
}

bool DenmaCSVOutput::Load()
{
    // found stays false when the race or its runners are missing. The members are assigned only at
    // the end of the lambda, so a failed or empty Load leaves the earlier data in place, and
    // loaded=false keeps Write from using it.
    bool found = false;
    const bool ran = runReportingDbError([&] {
        auto races = sqlExecute<DbId::JV>(tokubetsu ? denma_csv_sql::kTokubetsu : denma_csv_sql::kRace, racecode);
        if (races.empty()) return;
        auto runners = sqlExecute<DbId::JV>(tokubetsu ? denma_csv_sql::kTokubetsuUma : denma_csv_sql::kUma, racecode);
        if (runners.empty()) return;

        // Unregistered horses share one code: a history read by it is not theirs.
        std::vector<std::string> codes;
        std::set<std::string> seen;
        // The set lets each registered code into the list once, even when the code appears on
        // several runner rows.
        for (const IBPP::Row& r : runners) {
            std::string code = getText(r, uma_col::kUmacode);
            if (isRegisteredUmacode(code) && seen.insert(code).second) codes.push_back(std::move(code));
        }
        // Off by default, which adds runs with data_kubun 'A' and 'B' to those with '7'; when set,
        // only '7' remains.
        const bool jraOnly = getUserSettingLong("RemoveChihouKaigaiSenreki", 0) != 0;
        const wxString sql = wxString::Format(
            denma_csv_sql::kKako, jraOnly ? "" : " OR r.data_kubun='A' OR r.data_kubun='B' ");
        std::map<std::string, std::vector<IBPP::Row>> runs;
        // Rows keep the query order within each horse, so index 0 of a vector is that horse's most
        // recent earlier run.
        for (IBPP::Row& row : sqlExecuteList<DbId::JV>(sql.ToStdString(), codes, racecode))
            runs[getText(row, kako_col::kUmacode)].push_back(std::move(row));

        const IBPP::Row& race = races.front();
        RaceEvaluation eval = evaluateRace(race, runners, runs, idx_layout::kDenmaCsv);
        SlowPaceCheck slow = getSlowPaceCheck(racecode, getText(race, race_col::kJouken), getText(race, race_col::kGrade));
        // The odds go by horse number; an entry number is no horse number.
        OddsRowPtr raceOdds = tokubetsu ? nullptr : loadRaceWinPlaceOdds(racecode);

        raceRow = race;
        runnerRows = std::move(runners);
        pastRuns = std::move(runs);
        runIndices = std::move(eval.indices);
        summaries = std::move(eval.summaries);
        raceLevel = eval.measures.raceLevel;
        senkoAve = eval.measures.senkoAve;
        slowPace = slow;
        odds = std::move(raceOdds);
        found = true;
    });
    // runReportingDbError's result tells a database error apart from a race that simply was not
    // found.
    dbFailed = !ran;
    loaded = ran && found;
    return loaded;
}

void DenmaCSVOutput::Write()
{
    // Reset so that the first cell of this output gets no leading comma, whatever the last write
    // left behind.
    atRowStart = true;
    if (!loaded) return;
    WriteRaceRows();
    for (const IBPP::Row& runner : runnerRows) WriteRunnerRow(runner);
}

void DenmaCSVOutput::WriteRaceRows()
{
    const IBPP::Row& r = raceRow;
    // Write calls this only after a successful Load, so racecode is the code of an existing race
    // row; characters 8 and 9 are the place code.
    const std::string place = racecode.substr(8, 2);
    PutQuoted(u8(racecode.substr(0, 4)) + u8("年"));
    PutQuoted(wxString::Format(u8("%02d回"), getInt(r, race_col::kKai)));
    PutQuoted(wx(getJVCodePlace(place).name4));
    PutQuoted(wxString::Format(u8("%02d日"), getInt(r, race_col::kNichi)));
    PutQuoted(wxString::Format("%2dR", getInt(r, race_col::kRacenum)));
    if (setting("CSVDenmaHTime")) {
        // A tokubetsu race always has a NULL start time and gets an empty cell.
        if (r->IsNull(race_col::kHassouZikoku)) {
            PutQuoted({});
        } else {
            const IBPP::Timestamp t = ibppGet<IBPP::Timestamp>(r, race_col::kHassouZikoku);
            PutQuoted(wxString::Format("%02d:%02d", t.Hours(), t.Minutes()));
        }
    }
    PutQuoted(getWx(r, race_col::kRn10));
    PutQuoted(wx(getGradeText(getText(r, race_col::kGrade))));
    // Characters 2-3, 4-5 and 6-7 of the race code, joined by dots.
    PutQuoted(u8(racecode.substr(2, 2) + "." + racecode.substr(4, 2) + "." + racecode.substr(6, 2)));
    EndRow();

    const JVCodeTrackRecord track = getJVCodeTrack(getText(r, race_col::kTrack));
    const std::string shubetsu = getText(r, race_col::kShubetsu);
    const std::string jouken = getText(r, race_col::kJouken);
    const std::string grade = getText(r, race_col::kGrade);
    const JVCodeRaceKigouRecord kigou = getJVCodeRaceKigou(getText(r, race_col::kRaceKigou));
    PutQuoted(wx(track.name2));
    PutQuoted(wxString::Format("%d", getInt(r, race_col::kKyori)));
    PutQuoted(wx(getJVCodeShubetsu(shubetsu).name3) + wx(getJVCodeJouken(jouken, racecode.substr(0, 8)).name2) + " "
              + wx(getJVCodeJuryou(getText(r, race_col::kJuuryou)).name1) + " " + wx(kigou.name1));
    // Types "11" and "12" get no standard, so the level difference below is then "(---)".
    const int32_t standard =
        shubetsu == "11" || shubetsu == "12" ? kNoIdx : getLevelIdx(place, track, kigou, jouken, grade);
    PutRaw(formatIdxValue(raceLevel));
    PutRaw(formatIdxValue(standard));
    // The difference is shown only when both the race level and the standard exist.
    PutRaw(raceLevel == kNoIdx || standard == kNoIdx ? wxString("(---)")
                                                     : "(" + formatIdxValue(raceLevel - standard) + ")");
    if (setting("CSVDenmaAveSenkouIdx")) {
        PutRaw(formatFloatOrMarks(senkoAve));
        PutRaw(formatFloatOrMarks(
            getClassIdxForDistance(place, shubetsu, track, kigou, jouken, grade, getInt(r, race_col::kKyori))));
    }
    if (setting("CSVDenmaSlowPaceCheck")) {
        PutRaw(formatIdxValue(slowPace.siba));
        PutRaw(formatIdxValue(slowPace.dirt));
    }
    EndRow();
}

int DenmaCSVOutput::TanshouNinkijunFromOdds(int umaban) const
{
    // Counts the horses numbered 1 up to the runner count whose odds are above 9 and lower than
    // this horse's; the favourite order is one more. With own odds 35 and others 20, 50 and 0 the
    // result is 2, and equal odds share an order. Called only when odds is loaded.
    const int32_t own = odds->GetTanshouOdds(umaban);
    int ahead = 0;
    for (int h = 1; h <= static_cast<int>(runnerRows.size()); ++h) {
        const int32_t v = odds->GetTanshouOdds(h);
        if (v > 9 && v < own) ++ahead;
    }
    return 1 + ahead;
}

void DenmaCSVOutput::WriteRunnerRow(const IBPP::Row& u)
{
    const std::string umacode = getText(u, uma_col::kUmacode);
    const int umaban = getInt(u, uma_col::kUmaban);
    const std::string ijou = getText(u, uma_col::kIjou);
    const JVCodeRecord ijouRecord = getJVCodeIjou(ijou);

    if (setting("CSVDenmaWakuban")) PutInt(getInt(u, uma_col::kWakuban));
    if (setting("CSVDenmaUmaban")) PutInt(umaban);
    if (setting("CSVDenmaUmaName")) PutQuoted(padded(getWx(u, uma_col::kUmaname), 9));
    if (setting("CSVDenmaBlinker")) PutQuoted(getText(u, uma_col::kBlinker) == "1" ? "B" : " ");
    if (setting("CSVDenmaFutan")) PutRaw(formatFutanCell(getInt(u, uma_col::kFutan)));
    if (setting("CSVDenmaMinarai")) {
        const wxString minarai = wx(getJVCodeMinarai(getInt(u, uma_col::kMinarai)).name1);
        PutQuoted(minarai.empty() ? kIdeographicSpace : minarai);
    }
    if (setting("CSVDenmaJockey")) PutQuoted(getWx(u, uma_col::kJockey));
    if (setting("CSVDenmaTrainer")) PutQuoted(getWx(u, uma_col::kTrainer));
    if (setting("CSVDenmaTouzai")) PutQuoted(wx(getJVCodeTouzai(getText(u, uma_col::kTouzai)).name1));

    // The loop writes the oldest block first: with 5 blocks, k=0 takes the run at index 4 and the
    // last block takes index 0, the newest. A block lacking either its run or its index is written
    // empty, so every row keeps the same columns.
    const long blocks = getUserSettingLong("CSVDenmaKakoOutputCount", 5);
    const auto runsIt = pastRuns.find(umacode);
    const auto idxIt = runIndices.find(umacode);
    for (long k = 0; k < blocks; ++k) {
        const size_t n = static_cast<size_t>(blocks - 1 - k);
        const bool has = runsIt != pastRuns.end() && idxIt != runIndices.end() && n < runsIt->second.size()
                         && n < idxIt->second.size();
        WriteKakoBlock(has ? &runsIt->second[n] : nullptr, has ? &idxIt->second[n] : nullptr);
    }

    const auto sumIt = summaries.find(umacode);
    // A runner without a summary is written from a default-constructed UmaIdxSummary.
    const UmaIdxSummary summary = sumIt != summaries.end() ? sumIt->second : UmaIdxSummary{};
    if (setting("CSVDenmaAdjSpeedIdx")) PutRaw(formatIdxValue(summary.lastAdjSpeedIdx));
    if (setting("CSVDenmaABCDRank"))
        PutQuoted(rankLetter(summary.abcdRank, "ABCD", 4) + rankLetter(selectRecentBestRank(summary), "XYZ", 3));
    if (setting("CSVDenmaAverageSpeedIdx")) PutRaw(formatIdxValue(selectAverageIdx(summary)));
    if (setting("CSVDenmaAverageRank")) PutQuoted(rankLetter(selectAverageRank(summary), "ABCD", 4));
    if (setting("CSVDenmaTankaiSihyou")) PutRaw(formatFloatOrMarks(summary.tenkaiSihyou));
    if (setting("CSVDenmaTanshouNinkijun")) {
        // The recorded favourite order wins. Without one, the order is worked out from the loaded
        // odds when this horse's odds exceed 9; otherwise the cell is empty.
        const int ninki = getInt(u, uma_col::kNinkijun);
        if (ninki >= 1) PutInt(ninki);
        else if (odds && odds->GetTanshouOdds(umaban) > 9) PutInt(TanshouNinkijunFromOdds(umaban));
        else PutRaw({});
    }
    if (setting("CSVDenmaTanshouOdds")) {
        // Scratched horses show the cancel text. Otherwise recorded odds below 10 fall back to the
        // loaded odds, and a value of 10 or more prints as tenths, so 35 gives "3.5".
        if (isTorikesiJogai(ijou)) {
            PutRaw(u8("取消"));
        } else {
            int v = getInt(u, uma_col::kTanshouOdds);
            if (v < 10 && odds) v = odds->GetTanshouOdds(umaban);
            PutRaw(v >= 10 ? wxString::Format("%1.1f", v / 10.0) : wxString());
        }
    }
    if (setting("CSVDenmaChakujun")) {
        const int kakutei = getInt(u, uma_col::kKakutei);
        // When the ijou code allows no finishing place, its name is written in place of the place.
        if (!hasChakujun(ijou)) PutRaw(wx(ijouRecord.name2));
        else if (kakutei > 0) PutInt(kakutei);
        else PutRaw({});
    }
    const int bataiju = getInt(u, uma_col::kBataiju);
    if (setting("CSVDenmaBataiju"))
        PutRaw(bataiju >= 1 && bataiju <= 997 ? wxString::Format("%3d", bataiju) : wxString());
    if (setting("CSVDenmaZougan")) PutQuoted(zougenCell(bataiju, getInt(u, uma_col::kZougen)));
    if (setting("CSVDenmaSex")) PutQuoted(wx(getJVCodeHorseSex(getText(u, uma_col::kSex)).name2));
    if (setting("CSVDenmaBarei")) {
        const int barei = getInt(u, uma_col::kBarei);
        PutQuoted(barei >= 1 && barei <= 9 ? wx(toZenkakuNumber(barei)) : wxString::Format("%d", barei));
    }
    if (setting("CSVDenmaKeiro")) PutQuoted(wx(getJVCodeKeiro(getText(u, uma_col::kKeiro)).name1));
    if (setting("CSVDenmaOwner")) PutQuoted(getWx(u, uma_col::kOwner));
    if (setting("CSVDenmaBreeder")) PutQuoted(getWx(u, uma_col::kBreeder));
    if (setting("CSVDenmaSanchi")) PutQuoted(getWx(u, uma_col::kSanchi));
    // Both prize columns are multiplied by 100 here, while a past run's prize is divided by 100.
    if (setting("CSVDenmaShuutokuShoukin")) PutInt(100LL * getInt(u, uma_col::kShuutokushoukin));
    if (setting("CSVDenmaTotalShoukin")) PutInt(100LL * getInt(u, uma_col::kHonshoukin));
    if (setting("CSVDenmaFName")) PutQuoted(getWx(u, uma_col::kFName));
    if (setting("CSVDenmaMName")) PutQuoted(getWx(u, uma_col::kMName));
    if (setting("CSVDenmaMFName")) PutQuoted(getWx(u, uma_col::kMFName));
    if (setting("CSVDenmaMMName")) PutQuoted(getWx(u, uma_col::kMMName));
    EndRow();
}

void DenmaCSVOutput::WriteKakoBlock(const IBPP::Row* run, const KakosouIdx* idx)
{
    for (const KakoField& f : kKakoFields) {
        // A switched-off field writes nothing whether or not the run exists, so the column count
        // depends only on the settings. The caller passes run and idx together, both set or both
        // null.
        if (!setting(f.key, f.defaultValue)) continue;
        if (!run) {
            if (f.quoted) PutQuoted({});
            else PutRaw({});
            continue;
        }
        f.put(*this, *run, *idx);
    }
}
