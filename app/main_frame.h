// The main window: menus, the application toolbar with the search box, the
// tabs of the child windows, and the placement it keeps.
#pragma once

#include "mdi_child.h"
#include "dbaccess.h"
#include "message_boxes.h"

#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>

class AcquisitionStartCursor;
class wxBoxSizer;
class wxButton;
class wxControl;
class wxPrintPreview;
class wxRadioButton;
class wxTextCtrl;
class wxToolBar;

// Command ids of the main menu and the application toolbar.
enum MainCommandId {
    ID_OpenKaisaiSelect = 2,
    ID_JVImport = 3,
    ID_KijunTime = 4,
    ID_BabaIdx = 5,
    ID_StdPaceIdx = 6,
    ID_LevelIdx = 7,
    ID_SlowPaceCheck = 8,
    ID_KyoriIdx = 9,
    ID_ClassIdx = 10,
    ID_OpenJockeyCatalog = 11,
    ID_OpenTrainerCatalog = 12,
    ID_ReadKijunTimeFiles = 13,
    ID_ReadBabaIdxFiles = 14,
    ID_CloseTab = 15,
    ID_OpenCheckUmaList = 16,
    ID_VuxImport = 17,
    ID_Options = 18,
    ID_HomePage = 19,
    ID_OnlineHelp = 20,
    ID_VersionUp = 21,
    ID_DataSetup = 22,
    ID_CSV = 23,
    ID_PrintPreview = 24,
    ID_OpenTokubetsuSelect = 25,
    ID_OpenBabaIdxSelect = 26,
    ID_MigrateSpeedIdx = 29,
    ID_MigrateUserData = 30,
    ID_MigrateVux = 31,
    ID_InitJVDb = 32,
    ID_InitVuxDb = 33,
    ID_InitUserDb = 34,
    ID_DbOptimise = 35,
    ID_OpenProgramFolder = 36,
    ID_SearchUma = 37,
    ID_SearchJockey = 38,
    ID_SearchTrainer = 39,
    ID_SearchRace = 40,
    ID_ToolbarSearch = 41,
    ID_OpenDatFolder = 42,
    ID_JVLinkSettings = 43,
    ID_Print = wxID_PRINT,  // 5010
};

// Where the main window stands: position and size of its normal state.
struct WindowPlacement {
    wxPoint pos;
    wxSize size;
    bool maximized = false;
};

// The stored placement fitted to the screens: a window whose top edge lies on
// no display goes to (200, 200) (or the first display's corner), and the size
// is cut to the bounding box of all displays.
WindowPlacement fitPlacementToDisplays(const WindowPlacement& stored, const std::vector<wxRect>& displays);
std::vector<wxRect> displayRects();
// The normal placement when none is stored: 800 x 600 (at most the work
// area, narrower than which the tool bar would not show every tool), centred
// on the work area; maximised.
WindowPlacement defaultPlacement(const wxRect& workArea);

// The frame's state at close, and what of it is written to the settings.
struct FrameCloseState {
    wxRect rect;              // current position and size
    bool maximized = false;
    bool iconized = false;
    wxRect normalRect;        // the last normal (not maximised, not minimised) one
    bool maximizedBeforeIconize = false;
};
void saveWindowPlacement(const FrameCloseState& state);

// The one top-level window of an interactive instance: a tabbed frame with
// one tab per child window, the main menu, the application toolbar with the
// search box and the close-tab button.
class MyFrame : public MDIParentEx {
public:
    MyFrame();
    ~MyFrame() override;

    // Restores the saved placement and starts receiving inter-process items
    // (the start-up calls it before showing the frame).
    void Start();
    void RestorePlacement();

    void OnChildrenChanged() override;
    virtual void OnClose(wxCloseEvent& event);

    wxToolBar* GetApplicationToolBar() const { return toolbar_; }
    wxButton* GetCloseTabButton() const { return closeTabButton_; }
    wxTextCtrl* GetSearchText() const { return searchText_; }
    // Whether the search box stands on two lines (a narrow window).
    bool IsSearchBoxStacked() const { return searchStacked_; }

    // The print preview of the front tab, or nullptr when it cannot print.
    std::unique_ptr<wxPrintPreview> CreatePreviewOfCurrentPage();

