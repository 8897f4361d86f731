/*
 * Builds the results page of one course on one meeting day. ShowSeisekiIchiranPage reads the
 * races, their runners and the course-wide payouts, marks and checks first, and only then replaces
 * the page's children. Fill gives each race a panel that CreateRaceItem fills with a header line,
 * a results grid and a payout view. It then starts that race's past-run worker, whose rank letters
 * arrive later. When the letters widen a grid, MakeRoomFor re-fits the grid's panel and the page's
 * scroll area. The page's data is kept only after a full build, so a failed build is retried on
 * the next show.
 */
#include "seiseki_ichiran_page.h"

#include "dbaccess.h"
#include "db_error_report.h"
#include "haraimodosi_view.h"
#include "jvcode.h"
#include "mdi_child.h"
#include "openers.h"
#include "race_helpers.h"
#include "seiseki_ichiran_grid.h"
#include "text_convert.h"
#include "ui_style.h"
#include "user_setting.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {

// Grows a font by a fifth, rounded: 9 points becomes 10.8 and then 11; applied twice, as for the
// title, 9 becomes 11 and then 13.
wxFont scaledFont(wxFont font)
{
    font.SetPointSize(static_cast<int>(std::lround(font.GetPointSize() * 1.2)));
    return font;
}

// Grades in this set show the race name with the grade's name; any other grade falls through to
// the condition's names in seisekiIchiranRaceName.
bool isJuushouGrade(const std::string& grade)
{
    return grade == "A" || grade == "B" || grade == "C" || grade == "D" || grade == "F" || grade == "G" ||
           grade == "H";
}

}  // namespace

wxString seisekiIchiranDateText(const std::string& racecode)
{
    // The race code starts with eight date digits, split 4/2/2: "12345678…" gives "1234/56/78". A
    // shorter code gives an empty text.
    if (racecode.size() < 8) return {};
    return u8(racecode.substr(0, 4) + "/" + racecode.substr(4, 2) + "/" + racecode.substr(6, 2));
}

wxString seisekiIchiranRaceName(const IBPP::Row& race)
{
    const std::string racecode = ibppGet<std::string>(race, 1);
    const std::string raceDate = racecode.substr(0, 8);
    const wxString rn6 = ibppGetWxString(race, 6);
    const std::string grade = ibppGet<std::string>(race, 9);
    const wxString juryou(getJVCodeJuryou(ibppGet<std::string>(race, 10)).name1);
    // Three forms: a graded race with a name shows the grade; a named race shows the condition's
    // third name; an unnamed one joins the kind and condition names. All three end with the weight
    // rule.
    if (!rn6.empty() && isJuushouGrade(grade))
        return rn6 + wxString::Format(" (%s %s)", wxString(getJVCodeGrade(grade).name1), juryou);
    const JVCodeRecord jouken = getJVCodeJouken(ibppGet<std::string>(race, 8), raceDate);
    if (!rn6.empty()) return rn6 + wxString::Format(" (%s %s)", wxString(jouken.name3), juryou);
    return wxString::Format("%s%s (%s)", wxString(getJVCodeShubetsu(ibppGet<std::string>(race, 7)).name2),
                            wxString(jouken.name2), juryou);
}

wxString seisekiIchiranPostTime(const IBPP::Timestamp& hassouZikoku)
{
    const int t = hassouZikoku.GetTime();
    // GetTime counts ten-thousandths of a second since midnight, so 36000000 is an hour and 600000
    // a minute. For 564000000: 15 hours, then 24000000 / 600000 = 40, giving "15:40".
    return wxString::Format("%d:%02d", t / 36000000, (t % 36000000) / 600000);
}

// ---------------------------------------------------------------- one race

void SeisekiIchiranRaceItemCreater::LoadRaces(const IBPP::Date& kaisaibi, const std::string& place,
                                              std::vector<IBPP::Row>& races, std::vector<IBPP::Row>& runners)
{
    // Both outputs are emptied first. If the race query throws, both stay empty; if the runner
    // query throws, only the races are filled, with no old rows left behind.
    races.clear();
    runners.clear();
    races = sqlExecute<DbId::JV>(RaceSQL, kaisaibi, place);
    runners = sqlExecute<DbId::JV>(RaceUmaSQL, kaisaibi, place);
}

