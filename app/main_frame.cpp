#include "main_frame.h"
#include "db_error_report.h"

#include "acquisition_end.h"
#include "acquisition_lock.h"
#include "baba_idx_select_frame.h"
#include "db_reinit.h"
#include "db_setup.h"
#include "dialog_layout.h"
#include "idx_files.h"
#include "idx_input.h"
#include "ipc.h"
#include "ipc_items.h"
#include "jvlink_holder.h"
#include "message_service.h"
#include "openers.h"
#include "printing.h"
#include "seiseki_ichiran_grid.h"
#include "setup_year_dialog.h"
#include "startup.h"
#include "task_process.h"
#include "text_convert.h"
#include "tool_row.h"
#include "ui_style.h"
#include "window_openers.h"
#include "user_setting.h"
#include "folders.h"
#include "message_boxes.h"
#include "check_uma_send.h"
#include "stop_signal.h"
#include "migration_folder.h"
#include "migration_model.h"
#include "search_model.h"
#include "csv_file_writer.h"
#include "jvimport_dialog.h"
#include "window_by_title.h"

#include <wx/accel.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/control.h>
#include <wx/sizer.h>
#include <wx/print.h>
#include <wx/propgrid/propgrid.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/tooltip.h>
#include <wx/utils.h>


#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

// ------------------------------------------------------------------ placement

std::vector<wxRect> displayRects()
{
    std::vector<wxRect> rects;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) rects.push_back(wxDisplay(i).GetGeometry());
    return rects;
}

namespace {

// Whether enough of the window's top edge lies on one display to grab it.
bool topEdgeOnDisplay(const wxPoint& pos, const wxSize& size, const std::vector<wxRect>& displays)
{
    const wxRect strip(pos, wxSize(std::max(size.x, 1), std::min(std::max(size.y, 1), 30)));
    for (const wxRect& d : displays) {
        const wxRect in = d.Intersect(strip);
        if (in.width >= std::min(strip.width, 50) && in.height >= std::min(strip.height, 10)) return true;
    }
    return false;
}

}  // namespace

WindowPlacement fitPlacementToDisplays(const WindowPlacement& stored, const std::vector<wxRect>& displays)
{
    WindowPlacement p = stored;
    if (p.size.x <= 0 || p.size.y <= 0) p.size = wxSize(800, 600);
    if (displays.empty()) return p;
    wxRect all = displays.front();
    for (const wxRect& d : displays) all.Union(d);
    p.size.x = std::min(p.size.x, all.width);
    p.size.y = std::min(p.size.y, all.height);
    if (!topEdgeOnDisplay(p.pos, p.size, displays)) {
        p.pos = wxPoint(200, 200);
        if (!topEdgeOnDisplay(p.pos, p.size, displays)) p.pos = displays.front().GetTopLeft();
    }
    // A window that would fit on the display of its corner but runs past that
    // display's right or bottom edge moves back onto it (the default place on
    // a small screen); a larger one keeps its place.
    for (const wxRect& d : displays) {
        if (!d.Contains(p.pos) || stored.size.x > d.width || stored.size.y > d.height) continue;
        p.pos.x = std::min(p.pos.x, d.GetRight() + 1 - p.size.x);
        p.pos.y = std::min(p.pos.y, d.GetBottom() + 1 - p.size.y);
        break;
    }
    return p;
}

WindowPlacement defaultPlacement(const wxRect& workArea)
{
    wxSize size(800, 600);
    size.DecTo(workArea.GetSize());
    return WindowPlacement{wxRect(size).CentreIn(workArea).GetPosition(), size, true};
}

void saveWindowPlacement(const FrameCloseState& state)
{
    // A minimised window keeps the placement it had before.
    const bool useNormal = state.iconized && !state.normalRect.IsEmpty();
    const bool maximized = state.iconized ? state.maximizedBeforeIconize : state.maximized;
    const wxRect r = useNormal ? state.normalRect : state.rect;
    setUserSettingLong("DisplayX", r.x);
    setUserSettingLong("DisplayY", r.y);
    if (maximized) {
        setUserSettingLong("DisplayMaximize", 1);
        return;
    }
    setUserSettingLong("DisplayWidth", r.width);
    setUserSettingLong("DisplayHeight", r.height);
    setUserSettingLong("DisplayMaximize", 0);
}

// ------------------------------------------------------------------ MyFrame

const char* const kHelpFileName = "kvro_tarly_help.html";

std::string helpFilePath() { return findResourceFile(kHelpFileName); }

