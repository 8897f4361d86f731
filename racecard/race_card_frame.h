// The race card window: one tab per race and mode with a toolbar, the
// two-line race header and a notebook of pages; the standard card grid, the
// marks, the check race and sorting.
#pragma once

#include "check_race_menu.h"
#include "grid_sort.h"
#include "ipc.h"
#include "mdi_child.h"
#include "printing.h"
#include "race_card_model.h"
#include "race_card_rows.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <wx/grid.h>
#include <wx/menu.h>

class AcquisitionStartCursor;
class GridKaniPageBase;
class GridOddsHelper;
class GridSeisekiSenrekiHelper;
class NavigraphView;
class wxNotebook;
class wxStaticText;
class wxPanel;
class wxToolBar;

// Logical pages of the card.
enum RaceCardPage { kPageStandard = 0, kPageNavigraph = 2, kPageOdds = 3, kPageMemo = 12, kPageSeiseki = 13, kPageCount = 14 };

enum class DenmaColumn;

// The main card grid: one row per runner, every cell drawn by its column's renderer.
class GridDenmaHelperBase : public GridHelper, public RaceCardRows {
public:
    GridDenmaHelperBase(std::set<std::string>& filterKeys, OddsRowPtr& odds);
    ~GridDenmaHelperBase() override;

    // The marks of the race and the check lists of the runners.
    void LoadSirusiAndCheckUma();
    void LoadRows() override;
    void SetupGrid() override;
    wxString GetSortKey(int col) const override;
    void SortRows(GridSortComparer* comparer) override;
    void ShowSortedRows() override;
    // Every row its runner's height: 0 for a hidden (消し馬) runner.
    void SetRowHeights();
    void OnCellAction(int row, int col) override;
    void OnCellRightClick(int row, int col) override;

    // The card's two colour rules; k is the past-run index or -1.
    wxColour GetCellBackColour(int row, const wxColour& preferred, const wxColour& second, int k) const;
    wxColour GetCellTextColour(int row, const wxColour& preferred, int k) const;

    // Mark row (id, text, horse code) and check-list row, or none.
    IBPP::Row SirusiOf(const std::string& umacode) const;
    IBPP::Row CheckUmaOf(const std::string& umacode) const;
    bool IsKesiUma(const std::string& umacode) const;
    int DisplayUmaban(const IBPP::Row& runner) const;
    const OddsRowPtr& Odds() const { return odds_; }
    // The header's registered field size.
    int FieldSize() const;
    const wxFont& CellFont() const { return cellFont_; }
    const wxFont& BoldFont() const { return boldFont_; }
    const wxFont& LargeBoldFont() const { return largeBoldFont_; }
    double Scale() const;
    // The grid column of a kind (and past-run index), -1 when not shown.
    int ColumnOf(DenmaColumn kind, int param = -1) const;

    // Right click on the mark column: the card pops the mark menu up.
    std::function<void(const std::string& umacode)> onSirusiMenu;

    class DenmaColRendererFactory;
    class DenmaColRendererBase;

protected:
    // Appends a column of that kind; the standard card's settings decide the optional ones.
    void AddColumn(DenmaColumn kind, const char* header, int width, int param = -1);
    bool AddOptionalColumn(DenmaColumn kind);
    // Special-entry card: the columns of `hidden` get width 0, the jockey column its label.
    void AdjustForTokubetsu(std::initializer_list<DenmaColumn> hidden);
    std::vector<std::shared_ptr<DenmaColRendererFactory>> columns_;

private:
    std::map<std::string, IBPP::Row> sirusi_;
    std::map<std::string, IBPP::Row> checkUma_;
    wxFont cellFont_, boldFont_, largeBoldFont_;
    std::set<std::string>& filterKeys_;
    OddsRowPtr& odds_;
};

// Column kinds of the main grids.
enum class DenmaColumn {
    Umaban, YosouSirusi, UmaName, Seirei, Odds, Jockey, Trainer, TenkaiSihyou, Zensou, ABCDRank, AveRank, Bataiju,
    Chakujun
};