void SeisekiIchiranRaceItemCreater::CreateRaceItem(wxWindow* panel, const IBPP::Row& race,
                                                   const std::vector<IBPP::Row>& runners, const CourseReads& reads,
                                                   std::function<void(wxGrid&)> rankColumnWidened)
{
    // The same setting sizes the grid and the payout view, so both scale together.
    const bool large = getUserSettingLong("FontDenmaSelect", 0) != 0;
    const std::string racecode = ibppGet<std::string>(race, 1);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* header = new wxBoxSizer(wxHORIZONTAL);
    // The header texts take the larger font from the panel as they are
    // made: set on each afterwards, it measures every text twice.
    const wxFont panelFont = panel->GetFont();
    panel->SetFont(scaledFont(panelFont));
    auto addText = [&](const wxString& text) {
        auto* t = new wxStaticText(panel, wxID_ANY, text);
        header->Add(t, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT, 4);
        return t;
    };

    addText(seisekiIchiranDateText(racecode));
    addText(wxString(getJVCodePlace(racecode.substr(8, 2)).name4));
    addText(wxString::Format("%dR", ibppGet<int>(race, 4)));
    addText(seisekiIchiranRaceName(race));
    const JVCodeTrackRecord track = getJVCodeTrack(ibppGet<std::string>(race, 11));
    wxStaticText* course = addText(wxString::Format("%s%d", wxString(track.name4), ibppGet<int>(race, 12)));
    course->SetBackgroundColour(getTrackBackColour(track));
    course->SetForegroundColour(getTrackTextColour(track));
    header->Add(new wxStaticBitmap(panel, wxID_ANY, getTenkouBitmap(ibppGet<std::string>(race, 13))), 0,
                wxALIGN_CENTER | wxLEFT | wxRIGHT, 4);
    addText(wxString(
        getBabaJoutai(track, ibppGet<std::string>(race, 14), ibppGet<std::string>(race, 15)).name1));
    addText(wxString::Format(u8("%d頭"), ibppGet<int>(race, 17)));
    addText(seisekiIchiranPostTime(ibppGet<IBPP::Timestamp>(race, 16)));
    // The old font comes back before the button, the grid and the payouts are made, so only the
    // header texts are larger.
    panel->SetFont(panelFont);
    auto* open = new wxButton(panel, wxID_ANY, u8("開く"), wxDefaultPosition, wxSize(50, 26));
    // The handler copies the panel and the race code and looks up the parent frame at click time.
    // Without a parent frame the click does nothing. A database error is reported, not thrown out
    // of the event.
    open->Bind(wxEVT_BUTTON, [panel, racecode](wxCommandEvent&) {
        MDIParentEx* parent = findMDIParentFrame(panel);
        if (!parent) return;
        runReportingDbError([&] { opener::openShutsubahyouFrame(parent, racecode, 0, false); });
    });
    header->Add(open, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT, 4);
    sizer->Add(header, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT, 4);

    auto* grid = new wxGrid(panel, wxID_ANY);
    auto* helper = new GridSeisekiIchiranSenrekiHelper;
    helper->SetLargeFont(large);
    helper->AttachGrid(grid);
    // The grid's destruction is bound before the rows and the worker are set up. The worker's
    // handle then empties when the grid goes.
    helper->BindGridDestroy();
    helper->rows = runners;
    // Rows come in finishing order; position 0 goes last and ties keep horse-number order.
    sortByChakujun(helper->rows.begin(), helper->rows.end());
    helper->SetRaceRow(race);
    helper->onRankColumnWidened = std::move(rankColumnWidened);
    const auto raceMarks = reads.marks.find(racecode);
    // Marks are given before LoadRows, so the grid uses the course-wide reads instead of querying
    // per race. A race without marks gets an empty map, not a missing entry.
    helper->SetMarksAndChecks(raceMarks == reads.marks.end() ? std::map<std::string, IBPP::Row>() : raceMarks->second,
                              reads.checks);
    helper->LoadRows();
    grid->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, [helper](wxGridEvent& e) { helper->OnCellAction(e.GetRow(), e.GetCol()); });
    // The minimum is the grid's size with the letters not yet filled. A wider rank column later
    // goes through onRankColumnWidened.
    grid->SetMinSize(grid->GetBestSize());
    sizer->Add(grid, 0, 0);

    const auto info = reads.payoutInfo.find(racecode);
    const auto payouts = reads.payouts.find(racecode);
    auto* view = new HaraimodosiView(panel, wxID_ANY);
    view->SetFont(createDefaultFont(large));
    view->SetLargeFont(large);
    view->columnCount = 2;
    // A race absent from the course reads gets an empty payout row and list.
    view->SetData(info == reads.payoutInfo.end() ? IBPP::Row() : info->second,
                  payouts == reads.payouts.end() ? std::vector<IBPP::Row>() : payouts->second, true);
    sizer->Add(view, 0, wxALIGN_CENTER);

    panel->SetSizer(sizer);
    sizer->Fit(panel);

    // The worker starts last, once the grid and helper exist. Its letters reach the grid on the
    // GUI thread, or are dropped if the grid is gone.
    KakosouGetter::Run(std::make_unique<KakosouGetter>(race, runners, helper));
}

