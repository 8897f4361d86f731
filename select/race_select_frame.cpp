/*
 * A document window for one meeting day: a notebook with the race grid, the post-time table,
 * jockey and check-horse pages, then one results page per course. The constructor loads the race
 * page first, because day_ (the day grouped by course) decides which course pages exist. raceRows_
 * keeps the rows of the latest load, and the grids' clicks index into day_ and raceRows_ to open
 * race cards and check menus. Toolbar tools open other meetings and start real-time fetch tasks.
 * IPC reports reload the shown page, and a report carrying this window's notify key shows the
 * change information.
 */
#include "race_select_frame.h"

#include "ipc_items.h"
#include "kaisai_check_uma_grid.h"
#include "kaisai_jockey_grid.h"
#include "seiseki_ichiran_page.h"

#include "app_clock.h"
#include "change_info_model.h"
#include "check_race_menu.h"
#include "db_error_report.h"
#include "ikkatsu_courses.h"
#include "ipc_items.h"
#include "jvcode.h"
#include "message_service.h"
#include "openers.h"
#include "realtime_request_model.h"
#include "task_process.h"
#include "text_convert.h"
#include "ui_style.h"
#include "user_setting.h"

#include <atomic>

#include <wx/grid.h>
#include <wx/hyperlink.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

namespace {

long nextWindowSerial()
{
    // Shared by every frame of the process, starting at 1; together with the instance id it makes
    // each window's notify key distinct.
    static std::atomic<long> serial{0};
    return ++serial;
}

bool largeFont() { return getUserSettingLong("FontDenmaSelect", 0) != 0; }

wxBitmap toolImage(int id)
{
    const wxBitmap bitmap = loadResourceBitmap(id);
    return bitmap.IsOk() ? bitmap : wxNullBitmap;
}

}  // namespace

RaceSelectFrame::RaceSelectFrame(MDIParentEx* parent, const IBPP::Date& kaisaibi)
    : MDIChildEx(parent, wxID_ANY, u8("レース選択"), makeRaceSelectFrameName(kaisaibi)), kaisaibi_(kaisaibi),
      serial_(nextWindowSerial())
{
    const wxFont font = createDefaultFont(largeFont());
    SetFont(font);
    BuildToolBar();
    // The notebook stays hidden while its pages are built and loaded, and is shown only after the
    // handlers are bound.
    notebook_ = new wxNotebook(this, kNotebookId, GetClientAreaOrigin(), GetClientSize(), 0, "notebook");
    notebook_->Hide();
    notebook_->SetBackgroundColour(*wxWHITE);
    SetTitle(raceSelectTitle(kaisaibi_, appclock::currentYear()));
    BuildRaceSelectPage(font);
    BuildTimeOrderPage(font);
    BuildJockeyPage();
    BuildCheckUmaPage();
    ShowRaceSelectPage();
    // day_.places is filled by the race page load just above, so the course pages must be added
    // after it, in day_.places order.
    for (const std::string& place : day_.places) BuildSeisekiPage(place);
    UpdateSokuhouOddsTool();
    MakeChangeInfo();

    Bind(wxEVT_CLOSE_WINDOW, &RaceSelectFrame::OnClose, this);
    Bind(wxEVT_TOOL, &RaceSelectFrame::OnSokuhou, this, kToolSokuhou);
    Bind(wxEVT_TOOL, &RaceSelectFrame::OnPrevKaisai, this, kToolPrevKaisai);
    Bind(wxEVT_TOOL, &RaceSelectFrame::OnNextKaisai, this, kToolNextKaisai);
    Bind(wxEVT_TOOL, &RaceSelectFrame::OnOtherKaisai, this, kToolOtherKaisai);
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) { opener::openIkkatsuDialog(this, ikkatsuCourses(day_), false); },
         kToolIkkatsu);
    Bind(wxEVT_TOOL, &RaceSelectFrame::OnSokuhouOdds, this, kToolSokuhouOdds);
    Bind(wxEVT_BUTTON, &RaceSelectFrame::OnBabaIdxCalc, this, kBabaIdxCalcButton);
    Bind(wxEVT_HYPERLINK, &RaceSelectFrame::OnChangeInfoLink, this, kChangeLinkId);
    // Grid events rise to the frame from every grid, so the grid handlers tell the grids apart by
    // the event object.
    Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &RaceSelectFrame::OnGridLeftDblClick, this);
    Bind(wxEVT_GRID_CELL_LEFT_CLICK, &RaceSelectFrame::OnGridCellClick, this);
    Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &RaceSelectFrame::OnGridCellClick, this);
    notebook_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &RaceSelectFrame::OnPageChanged, this);

    notebook_->Show();
    // The notebook is the one window below the toolbar: a sizer keeps it
    // there (a lone child would otherwise be stretched over the toolbar).
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(notebook_, 1, wxEXPAND);
    SetSizer(sizer);
    LayoutToolBar();
    registerIPCEventHandler(this);
    // registered_ ensures a single unregistration, done by OnClose or else by the destructor.
    registered_ = true;
}