class GridDenmaHelperBase::DenmaColRendererBase : public wxGridCellStringRenderer {
public:
    DenmaColRendererBase(GridDenmaHelperBase& helper, DenmaColumn kind, wxString header, int width, int param);
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;
    virtual void OnRightClick(int row);
    virtual void OnDoubleClick(int row);
    // The frame-number line over a row whose frame differs from the row above.
    void DrawWakuSeparator(wxDC& dc, int row, const wxRect& rect);

    DenmaColumn Kind() const { return kind_; }
    const wxString& HeaderText() const { return header_; }
    int Width() const { return width_; }
    int Param() const { return param_; }
    int RestThreshold() const { return restThreshold_; }

private:
    struct Cell;
    void DrawUmaban(Cell& c);
    void DrawYosouSirusi(Cell& c);
    void DrawUmaName(Cell& c);
    void DrawSeirei(Cell& c);
    void DrawOdds(Cell& c);
    void DrawJockey(Cell& c);
    void DrawTrainer(Cell& c);
    void DrawTenkaiSihyou(Cell& c);
    void DrawZensou(Cell& c);
    void DrawRestBar(Cell& c);
    void DrawABCDRank(Cell& c);
    void DrawAveRank(Cell& c);
    void DrawBataiju(Cell& c);
    void DrawChakujun(Cell& c);

    GridDenmaHelperBase& helper_;
    DenmaColumn kind_;
    wxString header_;
    int width_;
    int param_;
    int restThreshold_;
};

class GridDenmaHelperBase::DenmaColRendererFactory {
public:
    DenmaColRendererFactory(DenmaColumn kind, const char* header, int width, int param = -1)
        : kind_(kind), header_(wxString::FromUTF8(header)), width_(width), param_(param)
    {
    }
    ~DenmaColRendererFactory()
    {
        if (renderer_) renderer_->DecRef();
    }
    DenmaColRendererFactory(const DenmaColRendererFactory&) = delete;
    DenmaColRendererFactory& operator=(const DenmaColRendererFactory&) = delete;
    // The column's one renderer, with one more reference for the caller.
    DenmaColRendererBase* Create(GridDenmaHelperBase& helper);
    DenmaColumn Kind() const { return kind_; }
    int Param() const { return param_; }

private:
    DenmaColumn kind_;
    wxString header_;
    int width_;
    int param_;
    wxGridCellRenderer* renderer_ = nullptr;
};

// The standard card: columns by the user's settings.
class GridStandardDenmaHelper : public GridDenmaHelperBase {
public:
    GridStandardDenmaHelper(std::set<std::string>& filterKeys, OddsRowPtr& odds);
    void LoadRows() override;
};

// The grid beside the navigraph: the standard card's columns and settings
// without trainer, past runs and body weight.
class GridNaviGraphGridDenmaHelper : public GridDenmaHelperBase {
public:
    GridNaviGraphGridDenmaHelper(std::set<std::string>& filterKeys, OddsRowPtr& odds);
    void LoadRows() override;
};

using RaceCardMenu = ActionMenu;

// The mark of a horse in a race: -9999 ruled out, -1 cleared. A horse
// without registration number gets the message; a database error shows its
// text. "YosouSirusi" goes out only after a write.
class SirusiRightMenuHandler {
public:
    SirusiRightMenuHandler(std::string racecode, std::string umacode, int id)
        : racecode_(std::move(racecode)), umacode_(std::move(umacode)), id_(id)
    {
    }
    void Run() const;
    int Id() const { return id_; }

private:
    std::string racecode_, umacode_;
    int id_;
};
void setYosouSirusi(const std::string& racecode, const std::string& umacode, int id);

// The race and paddock videos of a past race.
class RacingViewerMenuHandler {
public:
    RacingViewerMenuHandler(std::string racecode, int kind) : racecode_(std::move(racecode)), kind_(kind) {}
    void Run() const;

private:
    std::string racecode_;
    int kind_;  // 0 race, 1 paddock
};
RaceCardMenu BuildRaceVideoMenu(const std::string& racecode);

RaceCardMenu BuildSirusiMenu(const std::string& racecode, const std::string& umacode);

