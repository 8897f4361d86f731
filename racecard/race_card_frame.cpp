/*
 * The race card window: a wrapping command strip, a race header panel, and a notebook of pages
 * that are built when first shown. Also here are the grid helpers that draw the card's columns
 * through shared per-column renderers, the mark and video popup menus, and the sorter over runner
 * rows. The constructor binds events and calls Build. Build loads the model, builds the tools and
 * header, picks a page it can show, builds the pages and only then registers for IPC. IPC items
 * are checked for relevance to this race. While the card is not the front tab they wait in
 * pending_, and ApplyPendingIPCEvents applies them later.
 */
#include "race_card_frame.h"
#include "grid_text_fit.h"

#include "check_uma.h"
#include "dbaccess.h"
#include "app_clock.h"
#include "db_error_report.h"
#include "format.h"
#include "idx_tables.h"
#include "ipc_items.h"
#include "jv_video.h"
#include "jvcode.h"
#include "message_service.h"
#include "odds_grid.h"
#include "odds_text.h"
#include "openers.h"
#include "race_card_page_parts.h"
#include "race_helpers.h"
#include "setting_colours.h"
#include "task_process.h"
#include "text_convert.h"
#include "ui_style.h"
#include "user_setting.h"

#include <algorithm>

#include <wx/dcmemory.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>
#include <wx/wrapsizer.h>

namespace {


// A setting counts as on when nonzero.
bool settingOn(const char* key, long defaultValue) { return getUserSettingLong(key, defaultValue) != 0; }

std::string text(const IBPP::Row& r, int col) { return ibppGet<std::string>(r, col); }
int num(const IBPP::Row& r, int col) { return ibppGet<int>(r, col); }

wxString w(const std::wstring& s) { return wxString(s); }


}  // namespace

// ---------------------------------------------------------------- helper

GridDenmaHelperBase::GridDenmaHelperBase(std::set<std::string>& filterKeys, OddsRowPtr& odds)
    : filterKeys_(filterKeys), odds_(odds)
{
    // filterKeys_ and odds_ are references into the model, so filter changes and reloaded odds
    // reach the cells without copying. The cell font is 12 points on the large card and 9
    // otherwise.
    largeFont = settingOn("FontDenma", 0);
    const wxString face = u8("ＭＳ ゴシック");
    const wxFont base = createDefaultFont(false);
    cellFont_ = wxFont(largeFont ? 12 : 9, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, face);
    // Falls back to the default font at the same size when the named face is missing. An invalid
    // font, or one whose face was substituted, counts as missing.
    if (!cellFont_.IsOk() || cellFont_.GetFaceName() != face) {
        cellFont_ = base;
        cellFont_.SetPointSize(largeFont ? 12 : 9);
    }
    // The large bold font is one point bigger than the bold one: 13 or 10.
    boldFont_ = cellFont_.Bold();
    largeBoldFont_ = boldFont_;
    largeBoldFont_.SetPointSize(largeFont ? 13 : 10);
}

GridDenmaHelperBase::~GridDenmaHelperBase() = default;

// Linear search over the column factories: the first column matching both kind and parameter, or
// -1 when there is none.
int GridDenmaHelperBase::ColumnOf(DenmaColumn kind, int param) const
{
    for (size_t j = 0; j < columns_.size(); ++j)
        if (columns_[j]->Kind() == kind && columns_[j]->Param() == param) return static_cast<int>(j);
    return -1;
}

// The registered field size from the race header when there is one; otherwise the number of runner
// rows.
int GridDenmaHelperBase::FieldSize() const
{
    return raceRow ? ibppGet<int>(raceRow, header_col::kTourokuTousuu) : RunnerCount();
}

double GridDenmaHelperBase::Scale() const { return getUiScale(largeFont); }

// Cleared first, so a card without a race row shows no marks or checks.
void GridDenmaHelperBase::LoadSirusiAndCheckUma()
{
    sirusi_.clear();
    checkUma_.clear();
    if (!raceRow) return;
    sirusi_ = readSirusiRows(Racecode());
    checkUma_ = readCheckUmaRows(runnerRows);
}

IBPP::Row GridDenmaHelperBase::SirusiOf(const std::string& umacode) const
{
    const auto it = sirusi_.find(umacode);
    return it == sirusi_.end() ? IBPP::Row() : it->second;
}

IBPP::Row GridDenmaHelperBase::CheckUmaOf(const std::string& umacode) const
{
    const auto it = checkUma_.find(umacode);
    return it == checkUma_.end() ? IBPP::Row() : it->second;
}

// A ruled-out horse carries mark id -9999, the same id that BuildSirusiMenu labels 消し.
bool GridDenmaHelperBase::IsKesiUma(const std::string& umacode) const
{
    const IBPP::Row s = SirusiOf(umacode);
    return s && num(s, 1) == -9999;
}

// Keeps the drawn number once both the horse number and the bracket are set. Until then, it looks
// the horse up by name in entryNumbers and falls back to the stored number, possibly 0.
int GridDenmaHelperBase::DisplayUmaban(const IBPP::Row& runner) const
{
    const int umaban = num(runner, runner_col::kUmaban);
    if (umaban != 0 && num(runner, runner_col::kWakuban) != 0) return umaban;
    const auto it = entryNumbers.find(ibppGetWxString(runner, runner_col::kUmaname));
    return it == entryNumbers.end() ? umaban : it->second;
}

// One grid column per factory. Numbered headers are format strings filled with param+1, so
// past-run parameter 0 shows as "1前走". The renderer here is used only to read its width and
// header; DecRef gives back the reference Create added.
void GridDenmaHelperBase::SetupGrid()
{
    GridHelper::SetupGrid();
    const double s = Scale();
    grid->AppendCols(static_cast<int>(columns_.size()));
    grid->SetColLabelSize(static_cast<int>(32 * s));
    for (size_t j = 0; j < columns_.size(); ++j) {
        DenmaColRendererBase* r = columns_[j]->Create(*this);
        grid->SetColSize(static_cast<int>(j), r->Width());
        grid->SetColLabelValue(static_cast<int>(j), r->Param() < 0 ? r->HeaderText()
                                                                   : wxString::Format(r->HeaderText(), r->Param() + 1));
        r->DecRef();
    }
}

void GridDenmaHelperBase::LoadRows()
{
    // The table follows the runner list: cells read it by row index.
    const int have = grid->GetNumberRows();
    const int want = RunnerCount();
    // Surplus rows are deleted from the end. Only appended rows get renderers; existing rows keep
    // theirs, which are the same shared objects.
    if (have > want) grid->DeleteRows(want, have - want);
    if (have < want) {
        grid->AppendRows(want - have);
        for (int i = have; i < want; ++i)
            for (size_t j = 0; j < columns_.size(); ++j)
                grid->SetCellRenderer(i, static_cast<int>(j), columns_[j]->Create(*this));
    }
    // Row heights are recomputed for every row, since the ruled-out marks or setting may have
    // changed.
    SetRowHeights();
    // The set widths were measured with narrower fonts.
    widenColumnsToTextsAndHeadings(*grid);
    grid->ForceRefresh();
}

// Hides ruled-out horses by giving their rows height 0. The default differs by card: hidden on a
// special-entry card (1), shown on the standard card (0).
void GridDenmaHelperBase::SetRowHeights()
{
    const int rowHeight = static_cast<int>(26 * Scale());
    const bool hide = tokubetsu ? settingOn("TokubetsuKesiUmaInvisible", 1) : settingOn("DenmaKesiUmaInvisible", 0);
    grid->BeginBatch();
    for (int i = 0; i < grid->GetNumberRows(); ++i)
        grid->SetRowSize(i, hide && IsKesiUma(text(Runner(i), runner_col::kUmacode)) ? 0 : rowHeight);
    grid->EndBatch();
}

void GridDenmaHelperBase::ShowSortedRows()
{
    // The same texts in another order: marks, renderers and the widths
    // measured from the texts stay (measuring every cell again made a header
    // click slow); only the hidden runners' rows follow them.
    SetRowHeights();
    grid->ForceRefresh();
}

// Maps a column to the key of its sort order; an empty key means the column does not sort. The
// odds column sorts only when odds are loaded.
wxString GridDenmaHelperBase::GetSortKey(int col) const
{
    if (col < 0 || col >= static_cast<int>(columns_.size())) return {};
    switch (columns_[static_cast<size_t>(col)]->Kind()) {
    case DenmaColumn::Umaban: return "Umaban";
    case DenmaColumn::YosouSirusi: return "Sirusi";
    case DenmaColumn::UmaName: return "UmaName";
    case DenmaColumn::Seirei: return "Nenrei";
    case DenmaColumn::Odds: return odds_ ? "TanshouOdds" : "";
    case DenmaColumn::Jockey: return "Futan";
    case DenmaColumn::TenkaiSihyou: return "TenkaiSihyou";
    case DenmaColumn::ABCDRank: return "AdjABCD";
    case DenmaColumn::AveRank: return "Average";
    case DenmaColumn::Bataiju: return "Bataiju";
    case DenmaColumn::Chakujun: return "Chakujun";
    case DenmaColumn::Trainer:
    case DenmaColumn::Zensou: return "";
    }
    return {};
}

