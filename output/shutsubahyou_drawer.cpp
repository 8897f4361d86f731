/*
 * Draws a printed race card page by page onto a wxGraphicsContext: a heading, a column title row,
 * one row per runner with five past-run cells and an index summary, and a closing block with level
 * and pace figures. Load reads everything once through readPrintRows, plus the user's marks and
 * the speed index of each past run's opponent, and stores them in members that the drawing methods
 * only read. DrawPage refuses to draw until Load has succeeded. Each database step goes through
 * RunDb, and the first failure there blocks every later one. A tokubetsu card paginates its
 * runners: 18 rows on the first page and 20 on each page after it.
 */
#include "shutsubahyou_drawer.h"

#include "db_error_report.h"
#include "dbaccess.h"
#include "format.h"
#include "idx_rows.h"
#include "jvcode.h"
#include "odds_text.h"
#include "page_text.h"
#include "race_helpers.h"
#include "setting_colours.h"
#include "sql_list.h"
#include "text_convert.h"
#include "ui_style.h"
#include "user_setting.h"
#include "version.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

namespace rc = print_runner_col;
namespace rac = print_race_col;
namespace pc = print_past_col;

// The runs of every past race of the card at once; the opponents are picked from them.
const char* const kOpponentSql =
    "SELECT r.racecode,r.kaisaibi,r.kai,r.nichi,umacode,rn_3,jouken,shubetsu,grade,track,kyori,touroku_tousuu,"
    "siba_joutai,dirt_joutai,wakuban,umaban,kakutei,nyuusen,souha_time,last_3f,ijou,blinker,jockey_code,jockey_name,"
    "tsuukajun,futan,keiryou_funou,bataiju,zougen,tanshou_odds,tanshou_ninkijun,timesa,ru.record_kubun FROM raceuma "
    "ru INNER JOIN race r ON r.racecode=ru.racecode WHERE ru.racecode IN(?...)";
// Column 1 is the horse code and column 2 the mark text; Load reads the columns by these 1-based
// positions.
const char* const kMarksSql =
    "SELECT s.umacode,( SELECT sirusi FROM yosou_sirusi_master sm WHERE sm.id=s.id ) AS sirusi FROM yosou_sirusi s "
    "WHERE s.racecode=?";
// GetPageCount counts these rows to size a tokubetsu card before Load has run.
const char* const kNominationsSql = "SELECT umacode FROM tokubetsuuma WHERE racecode=?";

// Every text on the page is drawn in this one face; only its size, colour and weight change.
const wxString kGothic = u8("ＭＳ ゴシック");

int getInt(const IBPP::Row& row, int col) { return ibppGet<int>(row, col); }
std::string getText(const IBPP::Row& row, int col) { return ibppGet<std::string>(row, col); }
wxString getWx(const IBPP::Row& row, int col) { return ibppGetWxString(row, col); }
wxString wx(const std::wstring& s) { return wxString(s); }
// Only a stored value of exactly 1 turns a setting on, so 2 or -1 count as off.
bool on(const char* key, long def) { return getUserSettingLong(key, def) == 1; }

// Point size to page units (the page is in screen pixels).
double px(double points, double s) { return points * 96.0 * s / 72.0; }

// Holds the canvas and the scale so that each set() converts points to page units in the same way.
struct Fonts {
    PageCanvas& gc;
    double s;
    void set(double points, const wxColour& c = *wxBLACK, int flags = wxFONTFLAG_DEFAULT) const
    {
        gc.SetFont(kGothic, px(points, s), c, flags);
    }
};

// Point sizes for the heading text, the horse name, the summary figures and the small row text,
// each converted through px.
constexpr double kBase = 10, kLarge = 12, kSmall = 8, kRow = 7;

PageTextSize ext(PageCanvas& gc, const wxString& t) { return gc.Extent(t); }
wxString fitText(const wxString& t, PageCanvas& gc, double width) { return gc.Fit(t, width); }

void text(PageCanvas& gc, const wxString& t, double x, double y) { gc->DrawText(t, x, y); }
// Right-aligned so that it ends at `right`.
void textRight(PageCanvas& gc, const wxString& t, double right, double y)
{
    // The text is measured in the current font, so set the font before calling this.
    gc->DrawText(t, right - ext(gc, t).x, y);
}
void textCentre(PageCanvas& gc, const wxString& t, double left, double width, double y)
{
    gc->DrawText(t, left + (width - ext(gc, t).x) / 2, y);
}
// The pen width is truncated to an int, so the callers' widths of 1 and 2 give thin and thick
// rules.
void rule(PageCanvas& gc, double x1, double y1, double x2, double y2, double width = 1)
{
    gc->SetPen(wxPen(*wxBLACK, static_cast<int>(width)));
    gc->StrokeLine(x1, y1, x2, y2);
}

// Positive when newer is later; the day serials make it a plain count of days across months and
// years.
int daysBetween(const IBPP::Date& older, const IBPP::Date& newer) { return newer.GetDate() - older.GetDate(); }

IBPP::Date raceDate(const IBPP::Row& race) { return ibppGet<IBPP::Date>(race, rac::kKaisaibi); }

}  // namespace

// Column plan of the table (widths at 96 dpi times s).
struct CardColumns {
    // Left edges of the table columns in page units. With s = 1 and no mark column, horse() is 20,
    // jockey() 170, run(4) 216, run(0) 740 and summary() 871; with the mark column each edge from
    // horse() on moves right by 16.
    double s;
    bool mark;
    double number() const { return 4; }
    double markLeft() const { return 4 + 16 * s; }
    double horse() const { return markLeft() + (mark ? 16 * s : 0); }
    double jockey() const { return horse() + 150 * s; }
    double run(int k) const { return jockey() + 46 * s + (4 - k) * 131 * s; }  // k = 4 leftmost
    double summary() const { return jockey() + 46 * s + 5 * 131 * s; }
    // The summary column gives up 16*s of its 58*s when the mark column is shown, so at s = 1 it
    // is 42 wide instead of 58.
    double summaryWidth() const
    {
        const int w = static_cast<int>(58 * s);
        return mark ? static_cast<int>(w - 16 * s) : w;
    }
};

ShutsubahyouDrawer::ShutsubahyouDrawer(const std::string& code, bool isTokubetsu)
    : racecode(code), tokubetsu(isTokubetsu)
{
}

double ShutsubahyouDrawer::Scale() const { return getDpiScale(); }

