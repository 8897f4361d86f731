// The races of one meeting day in a tab: by course, by post time, the day's
// jockeys and check horses, one results page per course, the change link
// and the real-time requests. One window per day.
#pragma once

#include "ibpp.h"
#include "ipc.h"
#include "mdi_child.h"
#include "race_list_grid.h"
#include "race_select_model.h"
#include "task_process.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

class AcquisitionStartCursor;
class wxBookCtrlEvent;
class wxGrid;
class wxGridEvent;
class wxHyperlinkCtrl;
class wxHyperlinkEvent;
class wxNotebook;
class wxToolBar;

class RaceSelectFrame : public MDIChildEx, public IPCEventHandler {
public:
    using RaceSelectGridCellRenderer = ::RaceSelectGridCellRenderer;

    enum Id {
        kToolOtherKaisai = 200,
        kToolPrevKaisai = 201,
        kToolNextKaisai = 202,
        kToolSokuhou = 203,
        kToolSokuhouOdds = 204,
        kRaceGridId = 206,
        kTimeGridId = 207,
        kJockeyGridId = 208,
        kCheckUmaGridId = 209,
        kNotebookId = 210,
        kBabaIdxCalcButton = 211,
        kToolIkkatsu = 212,
        kChangeLinkId = 213,
    };
    // Pages before the results pages.
    static constexpr int kFixedPages = 4;

    RaceSelectFrame(MDIParentEx* parent, const IBPP::Date& kaisaibi);
    ~RaceSelectFrame() override;

    void OnIPCEvent(const wxString& item, const void* data, size_t size, wxIPCFormat format) override;

    // Page loads; a database error shows its text and the page keeps what it showed.
    void ShowRaceSelectPage();
    void ShowTimeOrderPage();
    void MakeChangeInfo();
    void UpdateSokuhouOddsTool();
    // Builds the results page of the course at position k unless it is
    // built and `force` is false.
    void ShowSeisekiIchiranPage(size_t k, bool force);
    void RequestSokuhou(bool notify);

    // Handlers, callable by tests without the events.
    void OnPrevKaisai(wxCommandEvent& event);
    void OnNextKaisai(wxCommandEvent& event);
    void OnOtherKaisai(wxCommandEvent& event);
    void OnSokuhou(wxCommandEvent& event);
    void OnSokuhouOdds(wxCommandEvent& event);
    void OnChangeInfoLink(wxHyperlinkEvent& event);
    void OnBabaIdxCalc(wxCommandEvent& event);
    void OnGridLeftDblClick(wxGridEvent& event);
    void OnGridCellClick(wxGridEvent& event);

    // The key that ends a notified fetch's report for this window.
    wxString GetNotifyKey() const;
    const IBPP::Date& Kaisaibi() const { return kaisaibi_; }
    wxGrid* RaceGrid() const { return raceGrid_; }
    wxGrid* TimeGrid() const { return timeGrid_; }
    wxNotebook* Notebook() const { return notebook_; }
    wxToolBar* ToolBar() const { return toolbar_; }
    const std::vector<RaceSelectRace>& RaceRows() const { return raceRows_; }
    const std::vector<std::string>& Places() const { return day_.places; }
    const wxString& ChangeInfo() const { return changeInfo_; }
    class GridKaisaiJockeyHelper* JockeyHelper() const { return jockeyHelper_; }
    class GridKaisaiCheckUmaList* CheckUmaHelper() const { return checkUmaHelper_; }
    // The results page of the course at position k.
    class SeisekiIchiranPage* SeisekiPage(size_t k) const { return seisekiPages_.at(k); }
    // How often a race page (0 or 1) was loaded.
    int RacePageLoads() const { return racePageLoads_; }

private:
    void BuildToolBar();
    void BuildRaceSelectPage(const wxFont& font);
    void BuildTimeOrderPage(const wxFont& font);
    void BuildJockeyPage();
    void BuildCheckUmaPage();
    void BuildSeisekiPage(const std::string& place);
    void ReloadJockeyPage();
    void ReloadCheckUmaPage();
    void ClearSeisekiData();
    void ReloadShownPage();
    void LoadRacePage(RaceOrder order);
    // A fetch of `pairs` that tells how it ended; a `notified` one (the
    // change link's) answers a plain completion or no data with the day's
    // changes alone (OnIPCEvent), and tells every other end.
    void StartRealtimeTask(const std::vector<wxString>& args, const std::vector<SokuhouPair>& pairs, bool notified);
    void WatchTaskStart(long pid);
    void OpenMeeting(const std::optional<IBPP::Date>& day, const char* noneMessage);
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnClose(wxCloseEvent& event);
    int ShownPage() const;

    IBPP::Date kaisaibi_;
    wxToolBar* toolbar_ = nullptr;
    wxGrid* raceGrid_ = nullptr;
    wxGrid* timeGrid_ = nullptr;
    wxGrid* jockeyGrid_ = nullptr;
    wxGrid* checkUmaGrid_ = nullptr;
    class GridKaisaiJockeyHelper* jockeyHelper_ = nullptr;    // owned by its grid
    class GridKaisaiCheckUmaList* checkUmaHelper_ = nullptr;  // owned by its grid
    wxHyperlinkCtrl* changeLink_ = nullptr;
    std::vector<class SeisekiIchiranPage*> seisekiPages_;
    wxNotebook* notebook_ = nullptr;
    std::vector<RaceSelectRace> raceRows_;
    RaceDay day_;
    wxString changeInfo_;
    long serial_;
    bool registered_ = false;
    int racePageLoads_ = 0;
    std::unique_ptr<AcquisitionStartCursor> startCursor_;
    // Gone with the window: a task that ends later tells nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Activates the window of the day, or opens it; the window.
RaceSelectFrame* openRaceSelectFrame(MDIParentEx* parent, const IBPP::Date& kaisaibi);
