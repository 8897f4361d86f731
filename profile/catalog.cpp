/*
 * Shows the jockey or trainer list in an MDI child window. A toolbar of three toggle-tool groups
 * picks a filter, and the helper turns that filter into a where text and a kana row key. The
 * helper then reads the persons and memos and fills a ten-column grid. Clicking a column header
 * sorts through named comparers, whose names must equal the columns' sort keys. Double-clicking a
 * name or reading opens that person's profile, while the memo cell opens its editor and updates
 * that one row in place. The opener destroys a frame whose first read failed.
 */
#include "catalog.h"

#include "db_error_report.h"
#include "grid_text_fit.h"
#include "jvcode.h"
#include "memo_edit.h"
#include "openers.h"
#include "person_profile_model.h"
#include "text_convert.h"
#include "ui_style.h"
#include "user_setting.h"

#include <span>

#include <wx/sizer.h>
#include <wx/toolbar.h>

namespace {

// The sortKey must equal the GetName of one of the registered comparers; an empty key, as for 年度
// and メモ, names no comparer.
struct Column {
    const char* label;
    int width;
    const char* sortKey;
};
// The array index is the grid column: 5 gets the counts renderer, 6 to 8 show the rates for n = 1
// to 3, and 9 must stay equal to kMemoColumn.
const Column kColumns[10] = {
    {"名前", 80, "name"},          {"フリガナ", 100, "furigana"}, {"所属", 40, "shozoku"},   {"年齢", 40, "nenrei"},
    {"年度", 50, ""},              {"着度数", 190, "chakudosuu"}, {"勝率", 50, "shouritsu"}, {"連対率", 50, "rentairitsu"},
    {"複勝率", 50, "fukushouritsu"}, {"メモ", 200, ""},
};

// The toolbar's groups: tools 100 to 110 the kana rows, 112 to 114 the
// status, 115 to 118 the area. A group's choice is its tool's index.
constexpr const char* kKanaTools[] = {"全部", "あ", "か", "さ", "た", "な", "は", "ま", "や", "ら", "わ"};
constexpr const char* kStatusTools[] = {"全部", "現役", "抹消"};
constexpr const char* kAreaTools[] = {"全部", "関東", "関西", "招待"};

// The tools of a group have consecutive ids from first, so last is first plus count minus one: 100
// + 11 - 1 = 110 for kana, 112 to 114 for status and 115 to 118 for area.
struct ToolGroup {
    int first;
    std::span<const char* const> labels;
    int selected;  // on when the window opens
    constexpr int last() const { return first + static_cast<int>(labels.size()) - 1; }
};
constexpr ToolGroup kKanaGroup{100, kKanaTools, 0};
// Index 1 (現役) is on at start, which matches CatalogFilter's default status of 1.
constexpr ToolGroup kStatusGroup{112, kStatusTools, 1};
constexpr ToolGroup kAreaGroup{115, kAreaTools, 0};
constexpr const ToolGroup* kToolGroups[] = {&kKanaGroup, &kStatusGroup, &kAreaGroup};
// Ties the group ids to the frame's constants, which bound the range of the wxEVT_TOOL binding, so
// every tool reaches OnFilterTool.
static_assert(kKanaGroup.first == CatalogFrame::kFirstTool && kAreaGroup.last() == CatalogFrame::kLastTool);

// The index of the group's tool that is on.
int choiceOf(const wxToolBar& toolbar, const ToolGroup& group)
{
    // The first tool found on wins, and its offset from first is the index.
    for (int tool = group.first; tool <= group.last(); ++tool)
        if (toolbar.GetToolState(tool)) return tool - group.first;
    // With no tool on, the result is 0, which is the same as choosing 全部.
    return 0;
}

}  // namespace

class GridJockeyTrainerCatalogHelper::JockeyTrainerCatalogSorter : public GridSorter {};

class GridJockeyTrainerCatalogHelper::NameComparer : public GridRowComparer<CatalogPerson> {
public:
    wxString GetName() const override { return "name"; }
    bool Compare(const CatalogPerson& a, const CatalogPerson& b) const override
    {
        // Compares the stored readings, and NameKanaComparer inherits this, so the name and
        // furigana columns sort alike.
        return wxString(a.nameKana) < wxString(b.nameKana);
    }
};

class GridJockeyTrainerCatalogHelper::NameKanaComparer : public NameComparer {
public:
    wxString GetName() const override { return "furigana"; }
};