// dbFailed is sticky: once a body fails, every later call returns false without running its body.
bool ShutsubahyouDrawer::RunDb(const std::function<void()>& body) const
{
    if (dbFailed) return false;
    if (!runReportingDbError(body)) dbFailed = true;
    return !dbFailed;
}

// A loaded card is never read again. found is set only at the end of the body, so a missing race
// or an error part-way leaves loaded false.
bool ShutsubahyouDrawer::Load()
{
    if (loaded) return true;
    bool found = false;
    RunDb([&] {
        PrintRows read;
        // A race without print rows ends the body early; Load then returns false without marking a
        // database failure.
        if (!readPrintRows(read, racecode, tokubetsu, true)) return;
        // A tokubetsu card reads no odds, so odds stays empty and the odds column and status text
        // are not drawn.
        OddsRowPtr raceOdds = tokubetsu ? OddsRowPtr() : loadRaceWinPlaceOdds(racecode);
        // The marks and the opponents' runs the rows show, read here once rather than per cell.
        std::map<std::string, wxString> readMarks;
        // Keyed by horse code; DrawRunnerRow looks marks up with the runner's umacode.
        for (const IBPP::Row& m : sqlExecute<DbId::User>(kMarksSql, racecode)) readMarks[getText(m, 1)] = getWx(m, 2);
        std::set<std::string> wanted;
        std::vector<std::string> pastRaces;
        for (const auto& [code, runs] : read.pastRuns)
            for (size_t k = 0; k < runs.size() && k < 5; ++k) {
                const std::string aite = getText(runs[k], pc::kAite1Code);
                if (aite.empty()) continue;
                const std::string race = getText(runs[k], pc::kRacecode);
                // The key is the past race code followed by the opponent's code, the same key
                // DrawRunCell builds to find the value.
                wanted.insert(race + aite);
                pastRaces.push_back(race);
            }
        // Sorting and then removing duplicates puts each past race into the IN list once, even
        // when several runners met in it.
        std::sort(pastRaces.begin(), pastRaces.end());
        pastRaces.erase(std::unique(pastRaces.begin(), pastRaces.end()), pastRaces.end());
        std::map<std::string, wxString> readOpponents;
        for (const IBPP::Row& o : sqlExecuteList<DbId::JV>(kOpponentSql, pastRaces)) {
            const std::string race = getText(o, pc::kRacecode);
            const std::string key = race + getText(o, pc::kUmacode);
            // The query returns every runner of those races, so only the wanted opponents are
            // scored.
            if (!wanted.count(key)) continue;
            SpeedIdxResult r;
            calcSpeedIdx(r, race, getJVCodeTrack(getText(o, pc::kTrack)), getInt(o, pc::kKyori), o,
                         idx_layout::kNavigraph.speed);
            readOpponents[key] = formatIdxValue(selectSpeedIdx(r));
        }
        // The members are replaced only after every read has finished, so an error part-way
        // through keeps the previous state.
        marks = std::move(readMarks);
        opponents = std::move(readOpponents);
        slowPace = getSlowPaceCheck(racecode, getText(read.race, rac::kJouken), getText(read.race, rac::kGrade));
        rows = std::move(read);
        odds = std::move(raceOdds);
        found = true;
    });
    loaded = found && !dbFailed;
    return loaded;
}

wxSize ShutsubahyouDrawer::GetPageSize() const
{
    const double dpi = 96.0 * Scale();
    // 930 by 1311.3 units at 96 dpi, multiplied by the DPI scale; at scale 1.5 that gives 1395 by
    // 1966.
    return {static_cast<int>(930 * dpi / 96), static_cast<int>(1311.3 * dpi / 96)};
}

int ShutsubahyouDrawer::GetPageCount() const
{
    // Every card that is not tokubetsu fits on one page.
    if (!tokubetsu) return 1;
    if (pageCount > 0) return pageCount;
    long n = 0;
    // Once loaded, the runner rows count; before that the nominations are counted straight from
    // the database.
    if (loaded) {
        n = static_cast<long>(rows.runners.size());
    } else if (!RunDb([&] {
                   // The nominations Load prints: the ruled-out among them leave when hidden.
                   const auto nominations = sqlExecute<DbId::JV>(kNominationsSql, racecode);
                   n = static_cast<long>(nominations.size());
                   // Nominations the user has ruled out are subtracted only when the print setting
                   // hides them.
                   if (!printHidesKesiUma(true)) return;
                   std::set<std::string> kesi;
                   for (const IBPP::Row& r : sqlExecute<DbId::User>(print_sql::kKesiUma, racecode))
                       kesi.insert(getText(r, 1));
                   for (const IBPP::Row& r : nominations)
                       if (kesi.count(getText(r, 1))) --n;
               })) {
        // After a database failure the count is 1 and is not cached.
        return 1;
    }
    // The first page holds 18 runners and each later page 20: 30 runners give (30-18)/20+2 = 2
    // pages, rows 0-17 and then 18-29.
    pageCount = n <= 18 ? 1 : static_cast<int>((n - 18) / 20 + 2);
    return pageCount;
}

bool ShutsubahyouDrawer::DrawPage(wxGraphicsContext* context, int page)
{
    // Load must have succeeded first; a failure recorded by RunDb stops drawing too.
    if (!loaded || !context || dbFailed) return false;
    return RunDb([&] {
        PageCanvas gc(context);
        const int count = GetPageCount();
        gc->SetPen(*wxBLACK_PEN);
        Fonts{gc, Scale()}.set(kBase);
        double w = 0, h = 0, th = 0, y = 0;
        size_t first = 0, last = 0;
        // Page 1 carries the full heading and the title row; later pages have a one-line race
        // caption and take 20 rows each.
        if (page == 1) {
            std::tie(w, h) = DrawHeading(gc);
            y = h + 5;
            th = DrawTitleRow(gc, y).second;
            y += th;
            first = 0;
            last = 18;
        } else {
            std::tie(w, h) = DrawRaceLine(gc, page);
            y = h + 5;
            // Page 2 starts at row 18 and page 3 at row 38, continuing on from page 1's 18 rows.
            first = static_cast<size_t>(20 * page - 22);
            last = first + 20;
        }
        // Clamps the last page to the rows that exist.
        last = std::min(last, rows.runners.size());
        // The right border follows whichever is wider, the heading or the widest runner row.
        double right = std::max(w, 0.0);
        const double rowsTop = y;
        double rowH = 0;
        for (size_t i = first; i < last; ++i) {
            const auto [rw, rh] = DrawRunnerRow(gc, i, y);
            y += rh;
            rowH = rh;
            right = std::max(right, rw);
        }
        // Only the last page gets the level and pace block; each earlier page ends with a note of
        // the next page.
        if (page == count) DrawClosingBlock(gc, y, right);
        else DrawContinuation(gc, y, page);

        const double R = right + 4;
        const double topY = page == 1 ? 5 : h + 5;
        if (page == 1) rule(gc, 4, 5, R, 5);
        rule(gc, 4, h + 5, R, h + 5);
        if (page == 1) rule(gc, 4, h + 5 + th, R, h + 5 + th);
        // bottom starts at the lower edge of the header, so a page with no rows still gets closed
        // side borders.
        double ry = rowsTop, bottom = page == 1 ? h + 5 + th : h + 5;
        for (size_t i = first; i < last; ++i) {
            // The rules step by the last row's height; DrawRunnerRow gives every row the same
            // height R, so the rules line up with the rows.
            ry += rowH;
            // A thick rule marks where the next runner's frame number differs, which groups the
            // rows by frame.
            const bool frameChange = i + 1 < rows.runners.size()
                                     && getInt(rows.runners[i + 1], rc::kWakuban) != getInt(rows.runners[i], rc::kWakuban);
            rule(gc, 4, ry, R, ry, frameChange ? 2 : 1);
            bottom = ry;
        }
        rule(gc, 4, topY, 4, bottom);
        rule(gc, R, topY, R, bottom);
        gc->Flush();
    });
}