// Sorts runnerRows in place. Cells read rows by index, so the grid shows the new order on its next
// refresh. Prepare is called first so the order can gather what it compares.
void GridDenmaHelperBase::SortRows(GridSortComparer* comparer)
{
    if (!comparer) return;
    comparer->OnDirectionChanged();  // the order reads what it needs
    sortGridRows(runnerRows, comparer);
}

namespace {
// GetCellRenderer hands out a new reference, which is released at once. The pointer stays valid
// because its column factory keeps its own reference. Cells that do not use a card renderer give
// nullptr.
GridDenmaHelperBase::DenmaColRendererBase* cellRenderer(wxGrid* grid, int row, int col)
{
    wxGridCellRenderer* r = grid->GetCellRenderer(row, col);
    auto* denma = dynamic_cast<GridDenmaHelperBase::DenmaColRendererBase*>(r);
    if (r) r->DecRef();
    return denma;
}
}  // namespace

// Double clicks on rows past the runner list, or on labels (negative row), are ignored.
void GridDenmaHelperBase::OnCellAction(int row, int col)
{
    if (!grid || row < 0 || row >= RunnerCount()) return;
    if (auto* r = cellRenderer(grid, row, col)) r->OnDoubleClick(row);
}

void GridDenmaHelperBase::OnCellRightClick(int row, int col)
{
    if (!grid || row < 0 || row >= RunnerCount()) return;
    if (auto* r = cellRenderer(grid, row, col)) r->OnRightClick(row);
}

// Background by priority: scratched or excluded rows are light grey; ruled-out horses and
// filtered-out past runs are white; then the preferred colour, the second colour, and finally
// white. The filter key is the horse code followed by k as two digits, so k=3 looks up the code
// plus "03". A k below 0 means the column is not a past run.
wxColour GridDenmaHelperBase::GetCellBackColour(int row, const wxColour& preferred, const wxColour& second,
                                                int k) const
{
    const IBPP::Row& r = Runner(row);
    const std::string umacode = text(r, runner_col::kUmacode);
    if (isTorikesiJogai(text(r, runner_col::kIjou))) return lightGreyColour;
    if (IsKesiUma(umacode)) return *wxWHITE;
    if (k >= 0 && filterKeys_.count(wxString::Format("%s%02d", umacode, k).ToStdString())) return *wxWHITE;
    if (preferred.IsOk()) return preferred;
    if (second.IsOk()) return second;
    return *wxWHITE;
}

// Same priority as the background: dark grey for scratched or excluded, light grey for ruled-out
// or filtered-out past runs, then the preferred colour or black.
wxColour GridDenmaHelperBase::GetCellTextColour(int row, const wxColour& preferred, int k) const
{
    const IBPP::Row& r = Runner(row);
    const std::string umacode = text(r, runner_col::kUmacode);
    if (isTorikesiJogai(text(r, runner_col::kIjou))) return darkGreyColour;
    if (IsKesiUma(umacode)) return lightGreyColour;
    if (k >= 0 && filterKeys_.count(wxString::Format("%s%02d", umacode, k).ToStdString())) return lightGreyColour;
    return preferred.IsOk() ? preferred : *wxBLACK;
}

// ---------------------------------------------------------------- renderers

GridDenmaHelperBase::DenmaColRendererBase* GridDenmaHelperBase::DenmaColRendererFactory::Create(
    GridDenmaHelperBase& helper)
{
    // One renderer per column, shared by every cell of that column. It is created on first use
    // with the width scaled once by the card's font scale, or 126 for past runs in DenmaMode. The
    // factory keeps one reference, and each call hands the caller another.
    if (!renderer_) {
        int width = width_;
        if (kind_ == DenmaColumn::Zensou && settingOn("DenmaMode", 0)) width = 126;
        const int scaled = static_cast<int>(width * helper.Scale());
        renderer_ = new DenmaColRendererBase(helper, kind_, header_, scaled, param_);
        renderer_->IncRef();  // the factory's own reference
    }
    renderer_->IncRef();
    return static_cast<DenmaColRendererBase*>(renderer_);
}

// Numbered columns read KyuuyouThreshold (default 60) from the settings; the others use 20000.
GridDenmaHelperBase::DenmaColRendererBase::DenmaColRendererBase(GridDenmaHelperBase& helper, DenmaColumn kind,
                                                                wxString header, int width, int param)
    : helper_(helper), kind_(kind), header_(std::move(header)), width_(width), param_(param),
      restThreshold_(param >= 0 ? static_cast<int>(getUserSettingLong("KyuuyouThreshold", 60)) : 20000)
{
}

// Draws a black line along the top of a cell whose bracket differs from the row above's. The first
// row and rows past the list get none.
void GridDenmaHelperBase::DenmaColRendererBase::DrawWakuSeparator(wxDC& dc, int row, const wxRect& rect)
{
    if (row <= 0 || row >= helper_.RunnerCount()) return;
    if (num(helper_.Runner(row - 1), runner_col::kWakuban) == num(helper_.Runner(row), runner_col::kWakuban)) return;
    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID));
    dc.DrawLine(rect.x, rect.y, rect.x + rect.width, rect.y);
}

// ---------------------------------------------------------------- standard card

void GridDenmaHelperBase::AddColumn(DenmaColumn kind, const char* header, int width, int param)
{
    // The order of calls sets the column order in the grid.
    columns_.push_back(std::make_shared<DenmaColRendererFactory>(kind, header, width, param));
}

// Adds a column from the table only when its display setting is on (default on). Returns false for
// a kind the table lacks or a column switched off.
bool GridDenmaHelperBase::AddOptionalColumn(DenmaColumn kind)
{
    struct Optional {
        DenmaColumn kind;
        const char* setting;
        const char* header;
        int width;
    };
    static const Optional kOptional[] = {
        {DenmaColumn::Seirei, "DisplayDenmaSeireiColumn", "性齢\n馬記号", 50},
        {DenmaColumn::Odds, "DisplayDenmaOddsColumn", "単勝\n複勝", 63},
        {DenmaColumn::Jockey, "DisplayDenmaJockeyColumn", "騎手名\n斤量", 55},
        {DenmaColumn::Trainer, "DisplayDenmaTrainerColumn", "調教師\n所属", 55},
        {DenmaColumn::TenkaiSihyou, "DisplayDenmaTenkaiSihyouColumn", "展開\n指標", 34},
        {DenmaColumn::AveRank, "DisplayDenmaAveIdxColumn", "平均\nランク", 34},
        {DenmaColumn::Bataiju, "DisplayDenmaBataijuColumn", "体重\n増減", 30},
        {DenmaColumn::Chakujun, "DisplayDenmaChakujunColumn", "着\n順", 20},
    };
    for (const Optional& o : kOptional)
        if (o.kind == kind) {
            if (!settingOn(o.setting, 1)) return false;
            AddColumn(kind, o.header, o.width);
            return true;
        }
    return false;
}

// Only on a special-entry card: the listed columns are hidden by zero width, and the jockey header
// is relabelled. Both LoadRows overrides call it after the base LoadRows, on every load.
void GridDenmaHelperBase::AdjustForTokubetsu(std::initializer_list<DenmaColumn> hidden)
{
    if (!IsTokubetsu()) return;
    for (size_t j = 0; j < columns_.size(); ++j) {
        const DenmaColumn kind = columns_[j]->Kind();
        if (std::find(hidden.begin(), hidden.end(), kind) != hidden.end()) grid->SetColSize(static_cast<int>(j), 0);
        // A special-entry card's runner rows carry the jockey of the horse's previous race.
        if (kind == DenmaColumn::Jockey) grid->SetColLabelValue(static_cast<int>(j), u8("前走騎手\n斤量"));
    }
}

// Fixed columns first, then the optional ones, then the past runs from oldest to newest.
// DisplayKakosouCount is clamped to 2..10. Example: 5 gives last=4, so parameters 4,3,2,1,0 show
// as "5前走" to "1前走" from left to right.
GridStandardDenmaHelper::GridStandardDenmaHelper(std::set<std::string>& filterKeys, OddsRowPtr& odds)
    : GridDenmaHelperBase(filterKeys, odds)
{
    AddColumn(DenmaColumn::Umaban, "馬\n番", 18);
    AddColumn(DenmaColumn::YosouSirusi, "予\n想", 18);
    AddColumn(DenmaColumn::UmaName, "馬名", 140);
    for (DenmaColumn kind : {DenmaColumn::Seirei, DenmaColumn::Odds, DenmaColumn::Jockey, DenmaColumn::Trainer,
                             DenmaColumn::TenkaiSihyou})
        AddOptionalColumn(kind);
    const long n = getUserSettingLong("DisplayKakosouCount", 5);
    const int last = static_cast<int>(std::max(2L, std::min(n, 10L))) - 1;
    // The "%d" in the header is filled with param+1 by SetupGrid.
    for (int k = last; k >= 0; --k) AddColumn(DenmaColumn::Zensou, "%d前走", 95, k);
    AddColumn(DenmaColumn::ABCDRank, "調整\nランク", 34);
    for (DenmaColumn kind : {DenmaColumn::AveRank, DenmaColumn::Bataiju, DenmaColumn::Chakujun}) AddOptionalColumn(kind);
}