RaceSelectFrame::~RaceSelectFrame()
{
    if (registered_) unregisterIPCEventHandler(this);
}

void RaceSelectFrame::BuildToolBar()
{
    toolbar_ = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                             wxTB_FLAT | wxTB_HORIZONTAL | wxTB_TEXT | wxTB_HORZ_LAYOUT | wxTB_NODIVIDER, "toolbar");
    toolbar_->SetToolBitmapSize(wxSize(20, 20));
    toolbar_->AddTool(kToolOtherKaisai, u8("他開催"), toolImage(169), u8("他の開催日を選びます"));
    toolbar_->AddSeparator();
    toolbar_->AddTool(kToolPrevKaisai, u8("前開催"), toolImage(171), u8("前の開催日のレースを開きます"));
    toolbar_->AddTool(kToolNextKaisai, u8("次開催"), toolImage(170), u8("次の開催日のレースを開きます"));
    toolbar_->AddSeparator();
    toolbar_->AddTool(kToolIkkatsu, u8("一括処理"), wxNullBitmap, u8("出馬表を一括で出力します"));
    toolbar_->AddSeparator();
    toolbar_->AddTool(kToolSokuhou, u8("速報データ取得"), wxNullBitmap, u8("この日の速報データを取得します"));
    toolbar_->AddTool(kToolSokuhouOdds, u8("速報オッズ取得"), wxNullBitmap, u8("この日の速報オッズを取得します"));
    toolbar_->Realize();
    // The batch tool is enabled only when the batch dialog is available; the two fetch tools are
    // set later from the day's data.
    toolbar_->EnableTool(kToolIkkatsu, opener::hasIkkatsuDialog());
    SetToolBar(toolbar_);
    toolbar_->SetSize(toolbar_->GetBestSize());
}