std::pair<double, double> ShutsubahyouDrawer::DrawHeading(PageCanvas& gc)
{
    const double s = Scale();
    const Fonts f{gc, s};
    const IBPP::Row& r = rows.race;
    // The heading band is 56*s high; upper() places text just above its middle line and lower()
    // just below it.
    const int H = static_cast<int>(56 * s);
    const int g = static_cast<int>(3 * s);
    const double mid = 5 + H / 2;
    auto upper = [&](const wxString& t, double x) { text(gc, t, x, mid - ext(gc, t).y - g); };
    auto lower = [&](const wxString& t, double x) { text(gc, t, x, mid + g); };
    auto vrule = [&](double x) { rule(gc, x, 5, x, 5 + H); };

    f.set(kBase);
    // The racecode gives the year (characters 0-3), month (4-5), day (6-7), place (8-9) and race
    // number (10-11).
    upper(u8(racecode.substr(0, 4)) + u8("年"), 4 + g);
    const wxString md = wxString::Format(u8("%d月%d日"), std::atoi(racecode.substr(4, 2).c_str()),
                                         std::atoi(racecode.substr(6, 2).c_str()));
    // The date is right-aligned inside the first 60*s of the band.
    lower(md, static_cast<int>(60 * s) - ext(gc, md).x - g);
    double x = static_cast<int>(60 * s) + 4;
    vrule(x);

    upper(wxString::Format(u8("%d回%s%d日"), getInt(r, rac::kKai), wx(getJVCodePlace(racecode.substr(8, 2)).name4),
                           getInt(r, rac::kNichi)),
          x + g);
    // When the start time is null it prints as 0:00.
    if (!tokubetsu) {
        int hh = 0, mm = 0;
        if (!r->IsNull(rac::kHassou)) {
            const IBPP::Timestamp t = ibppGet<IBPP::Timestamp>(r, rac::kHassou);
            hh = t.Hours();
            mm = t.Minutes();
        }
        lower(wxString::Format(u8("発走 %d:%02d"), hh, mm), x + g);
    } else {
        f.set(kBase, *wxBLACK, wxFONTFLAG_BOLD);
        textCentre(gc, u8("特別登録馬"), x, 120 * s, mid + g);
        f.set(kBase);
    }
    x += 120 * s;
    vrule(x);

    f.set(32, *wxBLACK, wxFONTFLAG_BOLD);
    const wxString num = wxString::Format("%d", std::atoi(racecode.substr(10, 2).c_str()));
    const PageTextSize ne = ext(gc, num);
    text(gc, num, x + (50 * s - ne.x) / 2, 5 + (H - ne.y) / 2);
    x += 50 * s;
    vrule(x);

    f.set(kLarge, *wxBLACK, wxFONTFLAG_BOLD);
    wxString name;
    // The count prefix appears only when kaizi is positive.
    if (getInt(r, rac::kKaizi) > 0) name = wxString::Format(u8("第%d回 "), getInt(r, rac::kKaizi));
    name += getWx(r, rac::kHondai);
    const wxString gradeName = wx(getJVCodeGrade(getText(r, rac::kGrade)).name1);
    if (!gradeName.empty()) name += "(" + gradeName + ")";
    upper(name, x + g);
    f.set(kBase);
    const std::string date8 = racecode.substr(0, 8);
    lower(wx(getJVCodeShubetsu(getText(r, rac::kShubetsu)).name2)
              + wx(getJVCodeJouken(getText(r, rac::kJouken), date8).name2) + u8("　")
              + wx(getJVCodeRaceKigou(getText(r, rac::kRaceKigou)).name1) + u8("　")
              + wx(getJVCodeJuryou(getText(r, rac::kJuuryou)).name1),
          x + g);
    // A tokubetsu heading has no prize box, so its name box is wider.
    x += (tokubetsu ? 520 : 450) * s;
    vrule(x);

    if (!tokubetsu) {
        f.set(kRow);
        const double ch = ext(gc, u8("賞")).y;
        text(gc, u8("賞"), x + g, 5 + ch);
        text(gc, u8("金"), x + g, 5 + H - 2 * ch);
        // Prizes come as five fields of 8 characters each; the bc field replaces the main one when
        // it holds data.
        std::string prizes = getText(r, rac::kHonshoukin);
        const std::string bc = getText(r, rac::kBcHonshoukin);
        if (!bc.empty() && bc != std::string(40, '0')) prizes = bc;
        const double right = x + g + static_cast<int>(70 * s);
        double py = 5 + g;
        for (int i = 1; i <= 5; ++i) {
            const std::string piece = prizes.size() >= static_cast<size_t>(i * 8) ? prizes.substr((i - 1) * 8, 8) : "";
            // Each field is divided by 100 for the printed unit: "00150000" prints as 1500, padded
            // to six places.
            const wxString t = u8(getCircledNumber(i)) + wxString::Format(u8("%6d万円"), std::atoi(piece.c_str()) / 100);
            textRight(gc, t, right, py);
            py += ext(gc, t).y + 1;
        }
        x = right;
        vrule(x);
    }

    f.set(kBase);
    const JVCodeTrackRecord track = getJVCodeTrack(getText(r, rac::kTrack));
    wxString course = wx(track.name2);
    const std::string karisaku = getText(r, rac::kKarisaku);
    // The course variant is added only for track category 1 and when the field is not blank.
    if (track.track_category == 1 && karisaku != "  " && !karisaku.empty())
        course += " (" + u8(karisaku) + u8("コース)");
    upper(course, x + g);
    // The lower line gives the distance, which speed-index mode the settings choose and the
    // change-rate setting (default 2).
    const wxString lowerText = wxString::Format(
        u8("%dm %s (%d)"), getInt(r, rac::kKyori),
        getUserSettingLong("UseAdjSpeedIdx", 0) != 0 ? u8("斤量調整指数") : u8("通常指数"),
        static_cast<int>(getUserSettingLong("SpeedIdxChangeRatePerKGram", 2)));
    lower(lowerText, x + g);
    // Returns the right edge of the heading text and the band height, which DrawPage uses for its
    // rules.
    return {x + g + ext(gc, lowerText).x, H};
}