void GridStandardDenmaHelper::LoadRows()
{
    // Marks must be read before the base LoadRows, whose row heights ask IsKesiUma.
    LoadSirusiAndCheckUma();
    GridDenmaHelperBase::LoadRows();
    AdjustForTokubetsu({DenmaColumn::Odds, DenmaColumn::Bataiju, DenmaColumn::Chakujun});
}

// The navigraph page's narrower grid: no trainer, past-run or weight columns.
GridNaviGraphGridDenmaHelper::GridNaviGraphGridDenmaHelper(std::set<std::string>& filterKeys, OddsRowPtr& odds)
    : GridDenmaHelperBase(filterKeys, odds)
{
    // Its fixed columns match the standard card's first three.
    AddColumn(DenmaColumn::Umaban, "馬\n番", 18);
    AddColumn(DenmaColumn::YosouSirusi, "予\n想", 18);
    AddColumn(DenmaColumn::UmaName, "馬名", 140);
    for (DenmaColumn kind : {DenmaColumn::Seirei, DenmaColumn::Odds, DenmaColumn::Jockey, DenmaColumn::TenkaiSihyou})
        AddOptionalColumn(kind);
    AddColumn(DenmaColumn::ABCDRank, "調整\nランク", 34);
    for (DenmaColumn kind : {DenmaColumn::AveRank, DenmaColumn::Chakujun}) AddOptionalColumn(kind);
}

void GridNaviGraphGridDenmaHelper::LoadRows()
{
    LoadSirusiAndCheckUma();
    GridDenmaHelperBase::LoadRows();
    AdjustForTokubetsu({DenmaColumn::Odds, DenmaColumn::Chakujun});
}

// ---------------------------------------------------------------- marks

void setYosouSirusi(const std::string& racecode, const std::string& umacode, int id)
{
    // Other windows are told only after a write that neither failed on the database nor was
    // refused for a horse without a registration number. The poke carries the race and horse data.
    bool written = false;
    runReportingDbError([&] {
        if (writeYosouSirusi(racecode, umacode, id) == MarkWrite::Refused) {
            showMessage(u8("この馬は血統登録番号が設定されていないため、印を設定することができません"));
            return;
        }
        written = true;
    });
    if (!written) return;
    const std::string data = yosouSirusiData(racecode, umacode);
    ClientSideIPC().PokeAll(ipcitem::kTopic, ipcitem::kYosouSirusi, data.data(), data.size());
}

void SirusiRightMenuHandler::Run() const { setYosouSirusi(racecode_, umacode_, id_); }

// Menu item ids start above wxID_HIGHEST and follow the master table's weight order. The -9999
// entry is set apart by a separator and labelled 消し. A final item sends id -1, which clears the
// mark and takes back a ruled-out mark.
RaceCardMenu BuildSirusiMenu(const std::string& racecode, const std::string& umacode)
{
    RaceCardMenu out;
    out.menu = std::make_unique<wxMenu>();
    int nextId = wxID_HIGHEST + 1;
    for (const IBPP::Row& r :
         sqlExecute<DbId::User>("SELECT id , sirusi FROM yosou_sirusi_master WHERE sirusi<>'' ORDER BY weight")) {
        const int id = num(r, 1);
        wxString label = ibppGetWxString(r, 2);
        if (id == -9999) {
            out.menu->AppendSeparator();
            label = u8("消し");
        }
        const int itemId = nextId++;
        out.menu->Append(itemId, label);
        // Each handler holds its own copy of the race, horse and mark id, so it can run after the
        // menu is gone.
        out.handlers.emplace(itemId, [h = SirusiRightMenuHandler(racecode, umacode, id)] { h.Run(); });
    }
    out.menu->AppendSeparator();
    const int clearId = nextId++;
    out.menu->Append(clearId, u8("印消去・消しを元に戻す"));
    out.handlers.emplace(clearId, [h = SirusiRightMenuHandler(racecode, umacode, -1)] { h.Run(); });
    return out;
}

void RacingViewerMenuHandler::Run() const
{
    // Kind 0 plays the race, kind 1 the paddock; any other kind does nothing.
    if (kind_ == 0) playRaceVideo(racecode_);
    else if (kind_ == 1) playPaddockVideo(racecode_);
}

RaceCardMenu BuildRaceVideoMenu(const std::string& racecode)
{
    RaceCardMenu out;
    out.menu = std::make_unique<wxMenu>();
    const char* const labels[2] = {"レース映像を開く", "パドック映像を開く"};
    for (int kind = 0; kind < 2; ++kind) {
        const int itemId = wxWindow::NewControlId();
        out.menu->Append(itemId, u8(labels[kind]));
        out.handlers.emplace(itemId, [h = RacingViewerMenuHandler(racecode, kind)] { h.Run(); });
    }
    return out;
}

// ---------------------------------------------------------------- sorter

namespace {

// A registered comparer over the card's runner rows, named by its order's key.
class RunnerComparer : public GridRowComparer<IBPP::Row> {
public:
    // Holds a reference: the order must outlive the comparer, which the frame's orders_ member
    // does.
    explicit RunnerComparer(RunnerOrder& order) : order_(order) {}
    wxString GetName() const override { return order_.Key(); }
    bool GetDefaultDescending() const override { return order_.DefaultDescending(); }
    // SortRows calls this before sorting, which lets the order prepare what it compares.
    void OnDirectionChanged() override { order_.Prepare(); }
    bool Compare(const IBPP::Row& a, const IBPP::Row& b) const override { return order_.Compare(a, b); }

private:
    RunnerOrder& order_;
};

}  // namespace

class ShutsubahyouFrame::ShutsubahyouSorter : public GridSorter {
public:
    // One comparer per runner order, registered in the orders' sequence.
    ShutsubahyouSorter(ShutsubahyouFrame* card, const std::vector<std::unique_ptr<RunnerOrder>>& orders) : card_(card)
    {
        for (const auto& order : orders) AddComparer(std::make_unique<RunnerComparer>(*order));
    }
    ShutsubahyouFrame* Card() const { return card_; }

private:
    ShutsubahyouFrame* card_;
};

GridSorter& ShutsubahyouFrame::Sorter() const { return *sorter_; }

// ---------------------------------------------------------------- frame

namespace {

// Ids of the card's command tools, header text and odds page. The odds bet-type tools 143 to 153
// map to odds views by subtracting 140, so 146 (trio) and 147 (trifecta) are views 6 and 7, the
// two with a horse axis. Horse tool i has id 155+i.
enum ToolId {
    kToolCheckRace = 100,
    kToolPrev = 101,
    kToolNext = 102,
    kToolOther1 = 103,
    kToolOther2 = 104,
    kToolFetchOdds = 105,
    kToolFetchSeiseki = 106,
    kToolRaceVideo = 107,
    kToolPaddockVideo = 108,
    kSlowPaceText = 109,
    kOddsPanelId = 141,
    kToolOddsFirst = 142,
    kToolOddsLast = 154,
    kToolTrio = 146,
    kToolTrifecta = 147,
    kToolHorseFirst = 155,
    kToolHorseLast = 183,
    kMaxHorseTools = 28,  // 155 to 182; 185 on belongs to the navigraph
    kNotebookId = 80,
};

// Tab captions indexed by logical page.
const char* const kPageCaptions[kPageCount] = {"出馬表", "簡易出馬表", "ナビグラフ", "オッズ(未取得)", "情報",
                                               "血統", "騎手・調教師", "対戦", "適性", "馬メモ",
                                               "予想メモ", "前走メモ", "メモ", "成績"};

// The title adds the race's date, place and number from fixed slices of the race code: characters
// 0-3, 4-5, 6-7, the place code at 8-9 and the race number at 10-11. A code shorter than 12
// characters gives only the plain title.
wxString cardTitle(const std::string& racecode, bool tokubetsu)
{
    if (racecode.size() < 12) return u8(tokubetsu ? "特別登録馬" : "出馬表");
    return u8(tokubetsu ? "特別登録馬" : "出馬表")
           + wxString::Format(u8("－%s年%d月%d日%s%dR"), racecode.substr(0, 4),
                              std::atoi(racecode.substr(4, 2).c_str()), std::atoi(racecode.substr(6, 2).c_str()),
                              w(getJVCodePlace(racecode.substr(8, 2)).name4),
                              std::atoi(racecode.substr(10, 2).c_str()));
}

}  // namespace

// The window name is unique per race and card kind, so openShutsubahyouFrame can find a card that
// is already open.
std::string shutsubahyouWindowName(const std::string& racecode, bool tokubetsu)
{
    return (tokubetsu ? "TokubetsuTouroku" : "Shutsubahyou") + racecode;
}