class GridJockeyTrainerCatalogHelper::ShozokuComparer : public GridRowComparer<CatalogPerson> {
public:
    wxString GetName() const override { return "shozoku"; }
    // A plain string comparison of the touzai codes.
    bool Compare(const CatalogPerson& a, const CatalogPerson& b) const override { return a.touzai < b.touzai; }
};

class GridJockeyTrainerCatalogHelper::NenreiComparer : public GridRowComparer<CatalogPerson> {
public:
    wxString GetName() const override { return "nenrei"; }
    bool Compare(const CatalogPerson& a, const CatalogPerson& b) const override
    {
        // Swapped arguments put the larger day number, the later birthday, first, so the youngest
        // come first; a missing birthday (INT_MIN) sorts last.
        return catalogBirthdayKey(b) < catalogBirthdayKey(a);
    }
};

class GridJockeyTrainerCatalogHelper::ChakudosuuComparer : public GridRowComparer<CatalogPerson> {
public:
    wxString GetName() const override { return "chakudosuu"; }
    bool Compare(const CatalogPerson& a, const CatalogPerson& b) const override
    {
        // Descending by the stored count text, compared as a string, not by the parsed counts.
        return b.chakukaisuu < a.chakukaisuu;
    }
};

template <int N>
class GridJockeyTrainerCatalogHelper::RitsuComparer : public GridRowComparer<CatalogPerson> {
public:
    // Each N must give the sortKey of columns 6 to 8 in kColumns.
    wxString GetName() const override { return N == 1 ? "shouritsu" : N == 2 ? "rentairitsu" : "fukushouritsu"; }
    bool Compare(const CatalogPerson& a, const CatalogPerson& b) const override
    {
        // Descending rate, and the key of -1 for a person without runs puts that person last.
        return catalogRateKey(a, N) > catalogRateKey(b, N);
    }
};

GridJockeyTrainerCatalogHelper::GridJockeyTrainerCatalogHelper(bool trainer)
    : trainer_(trainer), sorter_(std::make_unique<JockeyTrainerCatalogSorter>())
{
    // Each comparer's GetName matches one non-empty sortKey in kColumns.
    sorter_->AddComparer(std::make_unique<NameComparer>());
    sorter_->AddComparer(std::make_unique<NameKanaComparer>());
    sorter_->AddComparer(std::make_unique<ShozokuComparer>());
    sorter_->AddComparer(std::make_unique<NenreiComparer>());
    sorter_->AddComparer(std::make_unique<ChakudosuuComparer>());
    sorter_->AddComparer(std::make_unique<RitsuComparer<1>>());
    sorter_->AddComparer(std::make_unique<RitsuComparer<2>>());
    sorter_->AddComparer(std::make_unique<RitsuComparer<3>>());
}

GridJockeyTrainerCatalogHelper::~GridJockeyTrainerCatalogHelper() = default;

GridSorter& GridJockeyTrainerCatalogHelper::Sorter() { return *sorter_; }

bool GridJockeyTrainerCatalogHelper::Search()
{
    // Both reads fill locals first, so if either throws, rows_ and memos_ keep the last good
    // result and false is returned.
    return runReportingDbError([this] {
        auto rows = loadCatalogPersons(Kind(), where_, kanaRow_);
        auto memos = loadCatalogMemos(Kind());
        rows_ = std::move(rows);
        memos_ = std::move(memos);
    });
}

void GridJockeyTrainerCatalogHelper::SetupGrid()
{
    GridHelper::SetupGrid();
    // One column for each kColumns entry, labelled and sized from it, with the width scaled.
    grid->AppendCols(10);
    for (int c = 0; c < 10; ++c) {
        grid->SetColLabelValue(c, u8(kColumns[c].label));
        grid->SetColSize(c, ScaleWidth(kColumns[c].width));
    }
    sorter_->AddGridHelper(this);
}

wxString GridJockeyTrainerCatalogHelper::GetSortKey(int col) const
{
    // An index outside the ten columns gets an empty key.
    if (col < 0 || col >= 10) return {};
    return kColumns[col].sortKey;
}

void GridJockeyTrainerCatalogHelper::SortRows(GridSortComparer* comparer)
{
    if (!comparer) return;
    // The grid holds copies of the texts, so it is rebuilt after rows_ is reordered.
    sortGridRows(rows_, comparer);
    LoadRows();
}