std::pair<double, double> ShutsubahyouDrawer::DrawTitleRow(PageCanvas& gc, double y)
{
    const double s = Scale();
    const Fonts f{gc, s};
    // The same column plan as DrawRunnerRow, so the titles sit over their columns.
    const CardColumns c{s, on("PrintingShowSirusi", 0)};
    const double TH = static_cast<int>(62 * s);
    f.set(kRow);
    // A positive width centres each line in the column; width 0 left-aligns at left.
    auto stack = [&](std::initializer_list<wxString> lines, double left, double width, double y0, double gap) {
        double ly = y0;
        for (const wxString& t : lines) {
            if (width > 0) textCentre(gc, t, left, width, ly);
            else text(gc, t, left, ly);
            ly += ext(gc, t).y + gap;
        }
    };
    stack({u8("馬"), u8("番")}, c.number(), 16 * s, y + 2, 1);
    // Frame-number titles take the lower half of the number column, matching the two cells of each
    // runner row.
    stack({u8("枠"), u8("番")}, c.number(), 16 * s, y + 2 + TH / 2, 1);
    rule(gc, c.markLeft(), y, c.markLeft(), y + TH);
    if (c.mark) {
        const PageTextSize e = ext(gc, u8("印"));
        text(gc, u8("印"), c.markLeft() + (16 * s - e.x) / 2, y + (TH - e.y) / 2);
        rule(gc, c.horse(), y, c.horse(), y + TH);
    }
    double ly = y + 2;
    const wxString horseLines[] = {u8("父馬名　　性齢"), u8("馬名"), u8("母馬名(母父馬名)"), u8("毛色　馬記号　生産者")};
    for (int i = 0; i < 4; ++i) {
        // The second line is set in the bold horse-name size and the font is reset right after it.
        if (i == 1) f.set(kLarge, *wxBLACK, wxFONTFLAG_BOLD);
        text(gc, horseLines[i], c.horse() + 2, ly);
        ly += ext(gc, horseLines[i]).y + 1;
        if (i == 1) f.set(kRow);
    }
    // The odds status text in brackets shows only when odds were loaded.
    text(gc,
         tokubetsu ? u8("着度数 　　　　　収得賞金")
                   : wxString::Format(u8("着度数 単ｵｯｽﾞ%s 収得賞金"),
                                      odds ? "(" + odds->GetOddsStatusText() + ")" : wxString()),
         c.horse() + 2, ly);
    rule(gc, c.jockey(), y, c.jockey(), y + TH);
    stack({tokubetsu ? u8("前走騎手") : u8("騎手名"), tokubetsu ? u8("斤量") : u8("斤量 BL"), u8("調教師名"), u8("所属"),
           u8("馬主名"), u8("間隔")},
          c.jockey(), 46 * s, y + 2, 1);
    const wxString labels[5] = {u8("５前走"), u8("4前走"), u8("3前走"), u8("2前走"), u8("前走")};
    // k runs from 4 down to 0 so that labels[0], the oldest run, lands in the leftmost cell,
    // run(4).
    for (int k = 4; k >= 0; --k) {
        const double left = c.run(k);
        const wxString& label = labels[4 - k];
        const double lh = ext(gc, label).y;
        text(gc, label, left + 2, y + TH - lh - 2);
        rule(gc, left, y + TH - lh - 4, left + 131 * s, y + TH - lh - 4);
        rule(gc, left + 131 * s, y, left + 131 * s, y + TH);
    }
    // A legend of the six lines of each run cell, spread over the title space of the three newest
    // run columns.
    stack({u8("1行目=年月日,開催日,"), u8("　レース名,クラス,着順"), u8("2行目=距離,馬場状態,ｽﾋﾟｰﾄﾞ"), u8("　指数,先行指数,通過順位")},
          c.run(0) + 2, 0, y + 2, 1);
    stack({u8("3行目=ﾀｲﾑ,XYZ,上がり指数,"), u8("　ペース指数"), u8("4行目=ブリンカ,後3ハロン,"), u8("　1(2)着馬スピード指数"),
           u8("　馬場指数,スローペース")},
          c.run(1) + 2, 0, y + 1, 0);
    stack({u8("5行目=騎手,減量,斤量,"), u8("　1(2)着馬名"), u8("6行目=頭数,人気,馬番,"), u8("　馬体重,増減,着差")}, c.run(2) + 2,
          0, y + 2, 1);
    // Two half-width headers in the upper half and one label in the lower half, matching the split
    // drawn in each runner's summary cell.
    const double sl = c.summary(), sw = c.summaryWidth(), half = sw / 2;
    const double l2 = y + 2 + ext(gc, u8("調整")).y + 2;
    textCentre(gc, u8("調整"), sl, half, y + 2);
    textCentre(gc, "RANK", sl, half, l2);
    textCentre(gc, u8("平均"), sl + half, half, y + 2);
    textCentre(gc, "RANK", sl + half, half, l2);
    const PageTextSize te = ext(gc, u8("展開指標"));
    text(gc, u8("展開指標"), sl + (sw - te.x) / 2, y + TH / 2 + (TH / 2 - te.y) / 2);
    rule(gc, sl + half, y, sl + half, y + TH / 2);
    rule(gc, sl, y + TH / 2, sl + sw, y + TH / 2);
    return {sl * s, TH};
}