// The sorter is built from orders_ before Build, which attaches grids to it. A database exception
// during Build marks the card as failed and undoes any IPC registration. openShutsubahyouFrame
// then destroys it.
ShutsubahyouFrame::ShutsubahyouFrame(MDIParentEx* parent, const std::string& racecode, int initialPage,
                                     bool tokubetsu)
    : MDIChildEx(parent, wxID_ANY, cardTitle(racecode, tokubetsu), shutsubahyouWindowName(racecode, tokubetsu)),
      PrintablePage(this), model_(racecode, tokubetsu), currentPage_(initialPage)
{
    orders_ = makeRunnerOrders(model_);
    sorter_ = std::make_unique<ShutsubahyouSorter>(this, orders_);
    Bind(wxEVT_CLOSE_WINDOW, &ShutsubahyouFrame::OnClose, this);
    Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &ShutsubahyouFrame::OnGridCellDClick, this);
    Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &ShutsubahyouFrame::OnGridCellRightClick, this);
    Bind(wxEVT_TOOL, &ShutsubahyouFrame::OnCheckRaceMenu, this, kToolCheckRace);
    Bind(wxEVT_TOOL, &ShutsubahyouFrame::OnPrevRace, this, kToolPrev);
    Bind(wxEVT_TOOL, &ShutsubahyouFrame::OnNextRace, this, kToolNext);
    Bind(wxEVT_TOOL, &ShutsubahyouFrame::OnOtherCourseRace, this, kToolOther1, kToolOther2);
    Bind(wxEVT_TOOL, &ShutsubahyouFrame::OnFetchOdds, this, kToolFetchOdds);
    Bind(wxEVT_TOOL, &ShutsubahyouFrame::OnFetchBataijuSeiseki, this, kToolFetchSeiseki);
    Bind(wxEVT_TOOL, &ShutsubahyouFrame::OnPlayRaceVideo, this, kToolRaceVideo);
    Bind(wxEVT_TOOL, &ShutsubahyouFrame::OnPlayPaddockVideo, this, kToolPaddockVideo);
    Bind(wxEVT_TOOL, &ShutsubahyouFrame::OnOddsPage, this, kToolOddsFirst, kToolOddsLast);
    Bind(wxEVT_TOOL, &ShutsubahyouFrame::OnOddsAxis, this, kToolHorseFirst, kToolHorseLast);
    try {
        Build(initialPage);
    } catch (const IBPP::Exception& e) {
        failed_ = true;
        if (registered_) unregisterIPCEventHandler(this);
        registered_ = false;
        showMessage(wxString::FromUTF8(dbErrorText(e)));
    }
}

ShutsubahyouFrame::~ShutsubahyouFrame()
{
    if (registered_) unregisterIPCEventHandler(this);
    // Unregisters first so no IPC event reaches a card being torn down.
    SaveRaceMemo();  // a failed save has been shown; the card goes all the same
    // The grid goes with the window; its controller goes here, after the sorter.
    sorter_.reset();
    delete standardHelper_;
    delete navigraphHelper_;
}

// If the race cannot be loaded, Build returns with the card empty, neither failed nor registered
// nor built. The start page falls back to the standard page when odds are not loaded, when results
// are not in (stage "1" or "2"), or on a special-entry card, which has neither page. A cancelled
// race (stage "9") falls back after a message. IPC registration comes last, after built_, so
// events never reach a half-built card.
void ShutsubahyouFrame::Build(int initialPage)
{
    const bool large = settingOn("FontDenma", 0);
    SetFont(createDefaultFont(large));
    if (!model_.Load()) {
        showMessage(u8("該当するレースを取得することができませんでした"));
        return;
    }
    ApplyKesiUma();
    LoadOdds();
    BuildToolBar(readCheckRaceRow(model_.Racecode()));
    BuildHeaderPanel();
    UpdateRaceHeader();
    currentPage_ = initialPage;
    const std::string stage = text(model_.Header(), header_col::kDataKubun);
    if (currentPage_ == kPageOdds && !model_.Odds()) currentPage_ = kPageStandard;
    if (currentPage_ == kPageSeiseki && (stage == "1" || stage == "2")) currentPage_ = kPageStandard;
    if (model_.IsTokubetsu() && (currentPage_ == kPageOdds || currentPage_ == kPageSeiseki))
        currentPage_ = kPageStandard;
    if (currentPage_ == kPageSeiseki && stage == "9") {
        showMessage(u8("このレースは中止されました。"));
        currentPage_ = kPageStandard;
    }
    BuildPages();
    ShowCurrentPage();
    UpdateOddsCaption();
    headerPanel_->Show();
    notebook_->Show();
    LayoutToolBar();
    RefreshCurrentPageRows();
    built_ = true;
    // The main window set its print tool when the tab came, before the card
    // could print: it follows the page the card opened at.
    UpdatePrintTool();
    registerIPCEventHandler(this);
    registered_ = true;
}

// The tools use a font one point smaller than the card's. Previous is disabled on race "01" and
// next on race "12". A special-entry card gets only the first group.
void ShutsubahyouFrame::BuildToolBar(const IBPP::Row& checkRace)
{
    wxFont toolFont = GetFont();
    toolFont.SetPointSize(toolFont.GetPointSize() - 1);
    // Three groups that wrap into rows when the card is narrow, so that every
    // command stays on the screen: moving between races, fetching, videos.
    commands_ = std::make_unique<ToolStrip>();
    commands_->Create(this, "toolbar");
    commands_->barHeight = true;
    const auto group = [&] {
        wxToolBar* bar = commands_->AddGroup(wxTB_FLAT | wxTB_HORIZONTAL | wxTB_TEXT | wxTB_HORZ_LAYOUT);
        bar->SetFont(toolFont);
        return bar;
    };
    const std::string& rc = model_.Racecode();
    wxToolBar* bar = group();
    AddCheckRaceTool(bar, checkRace);
    bar->AddTool(kToolPrev, u8("前"), wxNullBitmap);
    bar->AddTool(kToolNext, u8("次"), wxNullBitmap);
    bar->EnableTool(kToolPrev, rc.substr(10, 2) != "01");
    bar->EnableTool(kToolNext, rc.substr(10, 2) != "12");
    const auto& others = model_.OtherCourseRaces();
    // At most two other-course races get tools, labelled by place and race number.
    for (size_t i = 0; i < others.size() && i < 2; ++i)
        bar->AddTool(kToolOther1 + static_cast<int>(i),
                     wxString::Format("%s%dR", w(getJVCodePlace(others[i].substr(8, 2)).name4),
                                      std::atoi(others[i].substr(10, 2).c_str())),
                     wxNullBitmap);
    if (!model_.IsTokubetsu()) {
        bar = group();
        bar->AddTool(kToolFetchOdds, u8("オッズ取得"), wxNullBitmap);
        bar->AddTool(kToolFetchSeiseki, u8("馬体重・成績取得"), wxNullBitmap);
        bar = group();
        bar->AddTool(kToolPaddockVideo, u8("パドック再生"), wxNullBitmap);
        bar->AddTool(kToolRaceVideo, u8("レース再生"), wxNullBitmap);
    }
    commands_->Wrap();
}

// Always at position 0. With a check-list row, the tool shows the list name (column 2) and a
// swatch of its colour (column 3); without one, a plain label.
void ShutsubahyouFrame::AddCheckRaceTool(wxToolBar* bar, const IBPP::Row& checkRace)
{
    if (checkRace) bar->InsertTool(0, kToolCheckRace, ibppGetWxString(checkRace, 2),
                                   colourSwatch(colourFromSetting(ibppGet<long long>(checkRace, 3)),
                                                bar->GetToolBitmapSize()));
    else bar->InsertTool(0, kToolCheckRace, u8("チェック"), wxNullBitmap);
}

// The command bar holding a tool, or nullptr before the strip exists.
wxToolBar* ShutsubahyouFrame::CommandBar(int id) const { return commands_ ? commands_->BarOf(id) : nullptr; }

// The frame's client area starts below the command rows. The header and the notebook are placed
// from this origin, and LayoutToolBar keeps commandsHeight_ up to date.
wxPoint ShutsubahyouFrame::GetClientAreaOrigin() const { return wxPoint(0, commandsHeight_); }

// The tool is deleted and inserted again because its label and bitmap may change. Realize rebuilds
// the bar, and FitControls measures the new width.
void ShutsubahyouFrame::LoadCheckRace()
{
    wxToolBar* bar = CommandBar(kToolCheckRace);
    if (!bar) return;
    const IBPP::Row row = readCheckRaceRow(model_.Racecode());
    bar->DeleteTool(kToolCheckRace);
    AddCheckRaceTool(bar, row);
    bar->Realize();
    commands_->FitControls();
    // A longer list name or a swatch may wrap the row: the header and pages stay below it.
    LayoutToolBar();
}