    // Command handlers (menu, toolbar, accelerator).
    void OnCloseTab(wxCommandEvent& event);
    void OnToolbarSearch(wxCommandEvent& event);
    // A kind chosen in the overflow menu while the search box is behind the
    // toolbar's overflow arrow.
    void OnOverflowSearch(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnPrintPreview(wxCommandEvent& event);
    void OnCSV(wxCommandEvent& event);
    void OnOpenProgramFolder(wxCommandEvent& event);
    void OnOpenDatFolder(wxCommandEvent& event);
    void OnJVLinkSettings(wxCommandEvent& event);
    void OnHomePage(wxCommandEvent& event);
    void OnOnlineHelp(wxCommandEvent& event);
    void OnInitJVDb(wxCommandEvent& event);
    void OnInitVuxDb(wxCommandEvent& event);
    void OnInitUserDb(wxCommandEvent& event);
    void OnDbOptimise(wxCommandEvent& event);
    void OnReadKijunTimeFiles(wxCommandEvent& event);
    void OnJVImport(wxCommandEvent& event);
    void OnVuxImport(wxCommandEvent& event);
    void OnOpenKaisaiSelect(wxCommandEvent& event);
    void OnOpenBabaIdxSelect(wxCommandEvent& event);
    void OnIdxEditor(wxCommandEvent& event);
    void OnOpenTokubetsuSelect(wxCommandEvent& event);
    void OnOpenCheckUmaList(wxCommandEvent& event);
    void OnOptions(wxCommandEvent& event);
    void OnVersionUp(wxCommandEvent& event);
    void OnOpenJockeyCatalog(wxCommandEvent& event);
    void OnOpenTrainerCatalog(wxCommandEvent& event);
    void OnDataSetup(wxCommandEvent& event);
    void OnReadBabaIdxFiles(wxCommandEvent& event);
    void OnMigrateSpeedIdx(wxCommandEvent& event);
    void OnMigrateUserData(wxCommandEvent& event);
    void OnMigrateVux(wxCommandEvent& event);
    void OnMenuOpen(wxMenuEvent& event);

private:
    void CreateMenus();
    void CreateApplicationToolBar();
    // Puts the search box on two lines while the toolbar would not fit the
    // width on one, so that every tool and control stays reachable.
    void FitToolBarToWidth(int width);
    // The search box and the close-tab button in the overflow menu while the
    // window is too narrow for them; again each time they are put on the bar.
    void OfferToolBarControlsInOverflowMenu();
    // The search box's radio button of a kind (ID_SearchUma to ID_SearchRace).
    wxRadioButton* SearchKindRadio(int id) const;
    // Orients the search box for the width; the size it then needs.
    wxSize ArrangeSearchBox(int width);
    void DisablePendingCommands();
    void OnSize(wxSizeEvent& event);
    void OnMaximize(wxMaximizeEvent& event);
    void OnMove(wxMoveEvent& event);
    void OnPageChanging(wxAuiNotebookEvent& event);
    void OnPageChanged(wxAuiNotebookEvent& event);
    void UpdatePrintTool(wxWindow* page);
    // Keeps the normal placement while the window is in its normal state, and
    // gives it back when the window leaves the maximised state.
    void RememberNormalPlacement();
    void InitialiseDatabase(DbId id, const wxString& question);
    void StartAcquisition(const std::vector<wxString>& args);

    wxToolBar* toolbar_ = nullptr;
    wxButton* closeTabButton_ = nullptr;
    wxTextCtrl* searchText_ = nullptr;
    wxControl* searchBlock_ = nullptr;
    wxBoxSizer* searchSizer_ = nullptr;
    int otherToolsWidth_ = 0;  // the bar without the search box
    bool searchStacked_ = false;
    bool searchRefitPending_ = false;
    wxRect normalRect_;
    bool lastMaximized_ = false;
    // The sizes a window has before it is on the screen are the toolkit's
    // passing ones, not a placement.
    bool mapped_ = false;
    // Left the maximised state; the window manager's restored size not yet come.
    bool restorePending_ = false;
    wxSize maximizedSize_;
    std::unique_ptr<AcquisitionStartCursor> startCursor_;

    wxDECLARE_EVENT_TABLE();
};

// The JV-Link settings call's folder chooser: a directory dialog.
std::string chooseJVDataFolderInDialog(const std::string& current);

// The help that the build puts beside the program, opened by オンラインヘルプ.
extern const char* const kHelpFileName;
// Its path, or empty when it is not there.
std::string helpFilePath();