// 1 to 9 print as full-width digits, 10 and up as plain digits, and 0 or negative values as
// dashes.
wxString ShutsubahyouDrawer::chakujunText(int kakutei)
{
    if (kakutei >= 1 && kakutei <= 9) return wx(toZenkakuNumber(kakutei));
    if (kakutei >= 10) return wxString::Format("%d", kakutei);
    return "--";
}

// Reads up to four 2-digit positions. Leading zeros are skipped and later zeros print as a dash:
// "03050000" gives ③⑤－－. An empty string gives a full-width space.
wxString ShutsubahyouDrawer::tsuukajunText(const std::string& t)
{
    wxString out;
    bool shown = false;
    for (size_t i = 0; i < 4; ++i) {
        const int pos = t.size() >= i * 2 + 2 ? std::atoi(t.substr(i * 2, 2).c_str()) : 0;
        if (pos > 0) {
            out += u8(getCircledNumber(pos));
            shown = true;
        } else if (shown) {
            out += u8("－");
        }
    }
    return out.empty() ? u8("　") : out;
}

wxString ShutsubahyouDrawer::zougenText(int bataiju, int zougen, bool zougenNull)
{
    // Out-of-range weights, a null change and the ±999 sentinels print as empty brackets.
    if (bataiju < 1 || bataiju > 997 || zougenNull || zougen == -999 || zougen == 999) return "(   )";
    if (zougen == 0) return u8("(±0)");
    // The sign is always shown and padded to three: a change of 4 prints as "( +4)".
    return wxString::Format("(%+3d)", zougen);
}

wxString ShutsubahyouDrawer::levelText(int level, int standard)
{
    // Level 52 against standard 48 prints " 52 /  48 (  4)"; a missing side prints dashes and no
    // difference.
    if (level != kNoIdx && standard != kNoIdx)
        return wxString::Format("%3d / %3d (%3d)", level, standard, level - standard);
    if (level != kNoIdx) return wxString::Format("%3d / --- (---)", level);
    if (standard != kNoIdx) return wxString::Format("--- / %3d (---)", standard);
    return "--- / --- (---)";
}

wxString ShutsubahyouDrawer::slowPaceText(int siba, int dirt)
{
    return siba != kNoIdx && dirt != kNoIdx ? wxString::Format("%3d / %3d", siba, dirt) : wxString("--- / ---");
}

// -9999 marks a missing figure; the difference needs both figures.
wxString ShutsubahyouDrawer::senkoText(float average, float classIdx)
{
    if (average != -9999.0f && classIdx != -9999.0f)
        return wxString::Format("%2.02f (%2.02f) = %2.02f", average, classIdx, average - classIdx);
    if (average != -9999.0f) return wxString::Format("%2.02f (--.--) = --.--", average);
    if (classIdx != -9999.0f) return wxString::Format("--.-- (%2.02f) = --.--", classIdx);
    return "--.-- (--.--) = --.--";
}

// A stored age of 0 is worked out from the first four characters of the horse code and the race's
// year: "2020…" in a 2024 race gives 4.
int ShutsubahyouDrawer::printedAge(int barei, const std::string& umacode, const std::string& code)
{
    if (barei != 0) return barei;
    const int born = umacode.size() >= 4 ? std::atoi(umacode.substr(0, 4).c_str()) : 0;
    // The race's year, not today's: a past race prints the age the horse had then.
    return born > 0 ? std::atoi(code.substr(0, 4).c_str()) - born : 0;
}