void ShutsubahyouFrame::OnCheckRaceMenu(wxCommandEvent&)
{
    if (wxToolBar* bar = CommandBar(kToolCheckRace)) showCheckRaceMenu(bar, model_.Racecode());
}

// The %s picks the table for this card kind. The bindings are the current race code, its first 8
// characters, and the place code at 8-9. With no neighbour, max or min gives a NULL row, caught by
// the IsNull check. The new card opens on the same page and as the same kind.
void ShutsubahyouFrame::StepRace(const char* sql)
{
    runReportingDbError([&] {
        const std::string& rc = model_.Racecode();
        const wxString query = wxString::Format(sql, model_.IsTokubetsu() ? "tokubetsu" : "race");
        const auto rows = sqlExecute<DbId::JV>(query.ToStdString(), rc, rc.substr(0, 8), rc.substr(8, 2));
        if (rows.empty() || rows.front()->IsNull(1)) {
            showMessage(u8("該当するレースが見つかりません"));
            return;
        }
        openShutsubahyouFrame(GetMDIParent(), text(rows.front(), 1), currentPage_, model_.IsTokubetsu());
    });
}

void ShutsubahyouFrame::OnPrevRace(wxCommandEvent&)
{
    StepRace("SELECT max(racecode) FROM %s WHERE racecode<? AND SUBSTRING( racecode from 1 for 8 )=? AND place=?");
}

void ShutsubahyouFrame::OnNextRace(wxCommandEvent&)
{
    StepRace("SELECT min(racecode) FROM %s WHERE racecode>? AND SUBSTRING( racecode from 1 for 8 )=? AND place=?");
}

// The tool id's offset from kToolOther1 picks the race; an id past the list does nothing.
void ShutsubahyouFrame::OnOtherCourseRace(wxCommandEvent& event)
{
    const size_t i = static_cast<size_t>(event.GetId() - kToolOther1);
    const auto& others = model_.OtherCourseRaces();
    if (i >= others.size()) return;
    runReportingDbError(
        [&] { openShutsubahyouFrame(GetMDIParent(), others[i], currentPage_, model_.IsTokubetsu()); });
}

namespace {
const char* const kNoUmabanData =
    "馬番データがありません。まず、通常のデータ取得を行ってデータベースを最新の状態にしてください。";
}

// The callback holds only a weak pointer, so an outcome arriving after the card has closed shows
// nothing. A pid of 0 means the task did not start. Each started task replaces the cursor of the
// previous one.
void ShutsubahyouFrame::StartSokuhouTask(const std::vector<SokuhouPair>& pairs)
{
    // The task shows its progress; how it ended comes back here and is told
    // by the card, whatever it was.
    const std::weak_ptr<bool> alive = alive_;
    const long pid = startReportingTask(sokuhouTaskArgs(pairs), [alive, pairs](const wxString& line) {
        if (!alive.expired()) showMessage(sokuhouOutcomeText(pairs, line));
    });
    if (pid == 0) {
        showMessage(u8("データ取得を開始できませんでした"));
        return;
    }
    fetchCursor_ = std::make_unique<AcquisitionStartCursor>(pid);
}

void ShutsubahyouFrame::OnFetchOdds(wxCommandEvent&)
{
    if (!model_.Header()) return;
    // Stage "1" means horse numbers are not yet in the database, so a fetch is refused with a
    // message.
    if (text(model_.Header(), header_col::kDataKubun) == "1") {
        showMessage(u8(kNoUmabanData));
        return;
    }
    StartSokuhouTask({{"0B30", model_.Racecode()}});
}

void ShutsubahyouFrame::OnFetchBataijuSeiseki(wxCommandEvent&)
{
    if (!model_.Header()) return;
    if (text(model_.Header(), header_col::kDataKubun) == "1") {
        showMessage(u8(kNoUmabanData));
        return;
    }
    // The pairs depend on the header and the current time; an empty list means nothing is due.
    const std::vector<SokuhouPair> pairs = bataijuSeisekiFetchPairs(model_.Header(), appclock::now());
    if (pairs.empty()) {
        showMessage(u8("取得対象となるデータがありません"));
        return;
    }
    StartSokuhouTask(pairs);
}

void ShutsubahyouFrame::OnPlayRaceVideo(wxCommandEvent&) { playRaceVideo(model_.Racecode()); }

void ShutsubahyouFrame::OnPlayPaddockVideo(wxCommandEvent&) { playPaddockVideo(model_.Racecode()); }

void ShutsubahyouFrame::OnSlowPaceDClick(wxMouseEvent&)
{
    // The dialog gets the race's conditions and grade from the header.
    if (!model_.Header()) return;
    opener::openRaceSlowPaceCheckInputDialog(this, model_.Racecode(), text(model_.Header(), header_col::kJouken),
                                             text(model_.Header(), header_col::kGrade));
}

// Eleven header texts. Index 7 gets kSlowPaceText and a double-click handler, index 1 is white on
// black, and index 2 turns red when the header has a BC post time. They are grouped into wrapping
// blocks: 0-1, 2-3, 4-5, a level block (6 and 7 on one line over 8) and a weather block (9 over
// 10). The gap is each block's left border in pixels. The panel stays hidden until Build shows it.
void ShutsubahyouFrame::BuildHeaderPanel()
{
    const double s = getUiScale(settingOn("FontDenma", 0));
    const bool large = settingOn("FontDenma", 0);
    const int h = static_cast<int>(15 * s);
    headerPanel_ = new wxPanel(this, wxID_ANY, GetClientAreaOrigin(), wxSize(GetClientSize().x, static_cast<int>(30 * s)),
                               wxTAB_TRAVERSAL, "panel");
    headerPanel_->Hide();
    headerPanel_->SetBackgroundColour(paleBackColour);
    SetBackgroundColour(paleBackColour);
    wxFont fontA = createDefaultFont(false).Bold();
    fontA.SetPointSize(large ? 11 : 9);
    wxFont fontB = createDefaultFont(false);
    fontB.SetPointSize(large ? 10 : 8);
    struct Spec {
        int width;
        long align;
        bool bold;
    };
    const Spec specs[11] = {{50, wxALIGN_CENTRE_HORIZONTAL, true}, {50, wxALIGN_CENTRE_HORIZONTAL, true},
                            {86, wxALIGN_CENTRE_HORIZONTAL, false}, {86, wxALIGN_CENTRE_HORIZONTAL, false},
                            {400, wxALIGN_LEFT, true},             {400, wxALIGN_LEFT, true},
                            {200, wxALIGN_LEFT, false},            {120, wxALIGN_LEFT, false},
                            {322, wxALIGN_LEFT, false},            {80, wxALIGN_LEFT, false},
                            {80, wxALIGN_LEFT, false}};
    headerTexts_.clear();
    for (int i = 0; i < 11; ++i) {
        const Spec& sp = specs[i];
        // The weather sits a pixel lower, over the going's top line.
        const int height = i == 9 ? h - 1 : h;
        auto* t = new wxStaticText(headerPanel_, i == 7 ? static_cast<int>(kSlowPaceText) : static_cast<int>(wxID_ANY),
                                   wxString(), wxDefaultPosition, wxSize(static_cast<int>(sp.width * s), height),
                                   sp.align | wxST_NO_AUTORESIZE);
        t->SetFont(sp.bold ? fontA : fontB);
        t->SetBackgroundColour(*wxWHITE);
        headerTexts_.push_back(t);
    }
    // Two-line blocks side by side that wrap as wholes in a narrow window,
    // so that the weather and the going stay in sight.
    auto block = [this](std::initializer_list<int> texts, int gap) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        for (int i : texts) column->Add(headerTexts_[static_cast<size_t>(i)]);
        return std::make_pair(column, gap);
    };
    auto* levelLine = new wxBoxSizer(wxHORIZONTAL);
    levelLine->Add(headerTexts_[6]);
    levelLine->Add(headerTexts_[7], 0, wxLEFT, 1);
    auto* levelBlock = new wxBoxSizer(wxVERTICAL);
    levelBlock->Add(levelLine);
    levelBlock->Add(headerTexts_[8]);
    auto* weatherBlock = new wxBoxSizer(wxVERTICAL);
    weatherBlock->AddSpacer(1);
    weatherBlock->Add(headerTexts_[9]);
    weatherBlock->Add(headerTexts_[10]);
    auto* header = new wxWrapSizer(wxHORIZONTAL, 0);
    for (auto [column, gap] : {block({0, 1}, 0), block({2, 3}, 1), block({4, 5}, 1),
                               std::make_pair(levelBlock, 1), std::make_pair(weatherBlock, 2)})
        header->Add(column, 0, wxLEFT, gap);
    headerPanel_->SetSizer(header);
    headerTexts_[7]->Bind(wxEVT_LEFT_DCLICK, &ShutsubahyouFrame::OnSlowPaceDClick, this);
    headerTexts_[1]->SetBackgroundColour(*wxBLACK);
    headerTexts_[1]->SetForegroundColour(*wxWHITE);
    if (!model_.Header()->IsNull(header_col::kBcHassou)) headerTexts_[2]->SetForegroundColour(*wxRED);
}