class ShutsubahyouFrame : public MDIChildEx, public IPCEventHandler, public PrintablePage, public CSVSupportPage {
public:
    ShutsubahyouFrame(MDIParentEx* parent, const std::string& racecode, int initialPage, bool tokubetsu);
    ~ShutsubahyouFrame() override;

    class ShutsubahyouSorter;

    void ReloadRaceData();
    // Places the command rows, then the header and the pages below them.
    void LayoutToolBar() override;
    // The client area starts below the command rows.
    wxPoint GetClientAreaOrigin() const override;
    // The bar of the command rows that holds the tool (ids 100 to 108); nullptr without it.
    wxToolBar* CommandBar(int id) const;
    void OnIPCEvent(const wxString& item, const void* data, size_t size, wxIPCFormat format) override;
    void ApplyPendingIPCEvents() override;
    // The race card page writes the race card CSV, the results page the
    // results CSV (race_card_csv.cpp).
    bool CanWriteCSV() override;
    std::optional<std::filesystem::path> WriteCSV() override;

    void ApplyKesiUma();
    void LoadOdds();
    void UpdateRaceHeader();
    void ShowCurrentPage();
    void UpdateOddsCaption();
    void LoadCheckRace();
    // Handlers of the toolbar; tests call them without a popup.
    void OnCheckRaceMenu(wxCommandEvent& event);
    void OnPrevRace(wxCommandEvent& event);
    void OnNextRace(wxCommandEvent& event);
    void OnOtherCourseRace(wxCommandEvent& event);
    void OnFetchOdds(wxCommandEvent& event);
    void OnFetchBataijuSeiseki(wxCommandEvent& event);
    void OnPlayRaceVideo(wxCommandEvent& event);
    void OnPlayPaddockVideo(wxCommandEvent& event);
    void OnOddsPage(wxCommandEvent& event);
    void OnOddsAxis(wxCommandEvent& event);
    void LayoutOddsPage();
    // The 1-based position of the toggled horse tool (155 to 182), 1 when none.
    int GetOddsAxisSelection() const;
    // The odds view and its second value last applied (0 and 0 before any).
    std::pair<int, int> OddsView() const { return oddsView_; }
    wxToolBar* OddsBetTypeToolBar() const { return oddsBetTypes_; }
    wxToolBar* OddsHorseToolBar() const { return oddsHorses_; }
    GridOddsHelper* OddsHelper() const { return oddsHelper_; }
    // The horse number of the runner whose horse tool is toggled (the first runner's when none).
    int OddsAxisUmaban() const;
    // The odds grid in the view last applied, from the current odds row.
    void ShowOddsView();


    // False when the construction stopped (no header row or a database error).
    bool IsBuilt() const { return built_; }
    // A database error stopped the construction.
    bool HasFailed() const { return failed_; }
    const RaceCardModel& Model() const { return model_; }
    RaceCardModel& Model() { return model_; }
    int CurrentPage() const { return currentPage_; }
    wxNotebook* Notebook() const { return notebook_; }
    GridStandardDenmaHelper* StandardHelper() const { return standardHelper_; }
    GridNaviGraphGridDenmaHelper* NavigraphHelper() const { return navigraphHelper_; }
    GridSorter& Sorter() const;
    wxStaticText* HeaderText(int index) const { return headerTexts_[static_cast<size_t>(index)]; }
    // The items kept while the card was not the front tab.
    const std::vector<wxString>& PendingItems() const { return pending_; }
    // How often the race data was read again since the card was built.
    int RaceDataReloads() const { return reloads_; }
    // The compact page's helper (簡易出馬表, 情報 to 適性), nullptr until it is shown.
    GridKaniPageBase* KaniHelper(int page) const;
    // What a tool of the simple card's toolbar does (ids 127 to 140).
    void OnKaniItem(wxCommandEvent& event);
    // The results grid of page 13 and its tools 193 to 197.
    GridSeisekiSenrekiHelper* SeisekiHelper() const { return seisekiHelper_; }
    wxToolBar* SeisekiToolBar() const { return seisekiTools_; }
    void OnSeisekiMode(wxCommandEvent& event);