std::pair<double, double> ShutsubahyouDrawer::DrawRunnerRow(PageCanvas& gc, size_t index, double y)
{
    const double s = Scale();
    const Fonts f{gc, s};
    const CardColumns c{s, on("PrintingShowSirusi", 0)};
    const bool colour = on("PrintingUseColour", 1);
    const IBPP::Row& u = rows.runners[index];
    const std::string umacode = getText(u, rc::kUmacode);
    // Each runner row is 63*s high; the number column splits it into three cells of T, of which
    // the top two are used.
    const double R = static_cast<int>(63 * s);
    const double T = R / 3;
    f.set(kRow);

    // Number column.
    const int umaban = getInt(u, rc::kUmaban);
    const int wakuban = getInt(u, rc::kWakuban);
    // Draws over a white background brush so that the number stays readable on the frame colour.
    const auto whiteBox = [&](const wxString& t, double top) {
        const PageTextSize e = ext(gc, t);
        gc->DrawText(t, c.number() + (16 * s - e.x) / 2, top + (T - e.y) / 2, gc->CreateBrush(*wxWHITE_BRUSH));
    };
    // A runner whose umaban is not positive gets dashes in both cells and no frame colour.
    if (umaban > 0) {
        if (colour) {
            gc->SetPen(*wxTRANSPARENT_PEN);
            gc->SetBrush(wxBrush(getWakuColour(static_cast<uint32_t>(wakuban))));
            gc->DrawRectangle(4, y, 16 * s, R);
        }
        whiteBox(wxString::Format("%2d", umaban), y);
        whiteBox(wakuban > 0 ? u8(getCircledNumber(wakuban)) : u8("－"), y + T);
    } else {
        whiteBox(u8("－"), y);
        whiteBox(u8("－"), y + T);
    }
    rule(gc, 16 * s + 4, y, 16 * s + 4, y + R);

    if (c.mark) {
        const auto mark = marks.find(umacode);
        if (mark != marks.end()) {
            const wxString& m = mark->second;
            if (!m.empty()) {
                // Only the mark's first character is printed.
                const PageTextSize e = ext(gc, m.Left(1));
                text(gc, m.Left(1), c.markLeft() + (16 * s - e.x) / 2, y + (R - e.y) / 2);
            }
        }
        rule(gc, c.horse(), y, c.horse(), y + R);
    }

    // Horse column.
    const double hl = c.horse() + 2, hr = c.horse() + 150 * s - 2;
    double ly = y + 2;
    const wxString sex = wx(getJVCodeHorseSex(getText(u, rc::kSex)).name2);
    const int age = printedAge(getInt(u, rc::kBarei), umacode, racecode);
    const wxString sexAge = age > 0 ? wxString::Format("%s%d", sex, age) : sex;
    const double sexW = ext(gc, sexAge).x;
    textRight(gc, sexAge, hr, ly);
    // The sire's name is fitted into what is left of the column after the sex-and-age text.
    text(gc, fitText(getWx(u, rc::kFName), gc, 150 * s - sexW - 8), hl, ly);
    ly += ext(gc, sexAge).y + 1;
    f.set(kLarge, *wxBLACK, wxFONTFLAG_BOLD);
    const wxString name = fitText(getWx(u, rc::kUmaname), gc, 150 * s - 4);
    text(gc, name, hl, ly);
    ly += ext(gc, u8("馬")).y + 1;
    f.set(kRow);
    const wxString dam = fitText(getWx(u, rc::kMName), gc, 150 * s - 4);
    text(gc, dam, hl, ly);
    const double damEnd = hl + ext(gc, dam).x + 2;
    // The dam sire's name is fitted between the end of the dam's name and the right edge, leaving
    // room for the brackets.
    const wxString damSire = "(" + fitText(getWx(u, rc::kMFName), gc, hr - damEnd - ext(gc, "()").x) + ")";
    text(gc, damSire, damEnd, ly);
    ly += ext(gc, u8("馬")).y + 1;
    const wxString coat = wx(getJVCodeKeiro(getText(u, rc::kKeiro)).name1) + " "
                          + wx(getJVCodeUmaKigou(getText(u, rc::kUmaKigou)).name1);
    text(gc, coat, hl, ly);
    textRight(gc, fitText(getWx(u, rc::kBreederName), gc, 150 * s - ext(gc, coat).x - 2 - 15), hr, ly);
    ly += ext(gc, u8("馬")).y + 1;
    // Six 3-digit counts: the first three print as they are and the last three are summed into the
    // fourth figure, so "001002000001003000" gives " 1- 2- 0- 4".
    const std::string counts = getText(u, rc::kChakuKaisuu);
    auto count = [&](int i) {
        return counts.size() >= static_cast<size_t>(i * 3 + 3) ? std::atoi(counts.substr(i * 3, 3).c_str()) : 0;
    };
    const wxString record = wxString::Format("%2d-%2d-%2d-%2d", count(0), count(1), count(2), count(3) + count(4) + count(5));
    text(gc, record, hl, ly);
    if (odds) {
        // Odds are looked up by horse number and coloured only when colour printing is on.
        const int32_t v = odds->GetTanshouOdds(umaban);
        f.set(kRow, colour ? oddsColour(v) : *wxBLACK);
        textRight(gc, oddsText(v, "---"), hl + ext(gc, record).x + 10 + 40, ly);
        f.set(kRow);
    }
    textRight(gc, wxString::Format("%d", getInt(u, rc::kShuutoku)), hr, ly);
    rule(gc, c.jockey(), y, c.jockey(), y + R);

    // Jockey column.
    const double jl = c.jockey(), jw = 46 * s;
    ly = y + 2;
    const double lineH = ext(gc, u8("馬")).y;
    textCentre(gc, getWx(u, rc::kJockeyName), jl, jw, ly);
    ly += lineH + 1;
    // Weight is stored in tenths (550 prints 55.0) with its apprentice prefix; neither it nor the
    // blinker mark prints when the weight is not positive.
    if (getInt(u, rc::kFutan) > 0) {
        textRight(gc,
                  wxString::Format("%s%2.1f", wx(getJVCodeMinarai(getInt(u, rc::kMinarai)).name1),
                                   getInt(u, rc::kFutan) / 10.0),
                  jl + 32 * s, ly);
        if (getText(u, rc::kBlinker) == "1") textRight(gc, "B", jl + jw - 2, ly);
    }
    ly += lineH + 1;
    textCentre(gc, getWx(u, rc::kTrainerName), jl, jw, ly);
    ly += lineH + 1;
    textCentre(gc, wx(getJVCodeTouzai(getText(u, rc::kTouzai)).name1), jl, jw, ly);
    ly += lineH + 1;
    textCentre(gc, fitText(getWx(u, rc::kOwnerName), gc, jw - 4), jl, jw, ly);
    ly += lineH;
    const auto runsIt = rows.pastRuns.find(umacode);
    const bool hasRuns = runsIt != rows.pastRuns.end() && !runsIt->second.empty();
    wxString rest;
    // The interval counts days from the most recent past run, the front of the list, to this
    // race's date; a runner with no runs gets a first-start label chosen by the race's jouken.
    if (hasRuns)
        rest = wx(formatRestInterval(daysBetween(ibppGet<IBPP::Date>(runsIt->second.front(), pc::kKaisaibi),
                                                 raceDate(rows.race))));
    else
        rest = getText(rows.race, rac::kJouken) == "701" ? u8("初出走") : u8("中央初出走");
    textCentre(gc, rest, jl, jw, ly);
    rule(gc, jl + jw, y, jl + jw, y + R);

    // Oldest run first, so the cells read left to right toward the latest run.
    for (int k = 4; k >= 0; --k) DrawRunCell(gc, u, static_cast<size_t>(k), c.run(k), y, R);

    // Summary column.
    const auto sumIt = rows.eval.summaries.find(umacode);
    // A runner with no summary draws the default-constructed values.
    const UmaIdxSummary sum = sumIt != rows.eval.summaries.end() ? sumIt->second : UmaIdxSummary{};
    f.set(kSmall);
    const double sl = c.summary(), sw = c.summaryWidth(), half = sw / 2;
    textRight(gc, formatIdxValue(sum.lastAdjSpeedIdx), sl + half - 2, y + 2);
    textRight(gc, formatIdxValue(selectAverageIdx(sum)), sl + sw - 2, y + 2);
    const double l2 = y + 2 + ext(gc, "0").y + 2;
    // Turns a rank into its letter, with nothing for a value outside 0..n-1.
    auto letter = [](int32_t v, const char* letters, int n) {
        return v >= 0 && v < n ? wxString(letters[v]) : wxString();
    };
    textCentre(gc, letter(sum.abcdRank, "ABCD", 4) + letter(selectRecentBestRank(sum), "XYZ", 3), sl, half, l2);
    textCentre(gc, letter(selectAverageRank(sum), "ABCD", 4), sl + half, half, l2);
    const wxString tenkai =
        sum.tenkaiSihyou == -9999.0f ? wxString("--.--") : wxString::Format("%2.02f", sum.tenkaiSihyou);
    const PageTextSize te = ext(gc, tenkai);
    text(gc, tenkai, sl + (sw - te.x) / 2, y + R / 2 + (R / 2 - te.y) / 2);
    rule(gc, sl + half, y, sl + half, y + R / 2);
    rule(gc, sl, y + R / 2, sl + sw, y + R / 2);
    return {sl + sw - 4, R};
}