// Needs the eleven texts from BuildHeaderPanel. The post-time colour changes only for Red or
// Black; any other value keeps the current one. The result-fetch tool is only ever disabled here.
void ShutsubahyouFrame::UpdateRaceHeader()
{
    if (headerTexts_.size() != 11) return;
    const RaceHeaderTexts t = model_.HeaderTexts();
    // The order must match the header texts' indices above.
    const wxString* values[11] = {&t.course, &t.raceNumber, &t.postTime, &t.track, &t.raceName, &t.conditions,
                                  &t.level, &t.slowPace, &t.fieldAverage, &t.weather, &t.going};
    for (size_t i = 0; i < 11; ++i) headerTexts_[i]->SetLabel(*values[i]);
    if (t.postTimeColour == RaceHeaderTexts::PostTimeColour::Red) headerTexts_[2]->SetForegroundColour(*wxRED);
    if (t.postTimeColour == RaceHeaderTexts::PostTimeColour::Black) headerTexts_[2]->SetForegroundColour(*wxBLACK);
    const JVCodeTrackRecord track = getJVCodeTrack(t.trackCode);
    headerTexts_[3]->SetBackgroundColour(getTrackBackColour(track));
    headerTexts_[3]->SetForegroundColour(getTrackTextColour(track));
    headerTexts_[7]->SetForegroundColour(t.slowPaceOverridden ? *wxRED : *wxBLACK);
    if (wxToolBar* bar = CommandBar(kToolFetchSeiseki); t.disableResultFetch && bar)
        bar->EnableTool(kToolFetchSeiseki, false);
    headerPanel_->Refresh();
}

// A special-entry card has no tabs for the odds and results pages. From the fourth tab on, the
// logical page is the tab index plus one.
int ShutsubahyouFrame::LogicalPage(int notebookIndex) const
{
    if (!model_.IsTokubetsu() || notebookIndex <= 2) return notebookIndex;
    return notebookIndex + 1;
}

// The reverse of LogicalPage. Pages without a tab give -1, and logical page 4 maps to tab 3.
int ShutsubahyouFrame::NotebookIndex(int logicalPage) const
{
    if (!model_.IsTokubetsu() || logicalPage <= 2) return logicalPage;
    if (logicalPage == kPageOdds || logicalPage == kPageSeiseki) return -1;
    return logicalPage - 1;
}

// One placeholder tab per page that has a tab; the initial page is selected as it is added. The
// odds, memo and results pages are built here, and the others on first show. The changing event is
// bound to a handler that does nothing.
void ShutsubahyouFrame::BuildPages()
{
    const wxSize client = GetClientSize();
    const int top = HeaderHeight(client.x);
    notebook_ = new wxNotebook(this, kNotebookId, GetClientAreaOrigin() + wxPoint(0, top),
                               wxSize(client.x, std::max(10, client.y - top)), 0, "notebook");
    notebook_->Hide();
    pages_.assign(kPageCount, nullptr);
    for (int page = 0; page < kPageCount; ++page) {
        if (NotebookIndex(page) < 0) continue;
        // An empty stand-in until the page's content is built.
        auto* placeholder = new wxWindow(notebook_, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "panel");
        pages_[static_cast<size_t>(page)] = placeholder;
        notebook_->AddPage(placeholder, u8(kPageCaptions[page]), page == currentPage_);
    }
    notebook_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &ShutsubahyouFrame::OnNotebookPageChanged, this);
    notebook_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, [](wxBookCtrlEvent&) {});
    // Pages built with the card; the others when first shown.
    if (wxWindow* odds = pages_[kPageOdds]) BuildOddsPage(odds);
    BuildRaceMemoPage(pages_[kPageMemo]);
    if (wxWindow* seiseki = pages_[kPageSeiseki]) BuildSeisekiPage(seiseki);
}

// Fills the odds placeholder. The bet-type row sits at the top, and the grid below it fills the
// rest. The horse row lies over the grid's top and stays hidden until LayoutOddsPage shows it for
// trio or trifecta.
void ShutsubahyouFrame::BuildOddsPage(wxWindow* placeholder)
{
    const double s = getUiScale(settingOn("FontDenma", 0));
    const int strip = static_cast<int>(26 * s);
    const wxSize size = placeholder->GetClientSize();
    oddsPanel_ = new wxPanel(placeholder, kOddsPanelId, wxPoint(0, 0), size, wxTAB_TRAVERSAL, "panel");
    const long style = wxTB_FLAT | wxTB_TEXT | wxTB_NOICONS | wxTB_NODIVIDER | wxTB_HORZ_LAYOUT | wxTB_HORIZONTAL;
    oddsBetTypes_ = new wxToolBar(oddsPanel_, wxID_ANY, wxPoint(0, 0), wxSize(size.x, strip), style, "toolbar");
    oddsBetTypes_->SetToolBitmapSize(wxSize(0, 0));
    const std::pair<int, const char*> betTypes[] = {
        {148, "枠連(人気)"}, {143, "馬連"},         {149, "馬連(人気)"}, {144, "ワイド"},
        {150, "ワイド(人気)"}, {145, "馬単"},       {151, "馬単(人気)"}, {146, "３連複"},
        {152, "３連複(人気)"}, {147, "３連単"},     {153, "３連単(人気)"}};
    for (const auto& [id, label] : betTypes) oddsBetTypes_->AddRadioTool(id, u8(label), wxNullBitmap);
    oddsBetTypes_->Realize();
    oddsGrid_ = new wxGrid(oddsPanel_, wxID_ANY, wxPoint(0, strip), wxSize(size.x, std::max(1, size.y - strip)),
                           wxWANTS_CHARS, "grid");
    oddsHelper_ = new GridOddsHelper;
    oddsHelper_->SetLargeFont(settingOn("FontDenma", 0));
    oddsHelper_->AttachGrid(oddsGrid_);
    oddsHelper_->BindGridDestroy();
    oddsGrid_->SetDefaultCellBackgroundColour(GetBackgroundColour());
    oddsHorses_ = new wxToolBar(oddsPanel_, wxID_ANY, wxPoint(0, strip), wxSize(size.x, strip), style, "toolbar");
    oddsHorses_->SetToolBitmapSize(wxSize(0, 0));
    // One tool per runner, never more than the 28 ids the odds page owns.
    const auto& runners = model_.Runners();
    for (size_t i = 0; i < runners.size() && i < kMaxHorseTools; ++i) {
        const IBPP::Row& r = runners[i];
        // Each horse tool reads the horse number, a dot and the first two characters of the name.
        oddsHorses_->AddRadioTool(kToolHorseFirst + static_cast<int>(i),
                                  wxString::Format("%d.%s", num(r, runner_col::kUmaban),
                                                   ibppGetWxString(r, runner_col::kUmaname).Left(2)),
                                  wxNullBitmap);
    }
    oddsHorses_->Realize();
    oddsHorses_->Hide();
    oddsPanel_->Bind(wxEVT_SIZE, &ShutsubahyouFrame::OnPageSize, this);
    auto* holderSizer = new wxBoxSizer(wxVERTICAL);
    holderSizer->Add(oddsPanel_, 1, wxEXPAND);
    placeholder->SetSizer(holderSizer);
    UpdateOddsFetchTool();
}

// Skips so the page's own sizers still run. Each layout returns unless its page is the one
// selected.
void ShutsubahyouFrame::OnPageSize(wxSizeEvent& event)
{
    event.Skip();
    LayoutStandardPage();
    LayoutKaniPage();
    LayoutNavigraphPage();
    LayoutOddsPage();
}

// Example at scale 1: strip=26. For trio or trifecta, the horse row is placed at y=26 and the grid
// starts at 52; otherwise the grid starts at 26. The grid is never less than 1 pixel high.
void ShutsubahyouFrame::LayoutOddsPage()
{
    if (!oddsPanel_ || !notebook_ || LogicalPage(notebook_->GetSelection()) != kPageOdds) return;
    const double s = getUiScale(settingOn("FontDenma", 0));
    const int strip = static_cast<int>(26 * s);
    const wxSize size = oddsPanel_->GetClientSize();
    oddsBetTypes_->SetSize(0, 0, size.x, strip);
    const bool matrix = oddsBetTypes_->GetToolState(kToolTrio) || oddsBetTypes_->GetToolState(kToolTrifecta);
    int start = strip;
    if (matrix) {
        oddsHorses_->SetSize(0, strip, size.x, strip);
        oddsHorses_->Show();
        start = 2 * strip;
    } else {
        oddsHorses_->Hide();
    }
    oddsGrid_->SetSize(0, start, size.x, std::max(1, size.y - start));
}

// The 1-based position of the toggled horse tool in the runner list, not a horse number. Defaults
// to 1 when none is toggled.
int ShutsubahyouFrame::GetOddsAxisSelection() const
{
    if (oddsHorses_)
        for (int id = kToolHorseFirst; id < kToolHorseFirst + kMaxHorseTools; ++id)
            if (oddsHorses_->FindById(id) && oddsHorses_->GetToolState(id)) return id - kToolHorseFirst + 1;
    return 1;
}