    // Results page, race memo, past-run filter, layouts and tooltips (race_card_results_page.cpp,
    // race_card_memo_page.cpp, race_card_filter_panel.cpp).
    struct SeisekiPage;
    struct RaceMemo;
    struct ToolStrip;
    struct FilterPanel;
    void BuildRaceInfoPanel();
    void LoadHaraimodosi();
    void RefreshCurrentPageRows();
    void OnToggleHaraimodosi(wxCommandEvent& event);
    void OnRaceMemoChanged(wxCommandEvent& event);
    void OnRaceMemoKillFocus(wxFocusEvent& event);
    // Saves a changed memo; false when the write failed (the text stays changed).
    bool SaveRaceMemo();
    void OnKakosouFilter();
    void OnToggleKesiUma(wxCommandEvent& event);
    void LayoutStandardPage();
    void LayoutKaniPage();
    void LayoutNavigraphPage();
    void OnGridMotionVuxPopup(wxMouseEvent& event);
    // The comment tooltip of a cell of the standard grid; the grid remembers its last cell.
    void UpdateVuxPopup(const wxGridCellCoords& cell);
    const SeisekiPage* Seiseki() const { return seiseki_.get(); }
    const RaceMemo* Memo() const { return memo_.get(); }
    FilterPanel* Filter() const { return filter_.get(); }

    // Printing: the navigraph page prints its navigraph, every other page the race card.
    bool CanPrint() override;
    bool CreateDrawer(MyPrintout* printout) override;
    // The navigraph panel of page 2, nullptr until the page is shown.
    NavigraphView* Navigraph() const { return navigraph_; }
    wxGrid* NavigraphGrid() const { return navigraphGrid_; }
    // Page 2's panel and its line toolbar (tools 185 to 191), nullptr until the page is shown.
    wxWindow* NavigraphPagePanel() const { return navigraphPage_; }
    ToolStrip* NavigraphLines() const { return navigraphLines_.get(); }
    // The command rows: bars that wrap when the card is narrow.
    ToolStrip* Commands() const { return commands_.get(); }
    // Stores the seven line switches and repaints the navigraph.
    void OnNavigraphOption(wxCommandEvent& event);
    // A double click in the panel: the results page of the past race under the mouse.
    void OnNavigraphDClick(const wxPoint& pos);

private:
    void Build(int initialPage);
    void BuildToolBar(const IBPP::Row& checkRace);
    // The check-race tool, first on its bar: the list's name and colour, or "チェック".
    static void AddCheckRaceTool(wxToolBar* bar, const IBPP::Row& checkRace);
    void UpdateOddsFetchTool();
    void BuildHeaderPanel();
    // The header's height at this width: its blocks wrap when it is narrow.
    int HeaderHeight(int width) const;
    void BuildPages();
    // One builder per page, each into the page's placeholder.
    void BuildStandardPage(wxWindow* placeholder);
    // Right click on a mark cell pops the mark menu up over the helper's grid.
    void BindSirusiMenu(GridDenmaHelperBase& helper);
    void BuildOddsPage(wxWindow* placeholder);
    void ShowStandardPage(wxWindow* placeholder);
    void StepRace(const char* sql);
    void StartSokuhouTask(const std::vector<SokuhouPair>& pairs);
    void OnPageSize(wxSizeEvent& event);
    void BuildSeisekiPage(wxWindow* placeholder);
    // Hands the results grid the race's runners once per reading and reloads its rows.
    void ShowSeisekiPage();
    // Places the payouts and the information panel by the page's width; the page scrolls what it cannot show.
    void LayoutSeisekiPage();
    // The results grid as wide as the page shows and as high as its rows need, within the page's height.
    void SizeSeisekiGrid();
    void BuildRaceMemoPage(wxWindow* placeholder);
    void ShowRaceMemoPage();
    void BuildFilterToolBar(wxWindow* parent);
    // Moves the filter panel onto the shown page 0 or 1.
    void PlaceFilterPanel(wxWindow* page);
    void OnSlowPaceDClick(wxMouseEvent& event);
    int LogicalPage(int notebookIndex) const;
    int NotebookIndex(int logicalPage) const;
    void OnClose(wxCloseEvent& event);
    void OnNotebookPageChanged(wxBookCtrlEvent& event);
    // False when the selected page cannot be shown, its message then coming
    // once the event that chose it is done; sets the print tool by the selection.
    bool ShowPageEmptyMessage();
    void OnGridCellDClick(wxGridEvent& event);
    void OnGridCellRightClick(wxGridEvent& event);
    void ApplyItem(const wxString& lowerItem);
    bool IsFrontTab() const;
    // The compact pages: built on their first show, then filled.
    void BuildKaniPage(wxWindow* placeholder);
    void BuildKaniHelperPage(wxWindow* placeholder, int page);
    bool ShowKaniPage(int page, wxWindow* holder);
    bool ForwardSeisekiCellEvent(wxGridEvent& event, bool doubleClick);
    bool ForwardKaniCellEvent(wxGridEvent& event, bool doubleClick);
    // A memo item of one of its horses or its race: the visible compact page refreshes its marks.
    void RefreshKaniMarks();