void GridJockeyTrainerCatalogHelper::LoadRows()
{
    // Does nothing before a grid and table are attached.
    if (!grid || !table) return;
    grid->BeginBatch();
    ClearRows();
    table->AppendRows(static_cast<int>(rows_.size()));
    // Today is read once, so every row's age is counted to the same day.
    const IBPP::Date today = todayDate();
    for (size_t i = 0; i < rows_.size(); ++i) {
        const CatalogPerson& p = rows_[i];
        const int r = static_cast<int>(i);
        const wxString name = u8(p.name);
        table->SetValue(r, 0, name);
        table->SetValue(r, 1, wxString(catalogReading(p.nameKana)));
        table->SetValue(r, 2, wxString(getJVCodeTouzai(p.touzai).name1));
        grid->SetCellAlignment(r, 2, wxALIGN_CENTRE, wxALIGN_CENTRE);
        table->SetValue(r, 3, wxString(catalogAgeText(p.birthday, today)));
        grid->SetCellAlignment(r, 3, wxALIGN_RIGHT, wxALIGN_CENTRE);
        table->SetValue(r, 4, wxString::Format(u8("%d年"), p.year));
        grid->SetCellAlignment(r, 4, wxALIGN_RIGHT, wxALIGN_CENTRE);
        // The counts column is drawn by its renderer from p.counts; no text is set.
        grid->SetCellRenderer(r, 5, new ChakuKaisuuRenderer(p.counts));
        for (int n = 1; n <= 3; ++n) {
            table->SetValue(r, 5 + n, chakuRateText(p.counts, n));
            grid->SetCellAlignment(r, 5 + n, wxALIGN_RIGHT, wxALIGN_CENTRE);
            const wxColour colour = chakuRateColour(chakuPercent(p.counts, n));
            // A colour is applied only when chakuRateColour gives a valid one; otherwise the cell
            // keeps the default.
            if (colour.IsOk()) grid->SetCellTextColour(r, 5 + n, colour);
        }
        const auto memo = memos_.find(p.code);
        // A code with no memo leaves the memo cell empty.
        if (memo != memos_.end()) table->SetValue(r, kMemoColumn, wxString(memo->second));
    }
    // A column grows to its longest name, reading or memo; it never shrinks.
    widenColumnsToTexts(*grid);
    grid->EndBatch();
    grid->ForceRefresh();
}

void GridJockeyTrainerCatalogHelper::OnCellAction(int row, int col)
{
    // Ignores clicks outside the loaded rows, such as on headers.
    if (!grid || row < 0 || row >= static_cast<int>(rows_.size())) return;
    if (col == kMemoColumn) {
        EditMemo(row);
        return;
    }
    // Columns other than name, reading and memo do nothing.
    if (col != 0 && col != 1) return;
    MDIParentEx* parent = findMDIParentFrame(grid);
    if (!parent) return;
    const std::string code = rows_[static_cast<size_t>(row)].code;
    runReportingDbError([&] {
        if (trainer_) opener::openTrainerProfile(parent, code);
        else opener::openJockeyProfile(parent, code);
    });
}

void GridJockeyTrainerCatalogHelper::EditMemo(int row)
{
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    const std::string code = rows_[static_cast<size_t>(row)].code;
    // The memo is addressed by code in the trainer or jockey memo store, according to the helper's
    // kind.
    const MemoTarget target = trainer_ ? trainerMemoTarget(code) : jockeyMemoTarget(code);
    MemoEdit edit;
    // A database error has already been reported, and the map and grid stay unchanged.
    if (!runReportingDbError([&] { edit = editStoredMemo(target); })) return;
    // Stored replaces the memo and Deleted removes it; any other result returns before the grid is
    // touched.
    if (edit.result == MemoEditResult::Stored) memos_[code] = edit.text.ToStdWstring();
    else if (edit.result == MemoEditResult::Deleted) memos_.erase(code);
    else return;
    table->SetValue(row, kMemoColumn, edit.text);
    // Only the edited row is measured for widening.
    widenColumnsToTexts(*grid, row, row + 1);
    grid->ForceRefresh();
}

// ---- the window ----