void ShutsubahyouFrame::OnOddsPage(wxCommandEvent&) { runReportingDbError([&] { UpdateOddsCaption(); }); }

// Only the trio and trifecta views have a horse axis; other bet types ignore horse clicks.
void ShutsubahyouFrame::OnOddsAxis(wxCommandEvent&)
{
    if (!oddsBetTypes_) return;
    int view = 0;
    if (oddsBetTypes_->GetToolState(kToolTrio)) view = 6;
    else if (oddsBetTypes_->GetToolState(kToolTrifecta)) view = 7;
    if (view == 0) return;
    oddsView_ = {view, OddsAxisUmaban()};
    runReportingDbError([&] { ShowOddsView(); });
}

// The grid starts one strip down, below the filter, until LayoutStandardPage sizes it. The filter
// panel is built here if this is the first page to need it. Any previous helper is deleted; the
// new one shares the model's filter keys and odds holder and registers with the sorter.
void ShutsubahyouFrame::BuildStandardPage(wxWindow* placeholder)
{
    const double s = getUiScale(settingOn("FontDenma", 0));
    auto* panel = new wxPanel(placeholder, 110, wxPoint(0, 0), placeholder->GetClientSize(), wxTAB_TRAVERSAL, "panel");
    auto* grid = new wxGrid(panel, wxID_ANY, wxPoint(0, static_cast<int>(26 * s)), wxDefaultSize,
                            wxWANTS_CHARS | wxALWAYS_SHOW_SB, "grid");
    panel->Bind(wxEVT_SIZE, &ShutsubahyouFrame::OnPageSize, this);
    grid->GetGridWindow()->Bind(wxEVT_MOTION, &ShutsubahyouFrame::OnGridMotionVuxPopup, this);
    if (!filter_) BuildFilterToolBar(panel);
    delete standardHelper_;
    standardHelper_ = new GridStandardDenmaHelper(model_.KakosouFilterKeys(), model_.OddsHolder());
    standardHelper_->SetLargeFont(settingOn("FontDenma", 0));
    standardHelper_->AttachGrid(grid);
    sorter_->AddGridHelper(standardHelper_);
    BindSirusiMenu(*standardHelper_);
    grid->SetDefaultCellBackgroundColour(wxColour(240, 240, 240));
    auto* holderSizer = new wxBoxSizer(wxVERTICAL);
    holderSizer->Add(panel, 1, wxEXPAND);
    placeholder->SetSizer(holderSizer);
    placeholder->Layout();
}

void ShutsubahyouFrame::BindSirusiMenu(GridDenmaHelperBase& helper)
{
    // The menu pops up over the grid the helper had when bound. The chosen id runs its handler.
    helper.onSirusiMenu = [this, grid = helper.GetGrid()](const std::string& umacode) {
        runReportingDbError([&] {
            RaceCardMenu built = BuildSirusiMenu(model_.Racecode(), umacode);
            built.Run(grid->GetPopupMenuSelectionFromUser(*built.menu));
        });
    };
}

// The page is built on first show, when its placeholder has no children. Layout comes before the
// data so the grid has its size. Rows are sorted by the current order before LoadRows, so they
// appear in that order.
void ShutsubahyouFrame::ShowStandardPage(wxWindow* holder)
{
    if (holder->GetChildren().empty()) BuildStandardPage(holder);
    PlaceFilterPanel(standardHelper_->GetGrid()->GetParent());
    LayoutStandardPage();
    standardHelper_->SetData(model_.Header(), model_.Runners(), model_.PastRuns(), model_.Indices(),
                             model_.Summaries(), model_.IsTokubetsu(), model_.ProvisionalNumbers());
    standardHelper_->SortRows(sorter_->GetCurrentComparer());
    standardHelper_->LoadRows();
}

// Shows the page held in currentPage_; a page out of range or without a tab does nothing.
void ShutsubahyouFrame::ShowCurrentPage()
{
    if (!notebook_) return;
    const int page = currentPage_;
    if (page < 0 || page >= kPageCount) return;
    wxWindow* holder = pages_[static_cast<size_t>(page)];
    if (!holder) return;
    switch (page) {
    case kPageStandard: ShowStandardPage(holder); break;
    case kPageOdds: LayoutOddsPage(); break;
    case kPageNavigraph: ShowNavigraphPage(holder); break;
    case kPageMemo: ShowRaceMemoPage(); break;
    case kPageSeiseki: ShowSeisekiPage(); break;
    default:
        // The simple card takes its place and size before it is filled, so
        // that its rows and frozen columns are set once, at the size it shows.
        if (page == 1) {
            if (!KaniHelper(page)) BuildKaniPage(holder);
            PlaceFilterPanel(holder);
            LayoutKaniPage();
        }
        ShowKaniPage(page, holder);
        break;
    }
}

void ShutsubahyouFrame::ApplyKesiUma() { model_.ApplyKesiUma(); }

void ShutsubahyouFrame::UpdateOddsFetchTool()
{
    // Final odds are not fetched again.
    wxToolBar* bar = CommandBar(kToolFetchOdds);
    // Without odds the tool keeps its state.
    if (!bar || !model_.Odds()) return;
    const std::string stage = model_.Odds()->GetDataKubun();
    bar->EnableTool(kToolFetchOdds, stage != "4" && stage != "5");
}

void ShutsubahyouFrame::LoadOdds()
{
    model_.LoadOdds();
    UpdateOddsFetchTool();
}

// The odds tab shows the odds status, or 未取得 when none are loaded. The first toggled bet tool (143
// to 153) picks the view, id minus 140. When the view changes between needing and not needing the
// horse row, the page is laid out again. Matrix views take the toggled horse, others axis 1.
void ShutsubahyouFrame::UpdateOddsCaption()
{
    const int index = NotebookIndex(kPageOdds);
    if (!notebook_ || index < 0) return;
    notebook_->SetPageText(static_cast<size_t>(index),
                           model_.Odds() ? u8("オッズ(") + model_.Odds()->GetOddsStatusText() + ")" : u8("オッズ(未取得)"));
    if (!model_.Odds() || !oddsBetTypes_) return;
    for (int id = kToolOddsFirst + 1; id < kToolOddsLast; ++id) {
        if (!oddsBetTypes_->FindById(id) || !oddsBetTypes_->GetToolState(id)) continue;
        const int view = id - 140;
        const bool matrix = view == 6 || view == 7;
        if (oddsHorses_->IsShown() != matrix) {
            oddsHorses_->Show(matrix);
            LayoutOddsPage();
        }
        oddsView_ = {view, matrix ? OddsAxisUmaban() : 1};
        ShowOddsView();
        return;
    }
}

void ShutsubahyouFrame::ReloadRaceData()
{
    if (!built_) return;
    // reloads_ counts successful reloads.
    if (!model_.Reload()) return;  // no header row: the card keeps what it shows
    ++reloads_;
    LoadOdds();
    UpdateRaceHeader();
    ShowCurrentPage();
    UpdateOddsCaption();
    BuildRaceInfoPanel();
    LoadHaraimodosi();
}

// Never less than 30 pixels at the card's scale, and taller when the blocks wrap at this width.
int ShutsubahyouFrame::HeaderHeight(int width) const
{
    const int lines = static_cast<int>(30 * getUiScale(settingOn("FontDenma", 0)));
    wxSizer* header = headerPanel_ ? headerPanel_->GetSizer() : nullptr;
    if (!header) return lines;
    // The blocks wrapped at this width.
    header->InformFirstDirection(wxHORIZONTAL, width, -1);
    return std::max(lines, header->CalcMin().y);
}

// The command strip's height must be set first: GetClientAreaOrigin reads it, and the header and
// notebook are placed from that origin, the notebook below the header.
void ShutsubahyouFrame::LayoutToolBar()
{
    if (commands_) {
        // The command rows first: the client area starts below them.
        const int width = GetClientSize().x;
        commandsHeight_ = commands_->Height(width);
        commands_->Place(wxRect(0, 0, width, commandsHeight_));
    }
    const wxSize client = GetClientSize();
    const wxPoint origin = GetClientAreaOrigin();
    const int top = HeaderHeight(client.x);
    if (headerPanel_) {
        headerPanel_->SetSize(origin.x, origin.y, client.x, top);
        headerPanel_->Layout();
    }
    if (notebook_) notebook_->SetSize(origin.x, origin.y + top, client.x, notebookHeight(notebook_, client.y - top));
}

void ShutsubahyouFrame::OnClose(wxCloseEvent&)
{
    // Saved once here; a failed save has been shown and is not tried again on the way out.
    SaveRaceMemo();
    // Clears the memo's changed flag so the destructor's own save finds nothing to write.
    // Unregistering here also makes the destructor skip it.
    if (memo_) memo_->changed = false;
    if (registered_) unregisterIPCEventHandler(this);
    registered_ = false;
    Destroy();
}