    void BuildNavigraphPage(wxWindow* placeholder);
    void ShowNavigraphPage(wxWindow* holder);
    void OnNavigraphGridMotion(wxMouseEvent& event);

    RaceCardModel model_;
    int currentPage_;
    bool built_ = false;
    bool failed_ = false;
    bool registered_ = false;
    std::vector<wxString> pending_;
    int reloads_ = 0;
    std::unique_ptr<ToolStrip> commands_;
    int commandsHeight_ = 0;
    wxPanel* headerPanel_ = nullptr;
    std::vector<wxStaticText*> headerTexts_;
    wxNotebook* notebook_ = nullptr;
    std::vector<wxWindow*> pages_;  // by logical page; nullptr when not in the notebook
    GridStandardDenmaHelper* standardHelper_ = nullptr;
    GridNaviGraphGridDenmaHelper* navigraphHelper_ = nullptr;
    wxPanel* oddsPanel_ = nullptr;
    wxToolBar* oddsBetTypes_ = nullptr;
    wxToolBar* oddsHorses_ = nullptr;
    wxGrid* oddsGrid_ = nullptr;
    GridOddsHelper* oddsHelper_ = nullptr;  // deleted with its grid
    std::pair<int, int> oddsView_{0, 0};
    std::unique_ptr<ShutsubahyouSorter> sorter_;
    std::vector<std::unique_ptr<RunnerOrder>> orders_;
    std::map<int, GridKaniPageBase*> kaniHelpers_;  // deleted with their grids
    GridSeisekiSenrekiHelper* seisekiHelper_ = nullptr;  // deleted with its grid
    wxToolBar* seisekiTools_ = nullptr;
    int seisekiHandedOver_ = -1;  // the reload whose rows the results grid holds
    std::unique_ptr<SeisekiPage> seiseki_;
    std::unique_ptr<RaceMemo> memo_;
    std::unique_ptr<FilterPanel> filter_;
    wxGridCellCoords vuxCell_{-1, -1};  // the standard grid's cell of the last tooltip
    NavigraphView* navigraph_ = nullptr;  // a child window of page 2
    wxGrid* navigraphGrid_ = nullptr;
    wxWindow* navigraphPage_ = nullptr;
    std::unique_ptr<ToolStrip> navigraphLines_;
    // Busy from a fetch's start until its task's window is there.
    std::unique_ptr<AcquisitionStartCursor> fetchCursor_;
    // A fetch that ends after the card has gone tells nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The only opener of race cards: activates the card of the race and mode
// when one is open, else builds one. Returns the card (nullptr when a
// database error stopped its construction; the message has been shown).
ShutsubahyouFrame* openShutsubahyouFrame(MDIParentEx* parent, const std::string& racecode, int initialPage,
                                         bool tokubetsu);
// "Shutsubahyou" or "TokubetsuTouroku" followed by the race code.
std::string shutsubahyouWindowName(const std::string& racecode, bool tokubetsu);
