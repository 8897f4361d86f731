// Small fixtures of the compact-page tests: rows made from literals (a past
// run, a runner, a race header with just the values a case needs), a page
// on a plain frame, and the test world's additions for these pages.
#pragma once

#include "dbaccess.h"
#include "jv_test_support.h"
#include "kani_pages.h"
#include "race_card_world.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include <wx/frame.h>
#include <wx/grid.h>

namespace kanitest {

struct Null {};
struct Date {
    std::string iso;  // "2015-03-05"
};
using Cell = std::variant<Null, int, std::string, Date>;

inline std::string quoted(const std::string& s)
{
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// One row of the given values, typed as the database would give them.
inline IBPP::Row literalRow(const std::vector<Cell>& cells)
{
    std::string sql = "SELECT ";
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i) sql += ",";
        const Cell& c = cells[i];
        if (std::holds_alternative<Null>(c)) sql += "CAST(NULL AS VARCHAR(20))";
        else if (const int* v = std::get_if<int>(&c)) sql += std::to_string(*v);
        else if (const std::string* s = std::get_if<std::string>(&c)) sql += "CAST(" + quoted(*s) + " AS VARCHAR(80))";
        else sql += "CAST(" + quoted(std::get<Date>(c).iso) + " AS DATE)";
    }
    return sqlExecute<DbId::JV>(sql + " FROM RDB$DATABASE").front();
}

// A past run (30 columns) with the values a case sets by column.
inline IBPP::Row pastRunRow(const std::string& racecode, const std::string& umacode, std::map<int, Cell> set = {})
{
    std::vector<Cell> cells(30, Null{});
    cells[0] = racecode;
    cells[1] = Date{racecode.substr(0, 4) + "-" + racecode.substr(4, 2) + "-" + racecode.substr(6, 2)};
    cells[2] = umacode;
    cells[3] = std::string("テスト");
    cells[4] = std::string("005");
    cells[5] = std::string(" ");
    cells[6] = std::string("11");  // turf
    cells[7] = 1600;
    cells[8] = 16;
    cells[9] = std::string("1");
    cells[10] = std::string("1");
    cells[13] = 5;
    cells[17] = std::string("0");
    cells[19] = std::string("01001");
    cells[20] = std::string("騎手一");
    cells[21] = std::string("00000000");
    cells[27] = 5;
    cells[28] = 3;
    for (auto& [col, v] : set) cells[static_cast<size_t>(col - 1)] = v;
    return literalRow(cells);
}

// A race header (the first 23 columns) of a race at the course of its code.
inline IBPP::Row headerRow(const std::string& racecode, const std::string& track, int kyori, int tousuu)
{
    std::vector<Cell> cells(27, Null{});
    cells[0] = racecode;
    cells[1] = std::string("7");
    cells[8] = std::string(" ");
    cells[12] = std::string("005");
    cells[13] = track;
    cells[15] = kyori;
    cells[22] = tousuu;
    return literalRow(cells);
}

// A runner (48 columns) with the values a case sets by column.
inline IBPP::Row runnerRow(const std::string& umacode, int umaban, std::map<int, Cell> set = {})
{
    std::vector<Cell> cells(48, Null{});
    cells[0] = umacode;
    cells[1] = umaban;
    cells[2] = umaban == 0 ? 0 : (umaban + 1) / 2;
    cells[3] = "テストホース" + std::to_string(umaban);
    cells[5] = std::string("1");
    cells[7] = 4;
    cells[8] = std::string("1");
    cells[9] = std::string("01001");
    cells[10] = std::string("調教師");
    cells[14] = 550;
    cells[17] = std::string("01001");
    cells[18] = std::string("騎手一");
    cells[21] = 0;
    cells[23] = umaban;
    cells[39] = 0;
    cells[40] = std::string("0");
    for (auto& [col, v] : set) cells[static_cast<size_t>(col - 1)] = v;
    return literalRow(cells);
}

// A page on a frame of its own; the frame goes with the fixture.
template <class Page>
struct PageOn {
    explicit PageOn(wxWindow* parent = nullptr)
    {
        frame = new wxFrame(parent, wxID_ANY, "page", wxDefaultPosition, wxSize(1200, 700));
        grid = new wxGrid(frame, wxID_ANY);
        page = new Page(&filter, &odds);
        page->AttachGrid(grid);
        page->BindGridDestroy();
    }
    ~PageOn() { frame->Destroy(); }
    PageOn(const PageOn&) = delete;
    PageOn& operator=(const PageOn&) = delete;
    // The model's rows, or rows a case made.
    void Fill(const RaceCardModel& m)
    {
        page->SetData(m.Header(), m.Runners(), m.PastRuns(), m.Indices(), m.Summaries(), m.IsTokubetsu(),
                      m.ProvisionalNumbers());
        page->LoadRows();
    }
    wxString Cell(int row, int col) const { return grid->GetCellValue(row, col); }
    std::set<std::string> filter;
    OddsRowPtr odds;
    wxFrame* frame = nullptr;
    wxGrid* grid = nullptr;
    Page* page = nullptr;
};

// The world's additions for these pages, made once per process: horse
// masters (one runner without), jockeys and trainers with known counts. The
// special-entry race's 38 registrations come with each test (KaniRegistrations).
struct KaniWorld {
    std::string race;        // the fixture race (18 runners)
    std::string tokubetsu;   // 38 registrations
    std::vector<std::string> horses;  // the fixture race's horses in number order
    std::string noUmaRow;    // a runner without horse master row
};