wxBEGIN_EVENT_TABLE(MyFrame, MDIParentEx)
    EVT_MENU(ID_OpenProgramFolder, MyFrame::OnOpenProgramFolder)
    EVT_MENU(ID_OpenDatFolder, MyFrame::OnOpenDatFolder)
    EVT_MENU(ID_JVLinkSettings, MyFrame::OnJVLinkSettings)
    EVT_MENU(ID_HomePage, MyFrame::OnHomePage)
    EVT_MENU(ID_OnlineHelp, MyFrame::OnOnlineHelp)
    EVT_BUTTON(ID_ToolbarSearch, MyFrame::OnToolbarSearch)
    EVT_MENU(ID_CSV, MyFrame::OnCSV)
    EVT_MENU(ID_PrintPreview, MyFrame::OnPrintPreview)
    EVT_MENU(ID_InitJVDb, MyFrame::OnInitJVDb)
    EVT_MENU(ID_InitVuxDb, MyFrame::OnInitVuxDb)
    EVT_MENU(ID_InitUserDb, MyFrame::OnInitUserDb)
    EVT_MENU(ID_DbOptimise, MyFrame::OnDbOptimise)
    EVT_MENU(ID_ReadBabaIdxFiles, MyFrame::OnReadBabaIdxFiles)
    EVT_MENU(ID_JVImport, MyFrame::OnJVImport)
    EVT_MENU(ID_VuxImport, MyFrame::OnVuxImport)
    EVT_MENU(ID_OpenKaisaiSelect, MyFrame::OnOpenKaisaiSelect)
    EVT_MENU(ID_OpenTokubetsuSelect, MyFrame::OnOpenTokubetsuSelect)
    EVT_MENU(ID_OpenCheckUmaList, MyFrame::OnOpenCheckUmaList)
    EVT_MENU(ID_Options, MyFrame::OnOptions)
    EVT_MENU(ID_VersionUp, MyFrame::OnVersionUp)
    EVT_MENU(ID_OpenBabaIdxSelect, MyFrame::OnOpenBabaIdxSelect)
    EVT_MENU_RANGE(ID_KijunTime, ID_ClassIdx, MyFrame::OnIdxEditor)
    EVT_MENU(ID_OpenJockeyCatalog, MyFrame::OnOpenJockeyCatalog)
    EVT_MENU(ID_OpenTrainerCatalog, MyFrame::OnOpenTrainerCatalog)
    EVT_MENU(ID_DataSetup, MyFrame::OnDataSetup)
    EVT_MENU(ID_ReadKijunTimeFiles, MyFrame::OnReadKijunTimeFiles)
    EVT_MENU(ID_MigrateSpeedIdx, MyFrame::OnMigrateSpeedIdx)
    EVT_MENU(ID_MigrateUserData, MyFrame::OnMigrateUserData)
    EVT_MENU(ID_MigrateVux, MyFrame::OnMigrateVux)
    EVT_MENU(ID_Print, MyFrame::OnPrint)
    EVT_SIZE(MyFrame::OnSize)
    EVT_MAXIMIZE(MyFrame::OnMaximize)
    EVT_MOVE(MyFrame::OnMove)
    EVT_BUTTON(ID_CloseTab, MyFrame::OnCloseTab)
    EVT_MENU(ID_CloseTab, MyFrame::OnCloseTab)
    EVT_MENU_RANGE(ID_SearchUma, ID_SearchRace, MyFrame::OnOverflowSearch)
    EVT_CLOSE(MyFrame::OnClose)
wxEND_EVENT_TABLE()

MyFrame::MyFrame()
    : MDIParentEx(nullptr, wxID_ANY, mainFrameTitle(), wxPoint(50, 50), wxSize(1024, 768),
                  wxDEFAULT_FRAME_STYLE | wxVSCROLL | wxHSCROLL, "frame")
{
    wxIcon icon;
    icon.CopyFromBitmap(loadResourceBitmap(101));
    if (icon.IsOk()) SetIcon(icon);

    wxAcceleratorEntry accel(wxACCEL_CTRL, 'W', ID_CloseTab);
    SetAcceleratorTable(wxAcceleratorTable(1, &accel));

    CreateMenus();
    CreateApplicationToolBar();
    DisablePendingCommands();
    GetTabs()->Hide();  // until the first child exists
    normalRect_ = GetRect();

    GetTabs()->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGING, &MyFrame::OnPageChanging, this);
    GetTabs()->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &MyFrame::OnPageChanged, this);
    Bind(wxEVT_MENU_OPEN, &MyFrame::OnMenuOpen, this);
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown() || event.GetEventObject() != this || mapped_) return;
        mapped_ = true;
        CallAfter([this] { SetMinSize(wxDefaultSize); });
    });
    searchText_->Bind(wxEVT_TEXT_ENTER, &MyFrame::OnToolbarSearch, this);
}

MyFrame::~MyFrame()
{
    // The tabs outlive this part of the frame; their events must not reach it.
    GetTabs()->Unbind(wxEVT_AUINOTEBOOK_PAGE_CHANGING, &MyFrame::OnPageChanging, this);
    GetTabs()->Unbind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &MyFrame::OnPageChanged, this);
}

void MyFrame::Start()
{
    RestorePlacement();
    if (!startIPCServer()) showMessage(u8("インタープロセス通信の起動に失敗しました。"));
}