// Returns false when the selected page cannot be shown. Odds without data are refused; results are
// refused when not yet in (stage "1" or "2") or when the race was cancelled (stage "9"). The print
// tool is updated first for the newly selected page.
bool ShutsubahyouFrame::ShowPageEmptyMessage()
{
    UpdatePrintTool();
    const int page = LogicalPage(notebook_->GetSelection());
    const char* refusal = nullptr;
    if (page == kPageOdds && !model_.Odds()) refusal = "オッズデータが取得されていません。";
    if (page == kPageSeiseki && model_.Header()) {
        const std::string stage = text(model_.Header(), header_col::kDataKubun);
        if (stage == "1" || stage == "2") refusal = "成績データが取得されていません。";
        if (stage == "9") refusal = "このレースは中止されました。";
    }
    if (!refusal) return true;
    // Told once the tab strip has done with the click that chose the page: a
    // box shown from within takes the button's release, and the strip's arrow,
    // still held down for it, steps on to the page once more.
    CallAfter([message = u8(refusal)] { showMessage(message); });
    return false;
}

void ShutsubahyouFrame::OnNotebookPageChanged(wxBookCtrlEvent& event)
{
    // A negative selection means no page is selected.
    const int sel = event.GetSelection();
    if (sel < 0) return;
    if (!ShowPageEmptyMessage()) {
        // ChangeSelection raises no page-change events, so going back to the old tab does not
        // re-enter this handler.
        if (event.GetOldSelection() >= 0) notebook_->ChangeSelection(static_cast<size_t>(event.GetOldSelection()));
        // The tool follows the page that stays.
        UpdatePrintTool();
        return;
    }
    // The tab index is converted to a logical page before showing it.
    currentPage_ = LogicalPage(sel);
    runReportingDbError([&] { ShowCurrentPage(); });
}

void ShutsubahyouFrame::OnGridCellDClick(wxGridEvent& event)
{
    // Each helper acts only on events from its own grid. The simple-card and results handlers are
    // offered every event.
    for (GridDenmaHelperBase* h : {static_cast<GridDenmaHelperBase*>(standardHelper_), static_cast<GridDenmaHelperBase*>(navigraphHelper_)})
        if (h && event.GetEventObject() == h->GetGrid())
            runReportingDbError([&] { h->OnCellAction(event.GetRow(), event.GetCol()); });
    ForwardKaniCellEvent(event, true);
    ForwardSeisekiCellEvent(event, true);
}

void ShutsubahyouFrame::OnGridCellRightClick(wxGridEvent& event)
{
    for (GridDenmaHelperBase* h : {static_cast<GridDenmaHelperBase*>(standardHelper_), static_cast<GridDenmaHelperBase*>(navigraphHelper_)})
        if (h && event.GetEventObject() == h->GetGrid())
            runReportingDbError([&] { h->OnCellRightClick(event.GetRow(), event.GetCol()); });
    ForwardKaniCellEvent(event, false);
    ForwardSeisekiCellEvent(event, false);
}

// True only when the MDI parent's current tab is this card.
bool ShutsubahyouFrame::IsFrontTab() const
{
    const MDIParentEx* parent = GetMDIParent();
    return parent && parent->GetCurrentPage() == this;
}

namespace {

// The runners' horse codes hold the first `bytes` of the data.
bool namesRunner(const std::vector<IBPP::Row>& runners, const std::string& data, size_t offset)
{
    if (data.size() < offset + 10) return false;
    const std::string code = data.substr(offset, 10);
    return std::any_of(runners.begin(), runners.end(),
                       [&](const IBPP::Row& r) { return text(r, runner_col::kUmacode) == code; });
}

}  // namespace

// The item is already lowercase. A settings change updates the ruled-out toggle before
// ApplyKesiUma so the panel matches the setting that was applied. Any item not listed here, such
// as check lists, redraws the shown page.
void ShutsubahyouFrame::ApplyItem(const wxString& lowerItem)
{
    if (ipcitem::is(lowerItem, ipcitem::kSokuhou)) {
        ReloadRaceData();
    } else if (ipcitem::is(lowerItem, ipcitem::kYosouSirusi) || ipcitem::is(lowerItem, ipcitem::kUserSetting)) {
        if (ipcitem::is(lowerItem, ipcitem::kUserSetting) && filter_)
            filter_->ToggleTool(126, model_.HidesKesiUma());
        ApplyKesiUma();
        ShowCurrentPage();
        UpdateRaceHeader();
    } else if (ipcitem::is(lowerItem, ipcitem::kSlowPaceCheck) || ipcitem::is(lowerItem, ipcitem::kBabaIdxCalc)) {
        ApplyKesiUma();
        UpdateRaceHeader();
        ShowCurrentPage();
        BuildRaceInfoPanel();
    } else if (ipcitem::is(lowerItem, ipcitem::kCheckRace)) {
        LoadCheckRace();
    } else if (ipcitem::is(lowerItem, ipcitem::kUmaMemo) || ipcitem::is(lowerItem, ipcitem::kYosouMemo)
               || ipcitem::is(lowerItem, ipcitem::kSeisekiMemo)) {
        RefreshCurrentPageRows();
    } else {
        // Check lists: the shown page reads them again.
        ShowCurrentPage();
    }
}

// Ignored until the card is built. The payload is copied into a string, and a null pointer gives
// an empty one. Race-level items concern this card when the payload starts with its 12-character
// race code. Horse-level items concern it when they name one of its runners. Settings always
// concern it.
void ShutsubahyouFrame::OnIPCEvent(const wxString& item, const void* data, size_t size, wxIPCFormat)
{
    if (!built_) return;
    const wxString lower = item.Lower();
    const std::string payload(data ? static_cast<const char*>(data) : "", data ? size : 0);
    const std::string& rc = model_.Racecode();
    const auto racePrefix = [&] { return payload.size() >= 12 && payload.compare(0, 12, rc) == 0; };
    const auto& runners = model_.Runners();
    bool concerns = false;
    if (ipcitem::is(lower, ipcitem::kSokuhou)) concerns = sokuhouConcernsRace(payload, rc);
    else if (ipcitem::is(lower, ipcitem::kYosouSirusi) || ipcitem::is(lower, ipcitem::kSlowPaceCheck)
             || ipcitem::is(lower, ipcitem::kYosouMemo) || ipcitem::is(lower, ipcitem::kCheckRace))
        concerns = racePrefix();
    else if (ipcitem::is(lower, ipcitem::kUmaMemo) || ipcitem::is(lower, ipcitem::kCheckUma))
        concerns = namesRunner(runners, payload, 0);
    else if (ipcitem::is(lower, ipcitem::kSeisekiMemo)) concerns = racePrefix() || namesRunner(runners, payload, 12);
    else if (ipcitem::is(lower, ipcitem::kUserSetting)) concerns = true;
    // The track-index table feeds the figures and the results' 馬場指数 of any race.
    else if (ipcitem::is(lower, ipcitem::kBabaIdxCalc)) concerns = true;
    if (!concerns) return;
    if (!IsFrontTab()) {
        // Kept once each, in byte order.
        const auto at = std::lower_bound(pending_.begin(), pending_.end(), lower,
                                         [](const wxString& a, const wxString& b) { return a.utf8_string() < b.utf8_string(); });
        if (at == pending_.end() || *at != lower) pending_.insert(at, lower);
        return;
    }
    runReportingDbError([&] { ApplyItem(lower); });
}

// Swapped out first, so items arriving while these are applied go into a fresh list. Each item is
// reported on its own, so one database error does not stop the rest. Only a result item reloads
// the race; every other item gets a general refresh.
void ShutsubahyouFrame::ApplyPendingIPCEvents()
{
    std::vector<wxString> items;
    items.swap(pending_);
    for (const wxString& item : items)
        runReportingDbError([&] {
            if (ipcitem::is(item, ipcitem::kSokuhou)) {
                ReloadRaceData();
            } else {
                ApplyKesiUma();
                ShowCurrentPage();
                UpdateRaceHeader();
                if (ipcitem::is(item, ipcitem::kSlowPaceCheck) || ipcitem::is(item, ipcitem::kBabaIdxCalc))
                    BuildRaceInfoPanel();
            }
        });
}

// Brings back the open card of that name if there is one. The cast gives nullptr if the found
// window is not a card. A card whose build failed is destroyed, and nullptr is returned.
ShutsubahyouFrame* openShutsubahyouFrame(MDIParentEx* parent, const std::string& racecode, int initialPage,
                                         bool tokubetsu)
{
    const std::string name = shutsubahyouWindowName(racecode, tokubetsu);
    if (findMDIChildByName(parent, name))
        return dynamic_cast<ShutsubahyouFrame*>(wxWindow::FindWindowByName(name, parent));
    auto* card = new ShutsubahyouFrame(parent, racecode, initialPage, tokubetsu);
    if (!card->HasFailed()) return card;
    // A half-built card is no card: the next opening tries again.
    card->Destroy();
    return nullptr;
}