void ShutsubahyouDrawer::DrawRunCell(PageCanvas& gc, const IBPP::Row& runner, size_t k, double X, double y,
                                     double rowH)
{
    const double s = Scale();
    const Fonts f{gc, s};
    const bool colour = on("PrintingUseColour", 1);
    const std::string umacode = getText(runner, rc::kUmacode);
    const double right = X + 131 * s;
    const auto runsIt = rows.pastRuns.find(umacode);
    const auto idxIt = rows.eval.indices.find(umacode);
    // A missing run or missing index leaves the cell blank apart from its right rule.
    if (runsIt == rows.pastRuns.end() || runsIt->second.size() <= k || idxIt == rows.eval.indices.end()
        || idxIt->second.size() <= k) {
        rule(gc, right, y, right, y + rowH);
        return;
    }
    const IBPP::Row& run = runsIt->second[k];
    const KakosouIdx& idx = idxIt->second[k];
    const std::string runCode = getText(run, pc::kRacecode);
    const JVCodeTrackRecord track = getJVCodeTrack(getText(run, pc::kTrack));
    const JVCodeTrackRecord today = getJVCodeTrack(getText(rows.race, rac::kTrack));
    f.set(kRow);
    const double lh = ext(gc, u8("馬")).y;

    // Line 1.
    double ly = y + 2;
    const IBPP::Date d = ibppGet<IBPP::Date>(run, pc::kKaisaibi);
    // A run on 2023-05-07 prints as 23.05.07.
    const wxString date = wxString::Format("%02d.%02d.%02d", d.Year() % 100, d.Month(), d.Day());
    double x = X + 1;
    text(gc, date, x, ly);
    x += ext(gc, date).x + 1;
    const JVCodeRecord place = getJVCodePlace(runCode.substr(8, 2));
    const int kai = getInt(run, pc::kKai), nichi = getInt(run, pc::kNichi);
    // The meeting form needs both kai and nichi to be positive; otherwise only the place name
    // prints.
    const wxString meeting = kai > 0 && nichi > 0 ? wxString::Format("%2d%s%2d", kai, wx(place.name2), nichi) : wx(place.name4);
    text(gc, meeting, x, ly);
    x += ext(gc, meeting).x + 3;
    wxString raceName = getWx(run, pc::kRn3);
    // Without a race name the cell shows the class from the run's jouken, prefixed for some
    // shubetsu codes.
    if (!raceName.empty()) {
        raceName += wx(getGradeText(getText(run, pc::kGrade)));
    } else {
        const std::string shubetsu = getText(run, pc::kShubetsu);
        const int sk = std::atoi(shubetsu.c_str());
        raceName = (sk == 18 || sk == 19 ? u8("障害") : sk >= 21 && sk <= 24 ? u8("アラ") : wxString())
                   + wx(getJVCodeJouken(getText(run, pc::kJouken), runCode.substr(0, 8)).name2);
    }
    text(gc, raceName, x, ly);
    f.set(kRow, *wxBLACK, wxFONTFLAG_BOLD);
    textRight(gc, chakujunText(getInt(run, pc::kKakutei)), right - 2, ly);
    f.set(kRow);

    // Line 2.
    ly += lh + 2;
    const wxString course = wxString::Format(
        "%s%04d%s", wx(track.name4), getInt(run, pc::kKyori),
        wx(getBabaJoutai(track, getText(run, pc::kSiba), getText(run, pc::kDirt)).name2));
    text(gc, course, X + 2, ly);
    x = X + 2 + ext(gc, course).x + 2;
    const int32_t speed = selectSpeedIdx(idx.result);
    const wxString speedText = formatIdxValue(speed);
    // A run on the same surface category as today's race prints its speed index larger and bold;
    // any other run prints lighter.
    const bool sameSurface = track.track_category == today.track_category;
    f.set(sameSurface ? 16 : 15, colour ? getSpeedIdxColour(speed) : *wxBLACK,
          sameSurface ? wxFONTFLAG_BOLD : wxFONTFLAG_LIGHT);
    const PageTextSize se = ext(gc, speedText);
    // The fill favours xyzRace over speedIdxTop4 when both are set.
    if (colour && on("PrintingFillIdxColour", 1) && (idx.xyzRace || idx.speedIdxTop4)) {
        gc->SetPen(*wxTRANSPARENT_PEN);
        gc->SetBrush(wxBrush(idx.xyzRace ? wxColour(255, 192, 200) : wxColour(144, 238, 144)));
        gc->DrawRectangle(x, ly, se.x, se.y);
    }
    text(gc, speedText, x, ly);
    if (on("PrintingSlowPaceStrikeout", 1) && idx.slowPace) rule(gc, x, ly + se.y / 2, x + se.x, ly + se.y / 2);
    x += se.x + 2;
    const double senkoX = x;
    f.set(kRow, colour && idx.senkoTop3 ? *wxRED : *wxBLACK);
    text(gc, formatIdxValue(idx.result.senkoIdx), senkoX, ly);
    f.set(kRow);
    textRight(gc, tsuukajunText(getText(run, pc::kTsuukajun)), right - 2, ly);

    // Line 3.
    ly += lh + 2;
    const wxString time = wx(formatSouhaTime(getInt(run, pc::kSouhaTime)));
    text(gc, time, X + 2, ly);
    if (idx.xyzRace) {
        const auto sumIt = rows.eval.summaries.find(umacode);
        const int32_t xyz = sumIt != rows.eval.summaries.end() ? selectRecentBestRank(sumIt->second) : kNoIdx;
        // Only ranks 0 to 2 have a letter; kNoIdx or any other value prints nothing.
        if (xyz >= 0 && xyz <= 2) text(gc, wxString("XYZ"[xyz]), X + 2 + ext(gc, time).x + 2, ly);
    }
    const wxString agari = formatIdxValue(selectAgariIdx(idx.result));
    f.set(kRow, colour && idx.agariTop3 ? *wxBLUE : *wxBLACK);
    text(gc, agari, senkoX, ly);
    f.set(kRow);
    text(gc, formatIdxValue(idx.result.paceIdx), senkoX + ext(gc, agari).x + 2, ly);

    // Line 4.
    ly += lh;
    if (getText(run, pc::kBlinker) == "1") textCentre(gc, "B", X + 2, 20, ly);
    // The last-3F figure starts at a fixed offset, so it lines up whether or not the blinker mark
    // is drawn.
    x = X + 22 + ext(gc, u8("前--.-")).x;
    const int last3f = getInt(run, pc::kLast3f);
    // The time is in tenths: 345 prints 後34.5; values outside 1..998 print dashes.
    const wxString l3 = last3f >= 1 && last3f <= 998 ? wxString::Format(u8("後%2.1f"), last3f / 10.0) : u8("後--.-");
    text(gc, l3, x, ly);
    x += ext(gc, l3).x + 2;
    wxString opponent = "---";
    const std::string aite = getText(run, pc::kAite1Code);
    if (!aite.empty()) {
        // Same race-plus-opponent key that Load stored; an opponent with no score shows "---".
        const auto found = opponents.find(runCode + aite);
        if (found != opponents.end()) opponent = found->second;
    }
    text(gc, opponent, x, ly);
    x += ext(gc, opponent).x + 2;
    const wxString baba = "(" + formatIdxValue(getBabaIdx(runCode, track.track_category == 1)) + ")";
    text(gc, baba, x, ly);
    if (idx.slowPace) text(gc, u8("▼"), x + ext(gc, baba).x, ly);

    // Line 5.
    ly += lh;
    text(gc, getWx(run, pc::kJockeyName), X + 2, ly);
    const wxString futan = wxString::Format("%s%2.1f", wx(getJVCodeMinarai(getInt(run, pc::kMinarai)).name1),
                                            getInt(run, pc::kFutan) / 10.0);
    text(gc, futan, X + 2 + 40 * s, ly);
    x = X + 2 + 40 * s + ext(gc, futan).x + 2;
    const wxString a1 = getWx(run, pc::kAite1Name), a2 = getWx(run, pc::kAite2Name);
    // With two opponent names, each is cut to four characters so that both fit.
    const wxString names = a2.empty() ? a1 : a1.Left(4) + "|" + a2.Left(4);
    text(gc, fitText(names, gc, right - 2 - x), x, ly);

    // Line 6.
    ly += lh;
    const int tousuu = getInt(run, pc::kTourokuTousuu), ninki = getInt(run, pc::kNinkijun),
              umaban = getInt(run, pc::kUmaban), bataiju = getInt(run, pc::kBataiju);
    const wxString parts[] = {
        tousuu > 0 ? wxString::Format(u8("%2dﾄ"), tousuu) : u8("--ﾄ"),
        ninki > 0 ? wxString::Format(u8("%2d人"), ninki) : u8("--人"),
        umaban > 0 ? wxString::Format(u8("%2dｹﾞｰﾄ"), umaban) : u8("--ｹﾞｰﾄ"),
        bataiju >= 1 && bataiju <= 997 ? wxString::Format("%3d", bataiju) : wxString("---"),
        zougenText(bataiju, getInt(run, pc::kZougen), run->IsNull(pc::kZougen)),
    };
    x = X + 2;
    for (const wxString& p : parts) {
        text(gc, p, x, ly);
        x += ext(gc, p).x + 2;
    }
    const int timesa = getInt(run, pc::kTimesa);
    // The margin is shown only when the run has a time and the margin is within ±999 tenths.
    const bool margin = getInt(run, pc::kSouhaTime) != 0 && timesa >= -999 && timesa <= 999;
    textRight(gc, margin ? wxString::Format("%2.1f", timesa / 10.0) : wxString("-.-"), right - 4, ly);

    // Right rule: thick after a long rest.
    const IBPP::Date newer = k == 0 ? raceDate(rows.race) : ibppGet<IBPP::Date>(runsIt->second[k - 1], pc::kKaisaibi);
    const bool longRest = daysBetween(d, newer) >= getUserSettingLong("KyuuyouThreshold", 60);
    rule(gc, right, y, right, y + rowH, longRest ? 2 : 1);
}