void MyFrame::CreateMenus()
{
    auto* command = new wxMenu;
    command->Append(ID_OpenKaisaiSelect, u8("開催日選択画面...\tCtrl-K"));
    command->Append(ID_OpenTokubetsuSelect, u8("特別登録馬画面...\tCtrl-T"));
    command->Append(ID_OpenJockeyCatalog, u8("騎手一覧画面...\tCtrl-J"));
    command->Append(ID_OpenTrainerCatalog, u8("調教師一覧画面...\tCtrl-S"));
    command->AppendSeparator();
    command->Append(ID_Print, u8("印刷(&P)...\tCtrl-P"));
    command->Append(ID_PrintPreview, u8("印刷プレビュー(&V)"));
    command->Append(ID_CSV, u8("CSV出力(&C)"));
    command->AppendSeparator();
    command->Append(ID_OpenCheckUmaList, u8("チェック馬リスト(&W)"));
    command->AppendSeparator();
    command->Append(ID_VuxImport, u8("VUXコメント取得(&K)"));

    auto* speed = new wxMenu;
    speed->Append(ID_KijunTime, u8("基準タイム(&T)"));
    speed->Append(ID_BabaIdx, u8("馬場指数(&O)"));
    speed->Append(ID_ClassIdx, u8("クラス指数(&C)"));
    speed->Append(ID_KyoriIdx, u8("距離指数(&D)"));
    speed->Append(ID_StdPaceIdx, u8("標準ペース指数(&P)"));
    speed->Append(ID_LevelIdx, u8("レベル指数(&L)"));
    speed->Append(ID_SlowPaceCheck, u8("スローペースチェック(&S)"));
    speed->AppendSeparator();
    speed->Append(ID_ReadKijunTimeFiles, u8("基準タイム読み込み(&R)"));
    speed->Append(ID_ReadBabaIdxFiles, u8("馬場指数読み込み(&Y)"));

    auto* database = new wxMenu;
    database->Append(ID_JVImport, u8("データ取得(&D)...\tCtrl-D"));
    database->AppendSeparator();
    database->Append(ID_DataSetup, u8("データセットアップ(&S)"));
    database->AppendSeparator();
    auto* init = new wxMenu;
    init->Append(ID_InitJVDb, u8("JRA-VANデータ(&J)"));
    init->Append(ID_InitVuxDb, u8("ヴュクスコメント(&K)"));
    init->Append(ID_InitUserDb, u8("ユーザーデータ(メモ・印・設定など)(&U)"));
    database->AppendSubMenu(init, u8("データベース初期化(&I)"));
    database->Append(ID_DbOptimise, u8("データベース最適化(&O)"));

    auto* tools = new wxMenu;
    tools->Append(ID_Options, u8("オプション設定(&O)...\tCtrl-O"));
    tools->AppendSeparator();
    tools->Append(ID_OpenProgramFolder, u8("KVRO Tarlyのフォルダーを開く(&F)"));
    tools->Append(ID_OpenDatFolder, u8("DATフォルダーを開く(&D)"));
    tools->AppendSeparator();
    tools->Append(ID_JVLinkSettings, u8("JV-&Link設定"));
    tools->AppendSeparator();
    auto* migrate = new wxMenu;
    migrate->Append(ID_MigrateSpeedIdx, u8("スピード指数関連データ(&S)"));
    migrate->Append(ID_MigrateUserData, u8("ユーザーメモ関連データ(&U)"));
    migrate->Append(ID_MigrateVux, u8("ヴュクスコメント(&K)"));
    tools->AppendSubMenu(migrate, u8("ケルヴォ2005からデータを移行する(&T)"));

    auto* help = new wxMenu;
    help->Append(ID_OnlineHelp, u8("オンラインヘルプ(&H)...\tCtrl-H"));
    help->Append(ID_HomePage, u8("ノーヴェインのホームページを開く(&I)...\tCtrl-I"));
    help->AppendSeparator();
    help->Append(ID_VersionUp, u8("バージョンアップ(&A)"));

    auto* bar = new wxMenuBar;
    bar->Append(command, u8("コマンド(&C)"));
    bar->Append(speed, u8("スピード指数(&S)"));
    bar->Append(database, u8("データベース(&D)"));
    bar->Append(tools, u8("ツール(&T)"));
    bar->Append(help, u8("ヘルプ(&H)"));
    InstallMenuBar(bar);
}

namespace {

// The search box's kinds, in their order on the box.
struct SearchKindChoice {
    int id;
    const char* label;
    opener::SearchKind kind;
};
const SearchKindChoice kSearchKinds[] = {
    {ID_SearchUma, "競走馬", opener::SearchKind::Uma},
    {ID_SearchJockey, "騎手", opener::SearchKind::Jockey},
    {ID_SearchTrainer, "調教師", opener::SearchKind::Trainer},
    {ID_SearchRace, "レース", opener::SearchKind::Race},
};

// The images are larger than the toolbar's bitmap size: shown at that size,
// the whole toolbar fits a window of 800 pixels.
wxBitmap toolBitmap(int image, const wxSize& size)
{
    const wxBitmap bitmap = loadResourceBitmap(image);
    if (!bitmap.IsOk() || bitmap.GetSize() == size) return bitmap;
    return wxBitmap(bitmap.ConvertToImage().Rescale(size.x, size.y, wxIMAGE_QUALITY_HIGH));
}

}  // namespace