// ---------------------------------------------------------------- the page

SeisekiIchiranPage::SeisekiIchiranPage(wxWindow* parent, const IBPP::Date& kaisaibi, const std::string& place)
    : wxScrolledWindow(parent, wxID_ANY), kaisaibi_(kaisaibi), place_(place)
{
    // A page paints its whole area: without a colour of its own, what lies
    // between its panels and texts keeps the page shown before it.
    SetBackgroundColour(*wxWHITE);
}

wxString SeisekiIchiranPage::TitleText(const IBPP::Date& d, const std::string& place)
{
    return wxString::Format(u8("%d年%d月%d日 %s 成績一覧"), d.Year(), d.Month(), d.Day(),
                            wxString(getJVCodePlace(place).name4));
}

void SeisekiIchiranPage::ShowSeisekiIchiranPage(bool force)
{
    if (data_ && !force) return;
    // Read first: a failed query leaves the page as it was.
    auto data = std::make_shared<SeisekiIchiranPageData>();
    SeisekiIchiranRaceItemCreater::LoadRaces(kaisaibi_, place_, data->races, data->runners);
    data->reads = SeisekiIchiranRaceItemCreater::ReadCourse(data->races, data->runners);
    // The races with final results are among those read.
    const int kakutei = static_cast<int>(std::count_if(data->races.begin(), data->races.end(), [](const IBPP::Row& r) {
        const std::string stage = ibppGet<std::string>(r, 2);
        return stage == "6" || stage == "7";
    }));

    // Frozen, not hidden: a notebook shows another page in place of a
    // hidden one.
    Freeze();
    // The old panels go only after every read has succeeded.
    DestroyChildren();
    try {
        Fill(kakutei, *data);
    } catch (...) {
        // The exception still reaches the caller, and the page stays thawed.
        data_.reset();  // half a page: the next show builds it again
        Thaw();
        throw;
    }
    Thaw();
    // Only now does the page count as built, so IsBuilt and Data never show rows of a half-built
    // page.
    data_ = std::move(data);
}

void SeisekiIchiranPage::Fill(int kakutei, const SeisekiIchiranPageData& data)
{
    auto* page = new wxBoxSizer(wxVERTICAL);
    auto* title = new wxBoxSizer(wxHORIZONTAL);
    auto* text = new wxStaticText(this, wxID_ANY, TitleText(kaisaibi_, place_));
    text->SetFont(scaledFont(scaledFont(GetFont())).Bold());
    title->Add(text, 0, wxALL, 6);
    if (kakutei > 0)
        title->Add(new wxButton(this, kBabaIdxCalcButtonId, u8("馬場指数計算")), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 20);
    page->Add(title);

    for (const IBPP::Row& race : data.races) {
        const std::string racecode = ibppGet<std::string>(race, 1);
        std::vector<IBPP::Row> own;
        // Each race scans all the course's runners for its own race code, keeping their read
        // order.
        for (const IBPP::Row& u : data.runners)
            if (ibppGet<std::string>(u, 1) == racecode) own.push_back(u);
        auto* panel = new wxPanel(this, wxID_ANY);
        // Panels take the page's white, so the gaps between their texts match the page.
        panel->SetBackgroundColour(GetBackgroundColour());
        SeisekiIchiranRaceItemCreater::CreateRaceItem(panel, race, own, data.reads,
                                                      [this](wxGrid& grid) { MakeRoomFor(grid); });
        page->Add(panel);
        page->AddSpacer(24);
    }
    // Passing true deletes the previous sizer, whose windows DestroyChildren has already removed.
    SetSizer(page, true);
    FitInside();
    // FitInside sets the scrolled area to the sizer's size; the rate makes each scroll step 20
    // pixels.
    SetScrollRate(20, 20);
}

void SeisekiIchiranPage::MakeRoomFor(wxGrid& grid)
{
    // The best size is cached, so it is cleared first; otherwise the widened rank column would not
    // count.
    grid.InvalidateBestSize();
    grid.SetMinSize(grid.GetBestSize());
    // The panel and then the page are laid out again, and FitInside grows the scroll area to the
    // taller or wider panel.
    if (wxWindow* panel = grid.GetParent()) panel->Fit();
    Layout();
    FitInside();
}