void RaceSelectFrame::BuildRaceSelectPage(const wxFont& font)
{
    auto* panel = new wxPanel(notebook_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    panel->SetBackgroundColour(*wxWHITE);
    // One column with 4-pixel gaps: the header row keeps its height and the grid row takes the
    // rest.
    auto* sizer = new wxFlexGridSizer(1, 4, 4);
    auto* header = new wxBoxSizer(wxHORIZONTAL);
    auto* title = new wxStaticText(panel, wxID_ANY,
                                   wxString::Format(u8("%d年%d月%d日レース選択"), kaisaibi_.Year(), kaisaibi_.Month(),
                                                    kaisaibi_.Day()));
    wxFont titleFont = font.Scaled(1.2f);
    title->SetFont(titleFont.Bold());
    header->Add(title, 0, wxALIGN_BOTTOM);
    changeLink_ = new wxHyperlinkCtrl(panel, kChangeLinkId, u8("変更情報"), wxString(), wxDefaultPosition, wxDefaultSize,
                                      wxHL_ALIGN_LEFT | wxNO_BORDER | wxHL_CONTEXTMENU, "hyperlink");
    header->Add(changeLink_, 0, wxLEFT | wxALIGN_BOTTOM, 10);
    sizer->Add(header, 0, wxALIGN_CENTRE_HORIZONTAL);
    raceGrid_ = new wxGrid(panel, kRaceGridId, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");
    raceGrid_->SetFont(font);
    setupRaceListGrid(*raceGrid_, 0);
    sizer->Add(raceGrid_, 1, wxEXPAND);
    sizer->AddGrowableRow(1);
    sizer->AddGrowableCol(0);
    panel->SetSizer(sizer);
    notebook_->AddPage(panel, u8("レース選択"), true);
}

void RaceSelectFrame::BuildTimeOrderPage(const wxFont& font)
{
    timeGrid_ = new wxGrid(notebook_, kTimeGridId, wxDefaultPosition, wxDefaultSize,
                           wxWANTS_CHARS | wxHSCROLL | wxVSCROLL, "grid");
    timeGrid_->SetFont(font);
    setupRaceListGrid(*timeGrid_, 1);
    notebook_->AddPage(timeGrid_, u8("レース選択(時間順)"), false);
}

void RaceSelectFrame::BuildJockeyPage()
{
    jockeyGrid_ = new wxGrid(notebook_, kJockeyGridId, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");
    jockeyHelper_ = new GridKaisaiJockeyHelper(kaisaibi_);  // deleted with its grid
    jockeyHelper_->SetLargeFont(largeFont());
    jockeyHelper_->AttachGrid(jockeyGrid_);
    jockeyHelper_->BindGridDestroy();
    notebook_->AddPage(jockeyGrid_, u8("騎手"), false);
}

void RaceSelectFrame::BuildCheckUmaPage()
{
    checkUmaGrid_ = new wxGrid(notebook_, kCheckUmaGridId, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");
    checkUmaHelper_ = new GridKaisaiCheckUmaList();  // deleted with its grid
    checkUmaHelper_->SetLargeFont(largeFont());
    checkUmaHelper_->AttachGrid(checkUmaGrid_);
    checkUmaHelper_->BindGridDestroy();
    notebook_->AddPage(checkUmaGrid_, u8("チェック馬"), false);
}

void RaceSelectFrame::BuildSeisekiPage(const std::string& place)
{
    // Empty until it is first shown.
    auto* page = new SeisekiIchiranPage(notebook_, kaisaibi_, place);
    page->SetName("panel");
    // Pages are appended in course order after the fixed pages, so seisekiPages_[k] belongs to
    // day_.places[k]. OnPageChanged and OnBabaIdxCalc derive k as the page number minus
    // kFixedPages.
    seisekiPages_.push_back(page);
    notebook_->AddPage(page, wxString(getJVCodePlace(place).name4) + u8("成績"), false);
}

void RaceSelectFrame::ReloadJockeyPage()
{
    if (!jockeyHelper_) return;
    // A failed read keeps the rows shown before.
    runReportingDbError([&] { jockeyHelper_->Reload(); });
    jockeyHelper_->LoadRows();
}

void RaceSelectFrame::ReloadCheckUmaPage()
{
    if (!checkUmaHelper_) return;
    runReportingDbError([&] { checkUmaHelper_->LoadCheckUma(kaisaibi_); });
    checkUmaHelper_->LoadRows();
}

void RaceSelectFrame::ClearSeisekiData()
{
    for (SeisekiIchiranPage* page : seisekiPages_) page->Invalidate();
}

void RaceSelectFrame::ShowSeisekiIchiranPage(size_t k, bool force)
{
    // An index without a results page is ignored.
    if (k >= seisekiPages_.size()) return;
    runReportingDbError([&] { seisekiPages_[k]->ShowSeisekiIchiranPage(force); });
}

// ---------------------------------------------------------------- race pages

void RaceSelectFrame::LoadRacePage(RaceOrder order)
{
    runReportingDbError([&] {
        const double s = raceListScale();
        // Both reads come before raceRows_ is replaced, so if either throws, the earlier rows
        // stay.
        std::vector<RaceSelectRace> rows = readRaceSelectRaces(kaisaibi_, order);
        const std::vector<DayCheckRace> checks = readDayCheckRaces(kaisaibi_);
        raceRows_ = std::move(rows);
        ++racePageLoads_;
        // raceRows_ keeps this load's order. Post-time order fills only the time table, whose row
        // r is raceRows_[r]. Race-code order also regroups day_, which the race grid, its clicks
        // and the course pages use.
        if (order == RaceOrder::PostTime) {
            fillTimeGrid(*timeGrid_, raceRows_, checks, s);
            return;
        }
        day_ = groupRaceDay(raceRows_);
        // The real-time fetch tool follows the grouped day's anyNotFinal flag.
        toolbar_->EnableTool(kToolSokuhou, day_.anyNotFinal);
        fillRaceGrid(*raceGrid_, day_, checks, s);
    });
}

void RaceSelectFrame::ShowRaceSelectPage() { LoadRacePage(RaceOrder::Racecode); }

void RaceSelectFrame::ShowTimeOrderPage() { LoadRacePage(RaceOrder::PostTime); }

void RaceSelectFrame::MakeChangeInfo()
{
    // Built from raceRows_ as last loaded; from the constructor, that is race-code order.
    runReportingDbError([&] { changeInfo_ = makeChangeInfoText(raceRows_, readChangeInfoRunners(kaisaibi_)); });
}

void RaceSelectFrame::UpdateSokuhouOddsTool()
{
    runReportingDbError(
        [&] { toolbar_->EnableTool(kToolSokuhouOdds, countRacesWithoutFinalOdds(kaisaibi_) > 0); });
}

int RaceSelectFrame::ShownPage() const { return notebook_ ? notebook_->GetSelection() : -1; }

void RaceSelectFrame::OnPageChanged(wxBookCtrlEvent& event)
{
    // Page p from kFixedPages on is course p - kFixedPages. A course without result races is
    // refused, and the notebook returns to the previous page. Pages 0 to 3 reload on every visit.
    const int p = event.GetSelection();
    const int k = p - kFixedPages;
    if (k >= 0 && static_cast<size_t>(k) < day_.places.size()) {
        runReportingDbError([&] {
            if (countResultRaces(kaisaibi_, day_.places[static_cast<size_t>(k)]) > 0) {
                ShowSeisekiIchiranPage(static_cast<size_t>(k), false);
                return;
            }
            showMessage(u8("成績が確定しているレースがありません"));
            // Back once the notebook has finished this change: a change
            // made inside it would leave the notebook's own selection on
            // the refused page.
            const int old = event.GetOldSelection();
            // ChangeSelection raises no page-change event, so going back does not run this handler
            // again.
            if (old >= 0) CallAfter([this, old] { notebook_->ChangeSelection(static_cast<size_t>(old)); });
        });
        return;
    }
    if (p == 0) ShowRaceSelectPage();
    else if (p == 1) ShowTimeOrderPage();
    else if (p == 2) ReloadJockeyPage();
    else if (p == 3) ReloadCheckUmaPage();
}

// ---------------------------------------------------------------- meetings

void RaceSelectFrame::OpenMeeting(const std::optional<IBPP::Date>& day, const char* noneMessage)
{
    if (!day) {
        showMessage(u8(noneMessage));
        return;
    }
    opener::openRaceSelectFrame(GetMDIParent(), *day);
}

void RaceSelectFrame::OnPrevKaisai(wxCommandEvent&)
{
    runReportingDbError(
        [&] { OpenMeeting(previousMeetingDay(kaisaibi_), "この開催より前の開催は登録されていません"); });
}

void RaceSelectFrame::OnNextKaisai(wxCommandEvent&)
{
    runReportingDbError([&] { OpenMeeting(nextMeetingDay(kaisaibi_), "次の開催は登録されていません"); });
}

void RaceSelectFrame::OnOtherKaisai(wxCommandEvent&) { opener::openKaisaiSelectFrame(GetMDIParent()); }

void RaceSelectFrame::OnBabaIdxCalc(wxCommandEvent&)
{
    // The calculation needs a course, so it acts only while a results page is shown.
    const int k = ShownPage() - kFixedPages;
    if (k < 0 || static_cast<size_t>(k) >= day_.places.size()) return;
    opener::openBabaIdxCalcDialog(GetMDIParent(), kaisaibi_, day_.places[static_cast<size_t>(k)]);
}

// ---------------------------------------------------------------- grid clicks

void RaceSelectFrame::OnGridLeftDblClick(wxGridEvent& event)
{
    const wxObject* source = event.GetEventObject();
    const int row = event.GetRow(), col = event.GetCol();
    if (source == raceGrid_) {
        // In the race grid the course is col / 3 and the race number is row + 1. The mark column
        // (col % 3 == 0) does nothing, the card column opens the race with 0 and the results
        // column with 13. Example: column 5, row 2 is race 3 of the second course, opened with 13.
        if (col < 0 || col % 3 == 0) return;
        const RaceSelectRace* race = raceOfNumber(day_, static_cast<size_t>(col / 3), row + 1);
        if (race) opener::openShutsubahyouFrame(GetMDIParent(), race->racecode, col % 3 == 1 ? 0 : 13, false);
    } else if (source == timeGrid_) {
        // Row r of the time table is raceRows_[r], which holds while the time table was the race
        // page loaded last.
        if (row >= 0 && static_cast<size_t>(row) < raceRows_.size())
            opener::openShutsubahyouFrame(GetMDIParent(), raceRows_[static_cast<size_t>(row)].racecode, 0, false);
    } else if (source == jockeyGrid_ && jockeyHelper_) {
        runReportingDbError([&] { jockeyHelper_->OnCellAction(row, col); });
    } else if (source == checkUmaGrid_ && checkUmaHelper_) {
        runReportingDbError([&] { checkUmaHelper_->OnCellAction(row, col); });
    } else {
        event.Skip();
    }
}

void RaceSelectFrame::OnGridCellClick(wxGridEvent& event)
{
    // Skipped first so the grid still selects the cell. The check menu opens only from a mark cell
    // holding a race: a race grid column with col % 3 == 0, or column 0 of the time table. Left
    // and right clicks both come here.
    event.Skip();
    const wxObject* source = event.GetEventObject();
    const int row = event.GetRow(), col = event.GetCol();
    std::string racecode;
    if (source == raceGrid_ && col >= 0 && col % 3 == 0) {
        if (const RaceSelectRace* race = raceOfNumber(day_, static_cast<size_t>(col / 3), row + 1))
            racecode = race->racecode;
    } else if (source == timeGrid_ && col == 0 && row >= 0 && static_cast<size_t>(row) < raceRows_.size()) {
        racecode = raceRows_[static_cast<size_t>(row)].racecode;
    }
    if (!racecode.empty()) showCheckRaceMenu(static_cast<wxWindow*>(event.GetEventObject()), racecode);
}

// ---------------------------------------------------------------- real-time data

wxString RaceSelectFrame::GetNotifyKey() const { return makeNotifyKey(ownIPCInstanceId(), serial_); }

void RaceSelectFrame::WatchTaskStart(long pid)
{
    // A pid of 0 means the task did not start, so no busy cursor is set.
    if (pid == 0) {
        showMessage(u8("データ取得を開始できませんでした"));
        return;
    }
    // Busy until the task's window is there, as for the main window's acquisitions.
    startCursor_ = std::make_unique<AcquisitionStartCursor>(pid);
}

void RaceSelectFrame::StartRealtimeTask(const std::vector<wxString>& args, const std::vector<SokuhouPair>& pairs,
                                        bool notified)
{
    // The callback keeps only a weak pointer to alive_ and returns once it has expired; pairs and
    // notified are captured by value, and nothing else of this window.
    const std::weak_ptr<bool> alive = alive_;
    WatchTaskStart(startReportingTask(args, [alive, pairs, notified](const wxString& line) {
        if (alive.expired()) return;
        // A notified fetch that got its data has answered with the day's
        // changes already (OnIPCEvent).
        if (notified && (line == taskreport::kCompleted || line == taskreport::kNoData)) return;
        showMessage(sokuhouOutcomeText(pairs, line));
    }));
}

void RaceSelectFrame::RequestSokuhou(bool notify)
{
    runReportingDbError([&] {
        // The fetch is refused while any race still lacks horse numbers. The key passed with
        // notify is what OnIPCEvent matches in the task's report.
        if (countEntriesStageRaces(kaisaibi_) > 0) {
            showMessage(u8("馬番が取得されていないレースがあります。JRA-VANデータ取得を行ってください。"));
            return;
        }
        const std::string day = dayKey(kaisaibi_);
        StartRealtimeTask(sokuhouArgs(day, notify, GetNotifyKey().ToStdString()), sokuhouPairs(day), notify);
    });
}

void RaceSelectFrame::OnSokuhou(wxCommandEvent&) { RequestSokuhou(false); }

void RaceSelectFrame::OnSokuhouOdds(wxCommandEvent&)
{
    runReportingDbError([&] {
        if (countOddsTargetRaces(kaisaibi_) == 0) {
            showMessage(u8("取得対象のレースがありませんでした。\n(全てのレースの馬番が取得されていない、または、"
                           "すべてのレースのオッズが取得済み)"));
            return;
        }
        const std::vector<SokuhouPair> pairs = sokuhouOddsPairs(dayKey(kaisaibi_));
        StartRealtimeTask(sokuhouTaskArgs(pairs), pairs, false);
    });
}

void RaceSelectFrame::OnChangeInfoLink(wxHyperlinkEvent&)
{
    // While the fetch tool is enabled, the link fetches with notify and the change text comes with
    // the task's report (OnIPCEvent). Otherwise the text held from the last load is shown.
    if (toolbar_->GetToolEnabled(kToolSokuhou)) {
        RequestSokuhou(true);
        return;
    }
    showMessage(changeInfo_.empty() ? u8("変更情報はありません") : changeInfo_);
}

// ---------------------------------------------------------------- items

void RaceSelectFrame::ReloadShownPage()
{
    const int p = ShownPage();
    // Only the two race pages and the jockey page reload here. Every results page is cleared, and
    // the shown one is reloaded at once with force. The odds tool and change text are then
    // refreshed.
    if (p == 0) ShowRaceSelectPage();
    else if (p == 1) ShowTimeOrderPage();
    else if (p == 2) ReloadJockeyPage();
    ClearSeisekiData();
    const int k = p - kFixedPages;
    if (k >= 0 && static_cast<size_t>(k) < day_.places.size()) ShowSeisekiIchiranPage(static_cast<size_t>(k), true);
    UpdateSokuhouOddsTool();
    MakeChangeInfo();
}

void RaceSelectFrame::OnIPCEvent(const wxString& item, const void* data, size_t size, wxIPCFormat)
{
    const std::string day = dayKey(kaisaibi_);
    const SokuhouReport report = readSokuhouReport(item, data, size);
    if (report.sokuhou) {
        // A real-time report reloads the shown page only when it concerns this day.
        // ReloadShownPage runs first, so the change text shown below is the fresh one.
        if (sokuhouConcernsDay(report, day)) ReloadShownPage();
        // Shown once the sender has its answer: the task that sent it holds
        // the acquisition lock until then.
        if (!report.notifyKey.empty() && wxString(report.notifyKey) == GetNotifyKey()) {
            const wxString text = changeInfo_.empty() ? u8("変更情報はありません。") : changeInfo_;
            CallAfter([text] { showMessage(text); });
        }
        return;
    }
    if (!ipcitem::is(item, ipcitem::kCheckRace)) return;
    // A check-list change names its day in its first 8 bytes; only the two race pages, which show
    // check marks, reload.
    if (size < 8 || !data || std::string(static_cast<const char*>(data), 8) != day) return;
    const int p = ShownPage();
    if (p == 0) ShowRaceSelectPage();
    else if (p == 1) ShowTimeOrderPage();
}

void RaceSelectFrame::OnClose(wxCloseEvent&)
{
    // Unregistered here so no IPC event reaches a closing window; clearing registered_ keeps the
    // destructor from unregistering again.
    if (registered_) unregisterIPCEventHandler(this);
    registered_ = false;
    Destroy();
}

RaceSelectFrame* openRaceSelectFrame(MDIParentEx* parent, const IBPP::Date& kaisaibi)
{
    const std::string name = makeRaceSelectFrameName(kaisaibi);
    // One window per day: a frame already open under the day's name is returned instead of
    // creating a second one.
    if (findMDIChildByName(parent, name))
        return dynamic_cast<RaceSelectFrame*>(wxWindow::FindWindowByName(name, parent));
    return new RaceSelectFrame(parent, kaisaibi);
}