inline const KaniWorld& kaniWorld()
{
    static KaniWorld* made = [] {
        const RaceCardWorld& w = raceCardWorld();
        auto* k = new KaniWorld;
        k->race = w.fixtureRace;
        k->tokubetsu = w.tokubetsuRace;
        for (const auto& r : jvQuery("SELECT umacode FROM raceuma WHERE racecode=? ORDER BY umaban", {k->race}))
            k->horses.push_back(r[0]);
        // Written in one transaction: an attachment each would cost most of a test.
        std::vector<JVStatement> rows;
        const char* keiro[] = {"01", "02", "03", "99"};
        for (size_t i = 0; i < k->horses.size(); ++i) {
            const std::string& h = k->horses[i];
            if (i == 5) {
                k->noUmaRow = h;
                rows.push_back({"DELETE FROM uma WHERE umacode=?", {h}});
                continue;
            }
            const std::string n = std::to_string(i + 1);
            rows.push_back({"UPDATE OR INSERT INTO uma(umacode,umaname,owner_code,owner_name,breeder_code,breeder_name,"
                            "keiro,f_hanshoku_name,m_hanshoku_name,mf_hanshoku_name,mm_hanshoku_name) "
                            "VALUES(?,?,?,?,?,?,?,?,?,?,?) MATCHING(umacode)",
                            {h, "馬" + n, i == 1 ? "000000" : "1000" + std::string(2 - n.size(), '0') + n, "馬主" + n,
                             "2000000" + n.substr(n.size() - 1), "生産者" + n, keiro[i % 4], "父" + n, "母" + n,
                             "母父" + n, "母母" + n}});
            if (i != 2)
                rows.push_back({"UPDATE uma SET birthday=CAST('2019-0" + std::to_string(1 + i % 9) + "-1"
                                    + std::to_string(i % 9) + "' AS DATE) WHERE umacode=?",
                                {h}});
            if (i % 3 != 0)
                rows.push_back({"UPDATE OR INSERT INTO yurai(umacode,yurai) VALUES(?,?) MATCHING(umacode)",
                                {h, "名の由来" + n}});
        }
        // Counts of the fixture race's jockeys and trainers: the first all
        // zeros, the second short of 36 characters, the rest from a pattern.
        int j = 0;
        for (const auto& r : jvQuery("SELECT DISTINCT jockey_code FROM raceuma WHERE racecode=?", {k->race})) {
            std::string counts;
            if (j == 0) counts = "000000000000000000000000000000000000";
            else if (j == 1) counts = "000003000002";
            else
                for (int f = 0; f < 6; ++f) {
                    const std::string v = std::to_string((j * 7 + f * 13) % 40);
                    counts += std::string(6 - v.size(), '0') + v;
                }
            rows.push_back({"UPDATE OR INSERT INTO jockey(jockey_code,name,honnen_chakukaisuu) VALUES(?,?,?) "
                            "MATCHING(jockey_code)",
                            {r[0], "騎手", counts}});
            ++j;
        }
        int t = 0;
        for (const auto& r : jvQuery("SELECT DISTINCT trainer_code FROM raceuma WHERE racecode=?", {k->race})) {
            std::string counts;
            for (int f = 0; f < 6; ++f) {
                const std::string v = std::to_string((t * 5 + f * 11 + 3) % 30);
                counts += std::string(6 - v.size(), '0') + v;
            }
            rows.push_back({"UPDATE OR INSERT INTO trainer(trainer_code,name,honnen_chakukaisuu) VALUES(?,?,?) "
                            "MATCHING(trainer_code)",
                            {r[0], "調教師", counts}});
            ++t;
        }
        jvExecuteAll(rows);
        return k;
    }();
    return *made;
}

// The special-entry race with 38 registrations while it lives: the entries
// the world has, then horses of the fixture race. Other tests count the
// world's own registrations, so they go again at the end.
class KaniRegistrations {
public:
    explicit KaniRegistrations(const std::string& tokubetsu)
        : rows_("tokubetsuuma", {"racecode", "umacode"}, {}, "racecode='" + tokubetsu + "'"),
          count_("tokubetsu", {"racecode"}, {"touroku_tousuu"}, "racecode='" + tokubetsu + "'")
    {
        std::set<std::string> registered;
        for (const auto& r : jvQuery("SELECT umacode FROM tokubetsuuma WHERE racecode=?", {tokubetsu}))
            registered.insert(r[0]);
        const auto pool = jvQuery("SELECT FIRST 60 DISTINCT umacode, umaname FROM raceuma WHERE umacode<>'0000000000'");
        int renban = static_cast<int>(registered.size());
        std::vector<JVStatement> rows;
        for (const auto& h : pool) {
            if (renban >= 38) break;
            if (registered.count(h[0])) continue;
            ++renban;
            rows.push_back({"INSERT INTO tokubetsuuma(racecode,umacode,renban,umaname,sex,touzai,trainer_code,"
                            "trainer_name,futan) VALUES(?,?,?,?,'1','1','01001','調教師',0)",
                            {tokubetsu, h[0], std::to_string(renban),
                             h[1].empty() ? "登録馬" + std::to_string(renban) : h[1]}});
        }
        rows.push_back({"UPDATE tokubetsu SET touroku_tousuu=38 WHERE racecode=?", {tokubetsu}});
        jvExecuteAll(rows);
    }

private:
    KeepJVRows rows_;
    KeepJVRows count_;
};

}  // namespace kanitest