std::pair<double, double> ShutsubahyouDrawer::DrawRaceLine(PageCanvas& gc, int page)
{
    const double s = Scale();
    Fonts{gc, s}.set(kLarge);
    const wxString t = wxString::Format(u8("%s%dR %s %d／%d"), wx(getJVCodePlace(racecode.substr(8, 2)).name4),
                                        getInt(rows.race, rac::kRacenum), getWx(rows.race, rac::kHondai), page,
                                        GetPageCount());
    text(gc, t, 6, 7);
    const PageTextSize e = ext(gc, t);
    // Returns the caption's size multiplied by the scale as the header width and height.
    return {static_cast<int>((e.x + 2) * s), static_cast<int>((e.y + 6) * s)};
}

std::pair<double, double> ShutsubahyouDrawer::DrawContinuation(PageCanvas& gc, double y, int page)
{
    const double s = Scale();
    Fonts{gc, s}.set(kLarge);
    // Names the next page and the total, so that page 2 of 3 reads 3 of 3.
    const wxString t = wxString::Format(u8("%dページに続く (全%dページ)"), page + 1, GetPageCount());
    text(gc, t, 6, y + 2);
    const PageTextSize e = ext(gc, t);
    return {static_cast<int>((e.x + 2) * s), static_cast<int>((e.y + 2) * s)};
}

std::pair<double, double> ShutsubahyouDrawer::DrawClosingBlock(PageCanvas& gc, double y, double right)
{
    const double s = Scale();
    Fonts{gc, s}.set(kSmall);
    const IBPP::Row& r = rows.race;
    const std::string place = racecode.substr(8, 2);
    const JVCodeTrackRecord track = getJVCodeTrack(getText(r, rac::kTrack));
    const JVCodeRaceKigouRecord kigou = getJVCodeRaceKigou(getText(r, rac::kRaceKigou));
    const std::string jouken = getText(r, rac::kJouken), grade = getText(r, rac::kGrade);
    // L is the race level from the evaluation and S the standard level for this place, track and
    // class; levelText prints both and their difference.
    const int L = rows.eval.measures.raceLevel;
    const int S = getLevelIdx(place, track, kigou, jouken, grade);
    const wxString line1 = "LEVEL " + levelText(L, S) + u8("　SLOW ") + slowPaceText(slowPace.siba, slowPace.dirt);
    text(gc, line1, 6, y + 2);
    const double y2 = static_cast<int>(y + 2 + ext(gc, line1).y + 2);
    const float A = rows.eval.measures.senkoAve;
    const float C = getClassIdxForDistance(place, getText(r, rac::kShubetsu), track, kigou, jouken, grade,
                                           getInt(r, rac::kKyori));
    text(gc, u8("先行指数平均 ") + senkoText(A, C), 6, y2);
    const wxString footer = wxString("Printed by Kelvo Tarly ") + KT_VERSION_TEXT;
    // The footer is right-aligned at the table's right edge on the first line of the block.
    text(gc, footer, static_cast<int>(right - ext(gc, footer).x - 2), y + 2);
    return {static_cast<int>(right * s), static_cast<int>((y2 + 2) * s)};
}