CatalogFrame::CatalogFrame(MDIParentEx* parent, bool trainer)
    : MDIChildEx(parent, wxID_ANY, u8(trainer ? "調教師一覧" : "騎手一覧"), trainer ? "TrainerCatalog" : "JockeyCatalog")
{
    // A nonzero setting selects the large font, both for the frame and for the helper's grid.
    const bool large = getUserSettingLong("FontJockeyTrainerList", 0) != 0;
    SetFont(createDefaultFont(large));
    toolbar_ = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                             wxTB_FLAT | wxTB_NOICONS | wxTB_TEXT | wxTB_HORZ_LAYOUT, "toolbar");
    // A zero bitmap size leaves text-only tools.
    toolbar_->SetToolBitmapSize(wxSize(0, 0));
    // Toggle tools kept to one per group by the window: GTK tells nothing of
    // a click on a radio tool that is already on, and that click reloads.
    for (const ToolGroup* group : kToolGroups) {
        // A separator goes between groups, never before the first.
        if (group != kToolGroups[0]) toolbar_->AddSeparator();
        int id = group->first;
        for (const char* label : group->labels) toolbar_->AddCheckTool(id++, u8(label), wxNullBitmap);
        // Starts as 全部, 現役, 全部, the same as the CatalogFilter defaults.
        toolbar_->ToggleTool(group->first + group->selected, true);
    }
    toolbar_->Realize();
    SetToolBar(toolbar_);

    grid_ = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");
    auto* helper = new GridJockeyTrainerCatalogHelper(trainer);
    helper->SetLargeFont(large);
    helper->AttachGrid(grid_);
    helper->BindGridDestroy();
    // The first filter is read back from the toggles just set.
    const CatalogFilter filter = BuildFilter();
    helper->SetFilter(catalogWhere(filter), catalogKanaRow(filter.kanaRow));
    // loaded_ records whether the first read succeeded; LoadRows still runs and shows an empty
    // grid when it did not.
    loaded_ = helper->Search();
    helper->LoadRows();
    helper_ = helper;

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid_, 1, wxEXPAND);
    SetSizer(sizer);
    // One handler covers every tool id from 100 to 118.
    Bind(wxEVT_TOOL, &CatalogFrame::OnFilterTool, this, kFirstTool, kLastTool);
    Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &CatalogFrame::OnGridCellLeftDClick, this);
    LayoutToolBar();
    // A queued size event makes the frame lay out again once the event loop handles it, after
    // construction is finished.
    wxSizeEvent size(GetSize(), GetId());
    size.SetEventObject(this);
    wxPostEvent(this, size);
}

CatalogFilter CatalogFrame::BuildFilter() const
{
    CatalogFilter f;
    // Each field is the index of the tool that is on in its group.
    f.kanaRow = choiceOf(*toolbar_, kKanaGroup);
    f.status = choiceOf(*toolbar_, kStatusGroup);
    f.area = choiceOf(*toolbar_, kAreaGroup);
    return f;
}

void CatalogFrame::OnFilterTool(wxCommandEvent& event)
{
    // The clicked tool is its group's one, also when the click turned it off.
    const int id = event.GetId();
    // Only the group holding the clicked id is changed: the clicked tool is turned on and the
    // others are turned off.
    for (const ToolGroup* group : kToolGroups)
        if (group->first <= id && id <= group->last())
            for (int tool = group->first; tool <= group->last(); ++tool) toolbar_->ToggleTool(tool, tool == id);
    if (!helper_) return;
    const CatalogFilter filter = BuildFilter();
    helper_->SetFilter(catalogWhere(filter), catalogKanaRow(filter.kanaRow));
    // A failed reload keeps the rows shown.
    if (helper_->Search()) helper_->LoadRows();
}

void CatalogFrame::OnGridCellLeftDClick(wxGridEvent& event)
{
    // Double-clicks from any other source are ignored.
    if (helper_ && event.GetEventObject() == grid_) helper_->OnCellAction(event.GetRow(), event.GetCol());
}

void CatalogFrame::LayoutToolBar()
{
    // The sizer puts the grid below the toolbar over the whole client area.
    MDIChildEx::LayoutToolBar();
}

namespace {
template <class Frame>
void openCatalog(MDIParentEx* parent, const char* name)
{
    // If a child of that name already exists, no second window is made.
    if (findMDIChildByName(parent, name)) return;
    auto* frame = new Frame(parent);
    // A list that could not be read is no list.
    if (!frame->IsLoaded()) frame->Destroy();
}
}  // namespace

void openJockeyCatalog(MDIParentEx* parent) { openCatalog<JockeyCatalogFrame>(parent, "JockeyCatalog"); }
void openTrainerCatalog(MDIParentEx* parent) { openCatalog<TrainerCatalogFrame>(parent, "TrainerCatalog"); }