void MyFrame::CreateApplicationToolBar()
{
    toolbar_ = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_FLAT, kApplicationToolBarName);
    toolbar_->SetMargins(0, 0);
    toolbar_->SetToolBitmapSize(wxSize(24, 18));
    const auto tool = [this](int id, int image, const wxString& tip) {
        toolbar_->AddTool(id, wxString(), toolBitmap(image, toolbar_->GetToolBitmapSize()), tip);
    };
    tool(ID_JVImport, 130, u8("JRA-VANデータを取得します。"));
    tool(ID_Print, 129, u8("今開いている画面を印刷します。"));
    toolbar_->AddSeparator();
    tool(ID_OpenKaisaiSelect, 145, u8("開催日選択画面を開きます。"));
    tool(ID_OpenTokubetsuSelect, 142, u8("特別登録馬レース選択画面を開きます。"));
    tool(ID_OpenJockeyCatalog, 139, wxString());
    tool(ID_OpenTrainerCatalog, 138, wxString());
    toolbar_->AddSeparator();
    tool(ID_ReadBabaIdxFiles, 135, u8("DATフォルダにある馬場指数ファイルを読み込みます。"));
    tool(ID_OpenBabaIdxSelect, 134, u8("馬場指数計算する開催日を選択する画面を開きます。"));
    toolbar_->AddSeparator();
    tool(ID_HomePage, 132, u8("ノーヴェインのホームページを開きます。"));
    tool(ID_OnlineHelp, 133, u8("オンラインヘルプを開きます。"));
    toolbar_->AddSeparator();

    // The search box: the four kinds, the field and its button on one line,
    // or the kinds above the field when the window is too narrow for one
    // line (FitToolBarToWidth). Without a group style the four form one
    // group, the first one selected.
    searchBlock_ = new wxControl(toolbar_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    auto* kinds = new wxBoxSizer(wxHORIZONTAL);
    for (const SearchKindChoice& choice : kSearchKinds) {
        auto* radio = new wxRadioButton(searchBlock_, choice.id, u8(choice.label));
        kinds->Add(radio, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    }
    SearchKindRadio(kSearchKinds[0].id)->SetValue(true);
    searchText_ = new wxTextCtrl(searchBlock_, wxID_ANY, wxString(), wxDefaultPosition, wxSize(120, -1),
                                 wxTE_PROCESS_ENTER);
    auto* field = new wxBoxSizer(wxHORIZONTAL);
    field->Add(searchText_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    // The button as wide as GTK draws its text and padding.
    field->Add(new wxButton(searchBlock_, ID_ToolbarSearch, u8("検索")), 0, wxALIGN_CENTER_VERTICAL);
    searchSizer_ = new wxBoxSizer(wxHORIZONTAL);
    searchSizer_->Add(kinds, 0, wxALIGN_CENTER_VERTICAL);
    searchSizer_->Add(field, 0, wxALIGN_CENTER_VERTICAL);
    searchBlock_->SetSizerAndFit(searchSizer_);
    toolbar_->AddControl(searchBlock_);
    toolbar_->AddStretchableSpace();
    closeTabButton_ = new wxButton(toolbar_, ID_CloseTab, u8("×"), wxDefaultPosition, wxSize(24, 24));
    closeTabButton_->Disable();
    toolbar_->AddControl(closeTabButton_);
    toolbar_->Realize();
    toolbar_->EnableTool(ID_Print, false);
    SetToolBar(toolbar_);
    otherToolsWidth_ = toolbar_->GetBestSize().x - searchBlock_->GetSize().x;
    keepOverflowArrowRoom(toolbar_);
    OfferToolBarControlsInOverflowMenu();
}

wxRadioButton* MyFrame::SearchKindRadio(int id) const
{
    return static_cast<wxRadioButton*>(searchBlock_->FindWindow(id));
}

void MyFrame::OfferToolBarControlsInOverflowMenu()
{
    // A window narrower than the whole bar puts its end behind the overflow
    // arrow: the search there is one of its kinds, the text taken in the
    // dialog when the field has none.
    std::vector<OverflowEntry> kinds;
    for (const SearchKindChoice& choice : kSearchKinds) kinds.push_back({u8(choice.label), choice.id});
    offerInOverflowMenu(searchBlock_, u8("検索"), kinds, FindWindow(ID_ToolbarSearch));
    offerInOverflowMenu(closeTabButton_, OverflowEntry{u8("タブを閉じる"), ID_CloseTab}, closeTabButton_);
}

wxSize MyFrame::ArrangeSearchBox(int width)
{
    // The box's widths follow its font (a new font measures its controls
    // anew).
    searchSizer_->SetOrientation(wxHORIZONTAL);
    searchStacked_ = width < otherToolsWidth_ + searchSizer_->CalcMin().x;
    searchSizer_->SetOrientation(searchStacked_ ? wxVERTICAL : wxHORIZONTAL);
    searchBlock_->Layout();
    return searchSizer_->CalcMin();
}

void MyFrame::FitToolBarToWidth(int width)
{
    if (ArrangeSearchBox(width) == searchBlock_->GetSize() || searchRefitPending_) return;
    // GTK keeps the size a control had when it was put on the bar: put there
    // again at its new size, after the toolkit's own layout.
    searchRefitPending_ = true;
    CallAfter([this] {
        searchRefitPending_ = false;
        const wxSize size = ArrangeSearchBox(GetClientSize().x);
        if (size == searchBlock_->GetSize()) return;
        const int id = searchBlock_->GetId();
        const int pos = toolbar_->GetToolPos(id);
        wxToolBarToolBase* tool = toolbar_->RemoveTool(id);
        searchBlock_->SetMinSize(size);
        searchBlock_->SetSize(size);
        searchBlock_->Layout();
        if (tool) toolbar_->InsertTool(pos, tool);
        toolbar_->Realize();
        OfferToolBarControlsInOverflowMenu();
        Layout();
    });
}

// The speed-index menu's commands and the editors they open.
static const std::map<int, opener::IdxEditor>& idxEditorCommands()
{
    static const std::map<int, opener::IdxEditor> commands = {
        {ID_KijunTime, opener::IdxEditor::KijunTime},   {ID_BabaIdx, opener::IdxEditor::BabaIdx},
        {ID_StdPaceIdx, opener::IdxEditor::StdPaceIdx}, {ID_LevelIdx, opener::IdxEditor::LevelIdx},
        {ID_SlowPaceCheck, opener::IdxEditor::SlowPaceCheck}, {ID_KyoriIdx, opener::IdxEditor::KyoriIdx},
        {ID_ClassIdx, opener::IdxEditor::ClassIdx},
    };
    return commands;
}

void MyFrame::DisablePendingCommands()
{
    // A command stays disabled while the opener of its window is missing.
    std::vector<int> pending;
    // The selection lists open through their library's openers.
    if (!opener::hasKaisaiSelectFrame()) pending.push_back(ID_OpenKaisaiSelect);
    if (!opener::hasTokubetsuSelectFrame()) pending.push_back(ID_OpenTokubetsuSelect);
    if (!opener::hasCheckUmaList()) pending.push_back(ID_OpenCheckUmaList);
    if (!opener::hasUserSettingDialog()) pending.push_back(ID_Options);
    if (!opener::hasVersionUpDialog()) pending.push_back(ID_VersionUp);
    if (!opener::hasDbOptimiseDialog()) pending.push_back(ID_DbOptimise);
    if (!opener::hasBabaIdxSelectFrame()) pending.push_back(ID_OpenBabaIdxSelect);
    // The index table editors, each through its opener.
    for (const auto& [id, editor] : idxEditorCommands())
        if (!opener::hasIdxEditor(editor)) pending.push_back(id);
    if (!opener::hasJockeyCatalog()) pending.push_back(ID_OpenJockeyCatalog);
    if (!opener::hasTrainerCatalog()) pending.push_back(ID_OpenTrainerCatalog);
    wxMenuBar* bar = GetMenuBar();
    for (int id : pending) {
        if (bar->FindItem(id)) bar->Enable(id, false);
        if (toolbar_->FindById(id)) toolbar_->EnableTool(id, false);
    }
    // The search box opens the search dialogs through their opener.
    if (!opener::hasSearchDialog())
        for (wxWindow* w : searchBlock_->GetChildren()) w->Disable();
}

// ------------------------------------------------------------------ tabs

void MyFrame::OnChildrenChanged()
{
    wxAuiNotebook* tabs = GetTabs();
    if (!tabs) return;
    if (tabs->GetPageCount() > 0) {
        closeTabButton_->Enable();
        tabs->Show();
        Layout();
    } else {
        closeTabButton_->Disable();
        tabs->Hide();
    }
    UpdatePrintTool(GetCurrentPage());
}

void MyFrame::OnPageChanging(wxAuiNotebookEvent& event)
{
    event.Skip();
    wxAuiNotebook* tabs = GetTabs();
    const int sel = event.GetSelection();
    if (event.GetEventObject() != tabs || sel < 0 || static_cast<size_t>(sel) >= tabs->GetPageCount()) return;
    // Items that arrived while the page was hidden apply before it shows.
    if (auto* handler = dynamic_cast<IPCEventHandler*>(tabs->GetPage(static_cast<size_t>(sel))))
        handler->ApplyPendingIPCEvents();
}

void MyFrame::OnPageChanged(wxAuiNotebookEvent& event)
{
    event.Skip();
    wxAuiNotebook* tabs = GetTabs();
    const int sel = event.GetSelection();
    if (event.GetEventObject() != tabs || sel < 0 || static_cast<size_t>(sel) >= tabs->GetPageCount()) return;
    UpdatePrintTool(tabs->GetPage(static_cast<size_t>(sel)));
}

void MyFrame::UpdatePrintTool(wxWindow* page)
{
    toolbar_->EnableTool(ID_Print, pageCanPrint(page));
}

void MyFrame::OnMenuOpen(wxMenuEvent& event)
{
    wxMenu* menu = event.GetMenu();
    if (!menu) {
        event.Skip();
        return;
    }
    wxWindow* page = GetCurrentPage();
    auto* csv = dynamic_cast<CSVSupportPage*>(page);
    const bool canPrint = pageCanPrint(page);
    const bool canCsv = csv && csv->CanWriteCSV();
    if (menu->FindItem(ID_Print)) {
        menu->Enable(ID_Print, canPrint);
        menu->Enable(ID_PrintPreview, canPrint);
    }
    if (menu->FindItem(ID_CSV)) menu->Enable(ID_CSV, canCsv);
}

void MyFrame::OnCloseTab(wxCommandEvent&)
{
    wxWindow* page = GetCurrentPage();
    if (!page) return;
    closeTabButton_->Disable();
    // The child's destruction enables the button again while tabs remain.
    if (!page->Close()) closeTabButton_->Enable();
}

// ------------------------------------------------------------------ placement

void MyFrame::RestorePlacement()
{
    WindowPlacement p = defaultPlacement(displayWorkArea(this));
    try {
        // Without a stored size no normal placement was ever saved.
        const wxSize size(getUserSettingLong("DisplayWidth", -1), getUserSettingLong("DisplayHeight", -1));
        if (size.x >= 0 && size.y >= 0) {
            const WindowPlacement stored{wxPoint(getUserSettingLong("DisplayX", 100), getUserSettingLong("DisplayY", 100)),
                                         size, false};
            p = fitPlacementToDisplays(stored, displayRects());
        }
        p.maximized = getUserSettingLong("DisplayMaximize", 1) == 1;
    } catch (const IBPP::Exception&) {
        // What cannot be read keeps the default.
    }
    Move(p.pos);
    SetSize(p.size);
    normalRect_ = wxRect(p.pos, p.size);
    // GTK puts a window on the screen at the smallest size its content
    // allows before it gives it its own, and a window manager restores a
    // window shown maximised to the size it came with: until the window is
    // on the screen, its normal size is its least.
    SetMinSize(p.size);
    Maximize(p.maximized);
    lastMaximized_ = p.maximized;
}

void MyFrame::RememberNormalPlacement()
{
    if (!mapped_ || IsIconized()) return;
    if (IsMaximized()) {
        lastMaximized_ = true;
        restorePending_ = false;
        maximizedSize_ = GetSize();
        return;
    }
    // Taken out of the maximised state, the window comes back at its normal
    // placement, given once the manager's restored size has come: the manager
    // may know another (the place it chose as the window came).
    if (lastMaximized_) restorePending_ = true;
    lastMaximized_ = false;
    if (restorePending_) {
        if (GetSize() == maximizedSize_ && GetSize() != normalRect_.GetSize()) return;
        restorePending_ = false;
        if (GetRect() != normalRect_) SetSize(normalRect_);
        return;
    }
    normalRect_ = GetRect();
}

void MyFrame::OnSize(wxSizeEvent&)
{
    FitToolBarToWidth(GetClientSize().x);
    Layout();
    RememberNormalPlacement();
}

void MyFrame::OnMaximize(wxMaximizeEvent& event)
{
    event.Skip();
    RememberNormalPlacement();
}

void MyFrame::OnMove(wxMoveEvent& event)
{
    event.Skip();
    RememberNormalPlacement();
}

void MyFrame::OnClose(wxCloseEvent& event)
{
    FrameCloseState state;
    state.rect = GetRect();
    state.maximized = IsMaximized();
    state.iconized = IsIconized();
    state.normalRect = normalRect_;
    state.maximizedBeforeIconize = lastMaximized_;
    try {
        saveWindowPlacement(state);
    } catch (const IBPP::Exception&) {
        // The window closes all the same; the placement stays as stored.
    }
    event.Skip();
}

// ------------------------------------------------------------------ commands

void MyFrame::OnToolbarSearch(wxCommandEvent&)
{
    // Blanks typed before or after a name are no part of it.
    const wxString text = searchText(searchText_->GetValue());
    if (text.empty()) {
        showMessage(u8("検索する値を入力してください。"));
        return;
    }
    for (const SearchKindChoice& choice : kSearchKinds) {
        if (!SearchKindRadio(choice.id)->GetValue()) continue;
        opener::openSearchDialog(this, choice.kind, text.ToStdWstring());
        return;
    }
}

void MyFrame::OnOverflowSearch(wxCommandEvent& event)
{
    for (const SearchKindChoice& choice : kSearchKinds) {
        if (choice.id != event.GetId()) continue;
        // The kind stays chosen on the box; the field, out of sight, may be
        // empty: the dialog then waits for the text in its own box.
        SearchKindRadio(choice.id)->SetValue(true);
        opener::openSearchDialog(this, choice.kind, searchText(searchText_->GetValue()).ToStdWstring());
        return;
    }
}

std::unique_ptr<wxPrintPreview> MyFrame::CreatePreviewOfCurrentPage()
{
    auto* page = dynamic_cast<PrintablePage*>(GetCurrentPage());
    if (!page || !page->CanPrint()) return nullptr;
    auto preview = std::make_unique<MyPrintout>();
    auto print = std::make_unique<MyPrintout>();
    if (!page->CreateDrawer(preview.get()) || !page->CreateDrawer(print.get())) return nullptr;
    auto result = std::make_unique<wxPrintPreview>(preview.release(), print.release());
    if (!result->IsOk()) return nullptr;
    return result;
}

void MyFrame::OnPrint(wxCommandEvent&)
{
    auto* page = dynamic_cast<PrintablePage*>(GetCurrentPage());
    if (!page) return;
    wxPrinter printer;
    MyPrintout printout;
    if (!page->CanPrint() || !page->CreateDrawer(&printout)) {
        showMessage(u8("印刷データの取得に失敗しました"));
        return;
    }
    printer.Print(this, &printout, true);
}

void MyFrame::OnPrintPreview(wxCommandEvent&)
{
    if (!dynamic_cast<PrintablePage*>(GetCurrentPage())) return;
    std::unique_ptr<wxPrintPreview> preview = CreatePreviewOfCurrentPage();
    if (!preview) {
        showMessage(u8("印刷データの取得に失敗しました"));
        return;
    }
    const int height = wxDisplay(0u).GetGeometry().height - 70;
    const int width = static_cast<int>(height / 1.5);
    auto* frame = new wxPreviewFrame(preview.release(), this, u8("印刷プレビュー"), wxDefaultPosition,
                                     wxSize(width, height), wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT);
    frame->Initialize();
    // Initialize lays the frame out from its sizer, which may shrink it to
    // the tool bar (from the second preview of a run on): the page's size again.
    wxSize size(width, height);
    size.IncTo(wxSize(frame->GetSizer()->GetMinSize().x, 0));  // the whole tool bar
    frame->SetMinSize(wxSize(size.x, height / 2));
    frame->SetSize(size);
    centreOnParent(frame);
    frame->Show();
}

void MyFrame::OnCSV(wxCommandEvent&)
{
    auto* page = dynamic_cast<CSVSupportPage*>(GetCurrentPage());
    if (!page) return;
    if (const auto written = page->WriteCSV())
        showMessage(csvPlaceMessage(u8("CSVファイルを出力しました"), *written));
    else
        showMessage(u8("CSVファイルの出力に失敗しました"));
}

void MyFrame::OnOpenProgramFolder(wxCommandEvent&)
{
    wxLaunchDefaultApplication(wxString::FromUTF8(getProgramFolder()));
}

void MyFrame::OnOpenDatFolder(wxCommandEvent&)
{
    wxLaunchDefaultApplication(wxString::FromUTF8((std::filesystem::path(getProgramFolder()) / "DAT").string()));
}

void MyFrame::OnJVLinkSettings(wxCommandEvent&)
{
    // The component's own settings: on this platform the JV data folder.
    JVLinkHolder link;
    link.Init();
    if (link) link->SetUIProperties();
    link.Release();
}

std::string chooseJVDataFolderInDialog(const std::string& current)
{
    wxDirDialog dialog(wxTheApp->GetTopWindow(), u8("JV-Link設定"), wxString::FromUTF8(current),
                       wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return {};
    return dialog.GetPath().utf8_string();
}

// There is no home page on the web to open: the user is told so, and where
// the help is.
void MyFrame::OnHomePage(wxCommandEvent&)
{
    showMessage(u8("ノーヴェインのホームページはありません。使い方は「ヘルプ」の「オンラインヘルプ」をご覧ください。"));
}

// The help shipped beside the program, in the user's browser.
void MyFrame::OnOnlineHelp(wxCommandEvent&)
{
    const std::string path = helpFilePath();
    if (path.empty()) {
        const std::string expected = (std::filesystem::path(getExecutableFolder()) / kHelpFileName).string();
        showMessage(u8("ヘルプのファイルが見つかりませんでした: ") + wxString::FromUTF8(expected));
        return;
    }
    bool opened = false;
    {
        wxLogNull quiet;  // the failure is told below, in the program's words
        opened = wxLaunchDefaultBrowser(wxFileName::FileNameToURL(wxFileName(wxString::FromUTF8(path))));
    }
    if (!opened)
        showMessage(u8("ヘルプを開けませんでした。次のファイルをブラウザーで開いてください。\n") + wxString::FromUTF8(path));
}

void MyFrame::OnReadKijunTimeFiles(wxCommandEvent&)
{
    if (importKijunTimeInputFiles()) announceBabaIdxSaved();
}

void MyFrame::StartAcquisition(const std::vector<wxString>& args)
{
    startCursor_.reset();
    const long pid = startTaskProcess(args);
    if (pid == 0) {
        showMessage(u8("データ取得を開始できませんでした"));
        return;
    }
    // Starting the task takes a while on a busy machine: busy until its
    // window is there.
    startCursor_ = std::make_unique<AcquisitionStartCursor>(pid);
}

void MyFrame::OnOpenKaisaiSelect(wxCommandEvent&) { opener::openKaisaiSelectFrame(this); }
void MyFrame::OnOpenBabaIdxSelect(wxCommandEvent&) { opener::openBabaIdxSelectFrame(this); }

void MyFrame::OnIdxEditor(wxCommandEvent& event)
{
    auto it = idxEditorCommands().find(event.GetId());
    if (it != idxEditorCommands().end()) opener::openIdxEditor(this, it->second);
}

void MyFrame::OnOpenTokubetsuSelect(wxCommandEvent&) { opener::openTokubetsuSelectFrame(this); }

void MyFrame::OnOpenCheckUmaList(wxCommandEvent&) { opener::openCheckUmaList(this); }

void MyFrame::OnOptions(wxCommandEvent&)
{
    if (!opener::showUserSettingDialog(this)) return;
    // A new instance starts with the new settings once this one has closed
    // as usual (its placement saved).
    if (Close()) startTask({});
}

void MyFrame::OnVersionUp(wxCommandEvent&) { opener::openVersionUpDialog(this); }
// The import runs in a task process of its own, with its own window.
void MyFrame::OnVuxImport(wxCommandEvent&) { startTask({"--vximport"}); }

void MyFrame::OnOpenJockeyCatalog(wxCommandEvent&) { opener::openJockeyCatalog(this); }

void MyFrame::OnOpenTrainerCatalog(wxCommandEvent&) { opener::openTrainerCatalog(this); }

void MyFrame::OnJVImport(wxCommandEvent&)
{
    // A running acquisition comes back to the front, minimised or not, and
    // no second one starts. Its window lives in a task process, which takes
    // no messages, so it is found by its title on the display; the lock stops
    // a second run even where the window cannot be found.
    if (bringWindowToFront(jvImportWindowTitle())) return;
    if (isAcquisitionRunning()) return;
    StartAcquisition({"--jvimport"});
}

void MyFrame::OnDataSetup(wxCommandEvent&)
{
    if (isAcquisitionRunning()) {
        showMessage(u8("データ取得を実行中のため、新たにセットアップを開始することができません"));
        return;
    }
    try {
        if (isSetupFinished()) {
            showMessage(u8("既にセットアップが完了しています。再度セットアップを行いたい場合は、データベースを初期化してください"));
            return;
        }
    } catch (const IBPP::Exception& e) {
        showMessage(wxString::FromUTF8(dbErrorText(e)));
        return;
    }
    SetupYearDialog dialog(this);
    if (dialog.ShowModal() == AcquisitionEnd::YearChosen) StartAcquisition({"--jvimport", wxString::Format("%d", dialog.year())});
}

void MyFrame::OnReadBabaIdxFiles(wxCommandEvent&)
{
    if (ReadBabaIdxInputFiles()) announceBabaIdxSaved();
}

void MyFrame::OnInitJVDb(wxCommandEvent&)
{
    InitialiseDatabase(DbId::JV,
                       u8("JRA-VANデータをすべて削除し、データベースを空の状態にします。よろしいですか？\n"
                       "※JRA-VANデータの取得開始年を変更してデータベースを作り直したい場合、"
                       "データベースが壊れた場合などを除き、実行しないでください。"));
}

void MyFrame::OnInitVuxDb(wxCommandEvent&)
{
    InitialiseDatabase(DbId::Vux, u8("ヴュクスデータをすべて削除し、データベースを空の状態にします。よろしいですか？\n"
                                  "※データベースが壊れた場合などを除き、実行しないでください。"));
}

void MyFrame::OnInitUserDb(wxCommandEvent&)
{
    InitialiseDatabase(DbId::User,
                       u8("メモ・印・色の設定など、ユーザーデータをすべて削除し、データベースを空の状態にします。"
                       "よろしいですか？\n"
                       "※データベースが壊れた場合などを除き、実行しないでください。"));
}

void MyFrame::OnMigrateSpeedIdx(wxCommandEvent&)
{
    std::string folder;
    if (!findPredecessorFolder(this, folder)) return;
    const SpeedIdxTakeover takeover = migrateSpeedIdxFiles(folder);
    showMessage(u8(takeover.message()));
    if (!takeover.changed()) return;
    // Every instance ends and loads the files taken at its next start, so
    // that none writes its old tables over them.
    ClientSideIPC().PokeAll(ipcitem::kTopic, ipcitem::kCloseAll, nullptr, 0);
    Close();
}

void MyFrame::OnMigrateUserData(wxCommandEvent&)
{
    std::string folder, report;
    if (!findPredecessorFolder(this, folder)) return;
    bool done = false;
    {
        wxBusyCursor busy;
        done = migrateUserData(folder, report);
    }
    showMessage(u8((done ? "ユーザーデータの移行がすべて正常に完了しました。\n\n"
                         : "ユーザーデータの移行時にいくつかのエラーを検出しました。\n\n")
                   + report));
}

void MyFrame::OnMigrateVux(wxCommandEvent&)
{
    std::string folder, report;
    if (!findPredecessorFolder(this, folder)) return;
    bool copied = false;
    {
        wxBusyCursor busy;
        copied = migrateVuxArchives(folder, report);
    }
    if (!copied) {
        showMessage(u8(report));
        return;
    }
    // Cancel leaves the copied archives in VXDATA for a later import.
    if (askOkCancel(u8(report))) startTask({"--vximport"});
}

void MyFrame::OnDbOptimise(wxCommandEvent&) { opener::showDbOptimiseDialog(this); }

void MyFrame::InitialiseDatabase(DbId id, const wxString& question)
{
    if (!askYesNo(question)) return;
    if (reinitialiseDatabase(id) != ReinitResult::Deleted) {
        showMessage(u8("データベースの初期化に失敗しました。何度試してもうまくいかない場合は、"
                    "パソコンの再起動を行ってください。"));
        return;
    }
    showMessage(u8("初期化が正常に完了しました。新しいデータベースを読み込むため、ソフトを終了します。"));
    // Every instance ends, this one last.
    ClientSideIPC().PokeAll(ipcitem::kTopic, ipcitem::kCloseAll, nullptr, 0);
    // Still here only when this instance receives no items (its service did
    // not start): it must not go on with the deleted database either.
    Close();
}
