/*
 * Builds the profile windows of jockeys and trainers, and of owners and breeders, as MDI children
 * whose window names carry the code, so that an open one is found and no second is made. A jockey
 * or trainer frame reads one row and builds a header of blocks placed by a HeaderFlow, with a memo
 * line under them and a notebook below holding a page of statistics grids and a page of history
 * text. Each resize or maximize places the header again and refits the notebook under it. The memo
 * is read again from the store on build and whenever an IPC item for the same code arrives. An
 * owner or breeder frame lays its texts at fixed places, and a horse list grid below them takes
 * the rest of the client.
 */
#include "person_profile.h"

#include "grid_text_fit.h"

#include "db_error_report.h"
#include "dbaccess.h"
#include "ipc_items.h"
#include "message_service.h"
#include "page_scroll.h"
#include "text_convert.h"
#include "ui_style.h"
#include "user_setting.h"

#include <algorithm>
#include <limits>

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

namespace {

constexpr int kJockeyMemoButton = 401;
constexpr int kTrainerMemoButton = 551;

// Truncates toward zero: for example, 200 at a scale of 1.25 gives 250.
int scaled(double s, int size) { return static_cast<int>(size * s); }

struct PersonKindTexts {
    const char* loadingTitle;
    const char* titlePrefix;
    const char* windowPrefix;
    const char* notFound;
    const char* memoButton;
    const char* secondPage;
    const char* memoItem;
    int memoButtonId;
    int notebookMargin;
};

// Any kind other than Jockey gets the trainer's texts, button id and notebook margin.
const PersonKindTexts& kindTexts(PersonKind kind)
{
    static const PersonKindTexts jockey = {"騎手データ", "騎手－", "JockeyProfile_", "該当する騎手データが存在しません",
                                           "騎手メモ", "重賞・初勝利・初騎乗", ipcitem::kJockeyMemo, kJockeyMemoButton, 5};
    static const PersonKindTexts trainer = {
        "調教師データ", "調教師－", "TrainerProfile_", "該当する調教師データが存在しません", "調教師メモ",
        "最近の重賞勝利", ipcitem::kTrainerMemo, kTrainerMemoButton, 8};
    return kind == PersonKind::Jockey ? jockey : trainer;
}

// A text of the header: data texts show as they are (no mnemonics); a
// given size stays, else the text's own.
wxStaticText* addHeaderText(wxWindow* owner, const wxString& text, int x, int y, const wxSize& size, long style)
{
    // The position is offset by the owner's client area origin, so that x and y count from the
    // client area.
    auto* t = new wxStaticText(owner, wxID_ANY, wxEmptyString, owner->GetClientAreaOrigin() + wxPoint(x, y), size,
                               style | wxBORDER_NONE, "staticText");
    t->SetLabelText(text);
    // A fixed box too small for its text (large font, high resolution)
    // grows to the text.
    const wxSize best = t->GetBestSize();
    // Example: a box of 80x20 whose text needs 95x18 becomes 95x20.
    t->SetSize(size == wxDefaultSize ? best : wxSize(std::max(size.x, best.x), std::max(size.y, best.y)));
    return t;
}

// GTK measures a label in a new font only once it is shown: the size of
// its text in that font and the pixel GTK adds beside it, at least its
// best size.
void fitToFont(wxStaticText* text)
{
    const wxFont font = text->GetFont();
    int w = 0, h = 0;
    text->GetTextExtent(text->GetLabel(), &w, &h, nullptr, nullptr, &font);
    // Without the invalidation, GetBestSize could return the size it cached for the old font.
    text->InvalidateBestSize();
    const wxSize best = text->GetBestSize();
    // The text's width plus one pixel, and its height, each raised to at least the best size.
    text->SetSize(std::max(w + 1, best.x), std::max(h, best.y));
}

template <class Frame>
void openOrActivate(MDIParentEx* parent, const std::string& name, const std::function<Frame*()>& make)
{
    // A window of that name is already open, so nothing new is made.
    if (findMDIChildByName(parent, name)) return;
    Frame* frame = make();
    // A window that found nothing or failed is no window.
    if (!frame->IsBuilt()) frame->Destroy();
}

}  // namespace

// ---- statistics grid ----

GridProfileSeisekiHelper::GridProfileSeisekiHelper() = default;

void GridProfileSeisekiHelper::SetData(const wxString& caption, const IBPP::Row& row,
                                       const std::vector<ProfileSeisekiRow>& rows)
{
    // These are kept until LoadRows, which reads them once AttachGrid has set up the grid; each
    // line's column indexes into row.
    caption_ = caption;
    row_ = row;
    rows_ = rows;
}

void GridProfileSeisekiHelper::SetupGrid()
{
    GridHelper::SetupGrid();
    // The line names stand in the middle of their rows, as the counts do.
    grid->SetDefaultCellAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
    // There are ten columns: the caption column, six count columns and three rate columns.
    grid->AppendCols(10);
    static const char* const kHeaders[] = {"１着", "２着", "３着", "４着", "５着", "着外", "勝率", "連対率", "複勝率"};
    grid->SetColLabelValue(0, caption_);
    grid->SetColSize(0, ScaleWidth(90));
    const int count = ScaleWidth(50), rate = ScaleWidth(46);
    for (int c = 1; c < 10; ++c) {
        grid->SetColLabelValue(c, u8(kHeaders[c - 1]));
        // Columns 1 to 6 take the count width and columns 7 to 9 the rate width.
        grid->SetColSize(c, c <= 6 ? count : rate);
    }
}

void GridProfileSeisekiHelper::LoadRows()
{
    // Nothing happens until a grid and a table are attached.
    if (!grid || !table) return;
    table->AppendRows(static_cast<int>(rows_.size()));
    for (size_t i = 0; i < rows_.size(); ++i) {
        const int r = static_cast<int>(i);
        const ProfileSeisekiRow& line = rows_[i];
        table->SetValue(r, 0, line.label);
        // Each line reads its own column of the profile row as a text of counts, parsed into six
        // numbers.
        const ChakuKaisuu counts = parseChakuKaisuu(ibppGet<std::string>(row_, line.column));
        for (int c = 0; c < 6; ++c) {
            table->SetValue(r, c + 1, wxString::Format("%d", counts[static_cast<size_t>(c)]));
            grid->SetCellAlignment(r, c + 1, wxALIGN_RIGHT, wxALIGN_CENTRE);
        }
        const auto rates = profileRateTexts(counts);
        const bool runs = chakuTotal(counts) >= 1;
        for (int c = 0; c < 3; ++c) {
            table->SetValue(r, c + 7, wxString(rates[static_cast<size_t>(c)]));
            // With no runs, the rate texts stand centred instead of right-aligned.
            grid->SetCellAlignment(r, c + 7, runs ? wxALIGN_RIGHT : wxALIGN_CENTRE, wxALIGN_CENTRE);
        }
        for (int c = 0; c < 10; ++c) grid->SetCellBackgroundColour(r, c, line.background);
    }
    // A font wider than the one the widths were made for widens a column
    // to its texts and heading.
    widenColumnsToTextsAndHeadings(*grid);
    int columns = 1;
    // Starts at 1 and adds the width of every column, as widened just above.
    for (int c = 0; c < grid->GetNumberCols(); ++c) columns += grid->GetColSize(c);
    const double x = getUiScale(largeFont);
    // Takes the larger of the designed total at the scale and the columns' sum. At scale 1 the
    // designed total is 50*6 + 90 + 46*3 + 1 = 529.
    const int width = std::max(static_cast<int>(50 * x * 6 + 90 * x + 46 * x * 3 + 1), columns);
    const int rowHeight = rows_.empty() ? 0 : grid->GetRowSize(0);
    // The height is the column labels plus one pixel over row 0's height for every row, so an
    // empty list gives the labels alone.
    grid->SetSize(width, grid->GetColLabelSize() + static_cast<int>(rows_.size()) * (rowHeight + 1));
    grid->Refresh();
}

// ---- jockey and trainer ----

PersonProfileFrame::PersonProfileFrame(MDIParentEx* parent, PersonKind kind, const std::string& code)
    : MDIChildEx(parent, wxID_ANY, u8(kindTexts(kind).loadingTitle), kindTexts(kind).windowPrefix + code),
      kind_(kind), code_(code)
{
    Bind(wxEVT_SIZE, &PersonProfileFrame::OnSizeOrMaximize, this);
    Bind(wxEVT_MAXIMIZE, &PersonProfileFrame::OnMaximize, this);
    Bind(wxEVT_BUTTON, &PersonProfileFrame::EditMemo, this, kindTexts(kind).memoButtonId);
    // If Build stops before its end, built_ stays false; a registration it made is then undone
    // here, so an unbuilt frame handles no IPC items.
    runReportingDbError([this] { Build(); });
    if (!built_ && registered_) {
        unregisterIPCEventHandler(this);
        registered_ = false;
    }
}

PersonProfileFrame::~PersonProfileFrame()
{
    if (registered_) unregisterIPCEventHandler(this);
    // The grids go with the window; their controllers first.
    for (int i = 2; i >= 0; --i) helpers_[static_cast<size_t>(i)].reset();
}

MemoTarget PersonProfileFrame::Target() const
{
    // The memo's key is the frame's kind together with its code.
    return kind_ == PersonKind::Jockey ? jockeyMemoTarget(code_) : trainerMemoTarget(code_);
}

wxStaticText* PersonProfileFrame::AddText(int block, const wxString& text, int x, int y, const wxSize& size,
                                          long style)
{
    wxStaticText* t = addHeaderText(header_, text, x, y, size, style);
    // Every header text joins a block, so that HeaderFlow::Place can move it.
    flow_.Add(block, t);
    return t;
}

void PersonProfileFrame::Build()
{
    const PersonKindTexts& k = kindTexts(kind_);
    const std::string sql = kind_ == PersonKind::Jockey ? jockeyProfileSql() : trainerProfileSql();
    // The code is the query's parameter; only the first row is used.
    const auto rows = sqlExecute<DbId::JV>(sql, code_);
    if (rows.empty()) {
        showMessage(u8(k.notFound));
        return;
    }
    row_ = rows.front();
    // Any nonzero setting selects the large font and its scale.
    const long fontSetting = getUserSettingLong("FontJockeyTrainer", 0);
    const bool large = fontSetting != 0;
    const double s = large ? kLargeFontScale : 1.0;
    SetFont(createDefaultFont(large));
    SetTitle(u8(k.titlePrefix) + ibppGetWxString(row_, 9));

    toolbar_ = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_NOICONS | wxTB_TEXT, "toolbar");
    // With wxTB_NOICONS and a 0x0 bitmap size, the toolbar keeps no room for images.
    toolbar_->SetToolBitmapSize(wxSize(0, 0));
    toolbar_->Realize();
    SetToolBar(toolbar_);
    LayoutToolBar();

    const int h = GetCharHeight() + 4;
    // BuildHeader has to run first: it creates the memo box that ReloadMemo fills and sets
    // notebookTop_, which the notebook's position and LayoutNotebook read.
    BuildHeader(s, h);
    ReloadMemo();

    notebook_ = new wxNotebook(this, wxID_ANY, GetClientAreaOrigin() + wxPoint(0, notebookTop_), wxDefaultSize, 0,
                               "notebook");
    LayoutNotebook();
    BuildSeisekiPage(large);

    // The text page scrolls too: its lines outgrow a small window at the large font.
    textPage_ = new wxScrolledWindow(notebook_, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxTAB_TRAVERSAL | wxBORDER_NONE | wxVSCROLL | wxHSCROLL, "panel");
    textPage_->SetBackgroundColour(*wxWHITE);
    const std::wstring history = kind_ == PersonKind::Jockey ? jockeyHistoryText(row_) : trainerHistoryText(row_);
    auto* text = new wxStaticText(textPage_, wxID_ANY, wxEmptyString, wxPoint(6, 6), wxDefaultSize, 0, "staticText");
    text->SetLabelText(wxString(history));
    text->SetBackgroundColour(*wxWHITE);
    const wxRect r = text->GetRect();
    // The virtual size is the text's rectangle with the same 6-pixel margin on its right and
    // bottom.
    textPage_->SetVirtualSize(r.x + r.width + 6, r.y + r.height + 6);
    textPage_->SetScrollRate(20, 20);
    scrollPageAsAWhole(textPage_);
    notebook_->AddPage(textPage_, u8(k.secondPage), false);

    // Registration comes last, once the memo box that OnIPCEvent reloads exists.
    registerIPCEventHandler(this);
    registered_ = true;
    built_ = true;
}

void PersonProfileFrame::BuildHeader(double s, int h)
{
    const PersonProfileColumns cols =
        kind_ == PersonKind::Jockey ? jockeyProfileColumns() : trainerProfileColumns();
    wxFont nameFont = GetFont();
    const wxSize px = nameFont.GetPixelSize();
    // The name font takes 2.5 times the frame font's pixel size, in bold.
    nameFont.SetPixelSize(wxSize(static_cast<int>(px.x * 2.5), static_cast<int>(px.y * 2.5)));
    nameFont.MakeBold();
    // The header scrolls sideways in a window narrower than even its lines.
    header_ = new wxScrolledWindow(this, wxID_ANY, GetClientAreaOrigin(), GetClientSize(),
                                   wxTAB_TRAVERSAL | wxHSCROLL | wxBORDER_NONE, "panel");
    header_->SetFont(GetFont());
    // Lines start where the design does; the blocks stand as far apart as the
    // prize columns, a line as far below another as the dates below the name.
    flow_ = HeaderFlow({6, 6, 24, 7}, [](wxWindow* w, bool) { return shownWidth(w); });
    const int nameBlock = flow_.AddBlock();
    // Trainers have no licence block: -1 stands for none, and no text is added to it.
    const int licenceBlock = kind_ == PersonKind::Jockey ? flow_.AddBlock() : -1;
    const int datesBlock = flow_.AddBlock();
    const int flatBlock = flow_.AddBlock();
    jumpBlock_ = flow_.AddBlock();

    auto* name = new wxStaticText(header_, wxID_ANY, wxEmptyString, wxPoint(6, 6), wxDefaultSize, wxBORDER_NONE,
                                  "staticText");
    name->SetFont(nameFont);
    name->SetLabelText(ibppGetWxString(row_, 7));
    fitToFont(name);
    flow_.Add(nameBlock, name);
    // The frame and the header take the label's background, so the area around the texts matches
    // it.
    SetBackgroundColour(name->GetBackgroundColour());
    header_->SetBackgroundColour(name->GetBackgroundColour());
    const wxRect n = name->GetRect();
    const int right = n.x + n.width + 9;
    // lowerY + h lies one pixel above the name's bottom, so the lower reading's box ends just
    // above where the name ends.
    const int lowerY = n.y + n.height - h - 1;
    // The readings start 9 pixels to the right of the name.
    AddText(nameBlock, ibppGetWxString(row_, 8), right, 6, wxSize(scaled(s, 200), h));
    AddText(nameBlock, ibppGetWxString(row_, 10), right, lowerY, wxSize(scaled(s, 200), h));
    if (kind_ == PersonKind::Jockey) {
        AddText(licenceBlock, wxString(jockeyLicenceText(row_)), scaled(s, 500), 6);
        AddText(licenceBlock, wxString(jockeyAffiliationText(row_)), scaled(s, 500), lowerY);
    }

    // Dates, age and status.
    const int y1 = n.y + n.height + 7;
    const IBPP::Date today = todayDate();
    const int dateColumns[3] = {cols.jravanSakuseibi, cols.menkyoDate, cols.birthday};
    const char* const dateLabels[3] = {"データ作成日:", "免許交付日:", "生年月日:"};
    // A caption wider than its box in the font at hand moves the values right.
    int captionW = scaled(s, 80);
    // The +1 keeps one pixel beyond the measured caption.
    for (const char* label : dateLabels) captionW = std::max(captionW, GetTextExtent(u8(label)).x + 1);
    std::vector<wxRect> leftValues;
    int y = y1;
    for (int i = 0; i < 3; ++i) {
        AddText(datesBlock, u8(dateLabels[i]), 6, y, wxSize(captionW, h));
        auto* value = AddText(datesBlock, wxString(profileDateText(ibppGet<IBPP::Date>(row_, dateColumns[i]))),
                              6 + captionW + 1, y);
        leftValues.push_back(value->GetRect());
        // Each following line starts 3 pixels below the previous value's bottom.
        y = leftValues.back().y + leftValues.back().height + 3;
    }
    const wxRect& birth = leftValues.back();
    auto* age = AddText(datesBlock,
                        wxString(ageStatusText(ibppGet<IBPP::Date>(row_, cols.birthday),
                                               ibppGet<IBPP::Date>(row_, cols.menkyoDate),
                                               ibppGet<std::string>(row_, cols.masshouFlag), today)),
                        birth.x, birth.y + birth.height + 3);
    leftValues.push_back(age->GetRect());

    // Prize block: the flat column right of the left values, the jump column right of it.
    const auto pairs = profilePrizePairs(row_, cols.honnenYear);
    int labelW = scaled(s, 130), valueW = scaled(s, 70);
    for (const ProfilePrizePair& pair : pairs) {
        labelW = std::max(labelW, GetTextExtent(wxString(pair.label)).x + 1);
        valueW = std::max(valueW, GetTextExtent(wxString(pair.value)).x + 1);
    }
    int columnX = 0;
    // The first prize column starts 24 pixels right of the rightmost left value, the same gap as
    // Spacing.gap.
    for (const wxRect& r : leftValues) columnX = std::max(columnX, r.x + r.width + 24);
    for (const int block : {flatBlock, jumpBlock_}) {
        int nextX = 0;
        y = y1;
        for (int i = 0; i < 6; ++i) {
            // Pairs 0 to 5 fill the flat column and pairs 6 to 11 fill the jump column.
            const ProfilePrizePair& pair = pairs[static_cast<size_t>((block == flatBlock ? 0 : 6) + i)];
            AddText(block, wxString(pair.label), columnX, y, wxSize(labelW, h));
            auto* value = AddText(block, wxString(pair.value), columnX + labelW + 1, y, wxSize(valueW, h),
                                  wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
            const wxRect last = value->GetRect();
            nextX = std::max(nextX, last.x + last.width + 24);
            y = last.y + last.height + 3;
        }
        // The jump column starts 24 pixels right of the flat column's widest value. For example,
        // values ending at 400 put it at 424.
        columnX = nextX;
    }

    memoButton_ = new wxButton(header_, kindTexts(kind_).memoButtonId, u8(kindTexts(kind_).memoButton),
                               wxDefaultPosition, wxSize(scaled(s, 80), scaled(s, 26)), 0, wxDefaultValidator,
                               "button");
    // GTK's buttons need more room than the box: the caption is never cut.
    wxSize buttonSize = memoButton_->GetSize();
    buttonSize.IncTo(memoButton_->GetBestSize());
    memoButton_->SetSize(buttonSize);
    memoLabel_ = new MemoBox(header_, wxDefaultPosition, wxSize(scaled(s, 750), scaled(s, 20)));
    memoLabel_->SetMaxSize(memoLabel_->GetSize());
    // An unbounded width lays the header out as designed; LayoutNotebook places it again for the
    // real client width.
    PlaceHeader(std::numeric_limits<int>::max());
}

void PersonProfileFrame::PlaceHeader(int width, int lowest)
{
    flow_.Place(width, 6, lowest);
    // The memo line under the jump column (the trainer's at the left edge,
    // and the jockey's where its shortest does not fit there).
    int buttonX = kind_ == PersonKind::Jockey ? flow_.Box(jumpBlock_).x : 10;
    // Example: the button at 400, 80 wide, with the memo box at its shortest 250 gives 400 + 80 +
    // 4 + 250 + 6 = 740, so a width of 700 moves the button back to 10.
    if (buttonX + memoButton_->GetSize().x + 4 + memoLabel_->ShortestWidth() + 6 > width) buttonX = 10;
    // The memo line stands 13 pixels below the lowest header window.
    memoButton_->Move(buttonX, flow_.Bottom() + 13);
    const wxRect b = memoButton_->GetRect();
    // The memo box stands 4 pixels right of the button and 3 pixels lower, about centring it on
    // the button.
    memoLabel_->Move(b.x + b.width + 4, b.y + 3);
    // The notebook starts 14 pixels below the memo box's last row.
    notebookTop_ = memoLabel_->GetRect().GetBottom() + 1 + 14;
    // Everything of the header, with the left margin on the right too; the
    // memo box narrows to the window down to its shortest (LayoutNotebook).
    headerContent_ = scrollHeaderSideways(header_, *memoLabel_, 6);
}

void PersonProfileFrame::BuildSeisekiPage(bool large)
{
    const PersonProfileColumns cols =
        kind_ == PersonKind::Jockey ? jockeyProfileColumns() : trainerProfileColumns();
    panel_ = new wxScrolledWindow(notebook_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxHSCROLL,
                                  "panel");
    panel_->SetBackgroundColour(*wxWHITE);
    wxPoint next(6, 6);
    wxSize virtualSize(10, 10);
    for (const ProfilePeriod& period : profilePeriods(row_, cols.honnenYear)) {
        // A period's slot counts kPeriodBlockSize-wide steps from honnenYear, so a period starting
        // one block later takes the next slot.
        const size_t slot = static_cast<size_t>((period.firstColumn - cols.honnenYear) / kPeriodBlockSize);
        auto* grid = new wxGrid(panel_, wxID_ANY, next, wxDefaultSize, wxWANTS_CHARS, "grid");
        std::vector<ProfileSeisekiRow> lines;
        for (const ProfileSeisekiLine& l : profileSeisekiLines())
            lines.emplace_back(u8(l.label), period.firstColumn + l.offset, wxColour(l.red, l.green, l.blue));
        auto helper = std::make_unique<GridProfileSeisekiHelper>();
        helper->SetLargeFont(large);
        helper->SetData(wxString(period.caption), row_, lines);
        helper->AttachGrid(grid);
        helper->LoadRows();
        const wxRect r = grid->GetRect();
        next = wxPoint(r.x + r.width + 9, r.y);
        // The grids stand in one row, 9 pixels apart; the virtual width ends 9 pixels past the
        // last grid, and the height is taken from that grid.
        virtualSize = wxSize(r.x + r.width + 9, r.y + r.height + 9);
        grids_[slot] = grid;
        helpers_[slot] = std::move(helper);
    }
    panel_->SetVirtualSize(virtualSize);
    panel_->SetScrollRate(20, 20);
    // The wheel over a grid scrolls the page: the grids show all their rows.
    scrollPageAsAWhole(panel_);
    notebook_->AddPage(panel_, u8("成績"), false);
}

int PersonProfileFrame::HeaderBar() const
{
    // Before the header exists there is no bar.
    return header_ ? sidewaysHeaderBar(header_, headerContent_, GetClientSize().x) : 0;
}

int PersonProfileFrame::NotebookTop() const { return notebookTop_ + HeaderBar(); }

void PersonProfileFrame::LayoutNotebook()
{
    if (!notebook_) return;
    const wxSize client = GetClientSize();
    const wxPoint origin = GetClientAreaOrigin();
    const int toolbarHeight = toolbar_ ? toolbar_->GetSize().y : 0;
    const int margin = kindTexts(kind_).notebookMargin;
    // The memo line and the notebook's margins below the blocks.
    const int below = notebookTop_ - flow_.Bottom() + toolbarHeight + margin;
    // The header is placed first, because PlaceHeader sets notebookTop_ and headerContent_, which
    // the next lines read.
    PlaceHeader(client.x, HeaderFlow::LowestForPages(client.y, below));
    // A window narrower than the header shows the header's scroll bar below it.
    const int top = notebookTop_ + layoutSidewaysHeader(header_, *memoLabel_, headerContent_, origin, client.x, 6);
    // The notebook takes what is left under the header and its bar, less the toolbar and the
    // margin, as notebookHeight makes of it.
    notebook_->SetSize(origin.x, origin.y + top, client.x, notebookHeight(notebook_, client.y - top - toolbarHeight - margin));
}

void PersonProfileFrame::OnSizeOrMaximize(wxSizeEvent& event)
{
    // Skip lets the default size handling run as well.
    event.Skip();
    LayoutNotebook();
}

void PersonProfileFrame::OnMaximize(wxMaximizeEvent& event)
{
    event.Skip();
    LayoutNotebook();
}

void PersonProfileFrame::ReloadMemo()
{
    runReportingDbError([this] {
        const wxString memo = readMemo(Target());
        memoLabel_->SetLabelText(memo);
        // The tooltip holds the whole memo, which the one-line box may clip.
        memoLabel_->SetToolTip(memo);
    });
}

void PersonProfileFrame::EditMemo(wxCommandEvent&)
{
    // The label follows the item that comes back to this instance too.
    runReportingDbError([this] { editStoredMemo(Target()); });
}

void PersonProfileFrame::OnIPCEvent(const wxString& item, const void* data, size_t size, wxIPCFormat)
{
    if (!ipcitem::is(item, kindTexts(kind_).memoItem)) return;
    // Data shorter than the code, or whose leading bytes differ from the code, belongs to another
    // person and is ignored.
    if (size < code_.size() || std::string(static_cast<const char*>(data), code_.size()) != code_) return;
    ReloadMemo();
}

JockeyProfileFrame::JockeyProfileFrame(MDIParentEx* parent, const std::string& jockeyCode)
    : PersonProfileFrame(parent, PersonKind::Jockey, jockeyCode)
{
}

TrainerProfileFrame::TrainerProfileFrame(MDIParentEx* parent, const std::string& trainerCode)
    : PersonProfileFrame(parent, PersonKind::Trainer, trainerCode)
{
}

void openJockeyProfile(MDIParentEx* parent, const std::string& code)
{
    // This name matches the one the constructor builds from windowPrefix, which is how the lookup
    // finds an open frame.
    openOrActivate<PersonProfileFrame>(parent, "JockeyProfile_" + code,
                                       [&] { return new JockeyProfileFrame(parent, code); });
}

void openTrainerProfile(MDIParentEx* parent, const std::string& code)
{
    openOrActivate<PersonProfileFrame>(parent, "TrainerProfile_" + code,
                                       [&] { return new TrainerProfileFrame(parent, code); });
}

// ---- owner and breeder ----

void GridUmaListHelperBase::SetupGrid()
{
    GridHelper::SetupGrid();
    // Names stand in the middle of their rows, as the aligned cells do.
    grid->SetDefaultCellAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
    grid->AppendCols(kUmaListColumns);
    for (int c = 0; c < kUmaListColumns; ++c) {
        const UmaListColumn& col = umaListColumns()[static_cast<size_t>(c)];
        grid->SetColLabelValue(c, u8(col.header));
        // Each column's heading and scaled width come from the shared column table, taken by
        // index.
        grid->SetColSize(c, ScaleWidth(col.width));
    }
}

void GridUmaListHelperBase::LoadRows()
{
    if (!grid || !table) return;
    // BeginBatch and EndBatch hold back repainting while every cell is set.
    grid->BeginBatch();
    table->Clear();
    // Rows are appended only when the table has none after Clear.
    if (table->GetNumberRows() == 0) table->AppendRows(static_cast<int>(rows_.size()));
    static const int kRight[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    static const int kCentre[] = {1, 2, 14, 16, 17};
    for (size_t i = 0; i < rows_.size(); ++i) {
        const int r = static_cast<int>(i);
        const UmaListCells cells = umaListCells(rows_[i]);
        for (int c = 0; c < kUmaListColumns; ++c) table->SetValue(r, c, wxString(cells.text[static_cast<size_t>(c)]));
        for (int c : kRight) grid->SetCellAlignment(r, c, wxALIGN_RIGHT, wxALIGN_CENTRE);
        for (int c : kCentre) grid->SetCellAlignment(r, c, wxALIGN_CENTRE, wxALIGN_CENTRE);
        // In a masshou row, column 13 shows in red and centred.
        if (cells.masshou) {
            grid->SetCellTextColour(r, 13, wxColour(255, 0, 0));
            grid->SetCellAlignment(r, 13, wxALIGN_CENTRE, wxALIGN_CENTRE);
        }
    }
    widenColumnsToTextsAndHeadings(*grid);
    grid->EndBatch();
    grid->ForceRefresh();
}

OwnerBreederProfileFrame::OwnerBreederProfileFrame(MDIParentEx* parent, OwnerBreeder kind, const std::string& code)
    : MDIChildEx(parent, wxID_ANY, u8(kind == OwnerBreeder::Owner ? "馬主データ" : "生産者データ"),
                 (kind == OwnerBreeder::Owner ? "OwnerProfile_" : "BreederProfile_") + code),
      kind_(kind)
{
    Bind(wxEVT_SIZE, &OwnerBreederProfileFrame::OnSizeOrMaximize, this);
    Bind(wxEVT_MAXIMIZE, &OwnerBreederProfileFrame::OnMaximize, this);
    // Capturing by reference holds, since code is the constructor's parameter and Build runs
    // within this call.
    runReportingDbError([&] { Build(code); });
}

OwnerBreederProfileFrame::~OwnerBreederProfileFrame() = default;

wxStaticText* OwnerBreederProfileFrame::AddText(const wxString& text, int x, int y, const wxSize& size, long style)
{
    return addHeaderText(this, text, x, y, size, style);
}

int OwnerBreederProfileFrame::AddCountsBlock(const std::string& countText, int y, int v, int w40, int w50)
{
    const CountsBlock block = countsBlock(countText);
    // With no starts, one text stands in place of the counts, and its bottom is returned.
    if (!block.starts) {
        wxStaticText* t = AddText(u8("出走なし"), v, y);
        return y + t->GetSize().y;
    }
    int x = v, bottom = y;
    const long right = wxALIGN_RIGHT | wxST_NO_AUTORESIZE;
    for (size_t i = 0; i < block.counts.size(); ++i) {
        const int height = GetCharHeight();
        wxStaticText* t = AddText(wxString::Format("%d", block.counts[i]), x, y, wxSize(w40, height), right);
        // Each count box is w40 wide and followed by 3 pixels, then a dash and 4 more pixels.
        x += t->GetSize().x + 3;
        bottom = std::max(bottom, y + t->GetSize().y);
        // The first five counts are followed by dashes; any count after them gets a 14-pixel gap,
        // which also leads into the rates.
        if (i < 5) {
            wxStaticText* dash = AddText("-", x, y);
            x += dash->GetSize().x + 4;
        } else {
            x += 14;
        }
    }
    for (const std::wstring& rate : block.rates) {
        wxStaticText* t = AddText(wxString(rate), x, y, wxSize(w50, GetCharHeight()), right);
        x += t->GetSize().x + 1;
        bottom = std::max(bottom, y + t->GetSize().y);
    }
    // The lowest bottom of the line's texts, so the caller can continue below it.
    return bottom;
}

void OwnerBreederProfileFrame::Build(const std::string& code)
{
    const bool owner = kind_ == OwnerBreeder::Owner;
    const long fontSetting = getUserSettingLong("FontOtherWindow", 0);
    const bool large = fontSetting != 0;
    const auto rows = sqlExecute<DbId::JV>(ownerBreederSql(kind_), code);
    if (rows.empty()) {
        showMessage(u8(owner ? "指定された馬主データが存在しません" : "指定された生産者データが存在しません"));
        return;
    }
    const double s = getUiScale(large);
    SetFont(createDefaultFont(large));
    row_ = rows.front();
    SetTitle(u8(owner ? "馬主－" : "生産者－") + ibppGetWxString(row_, 3));

    // The values start at the designed place, or after the widest caption where
    // the fonts are larger than the scale says (a font resolution that the
    // toolkit does not report).
    const int year = ibppGet<int>(row_, 8);
    int v = scaled(s, 100);
    for (const wxString& caption : {u8("所在地:"), u8("通算本賞金:"), u8("通算付加賞金:"), u8("通算着度数:"),
                                    wxString::Format(u8("%d年本賞金:"), year), wxString::Format(u8("%d年付加賞金:"), year),
                                    wxString::Format(u8("%d年着度数:"), year)})
        v = std::max(v, 6 + GetTextExtent(caption).x + 3);
    // The scaled widths apply to owners; breeders keep the unscaled 100, 40 and 50.
    const int w100 = owner ? scaled(s, 100) : 100, w40 = owner ? scaled(s, 40) : 40, w50 = owner ? scaled(s, 50) : 50;
    wxFont nameFont = GetFont();
    // Scaling by 1.2 twice gives 1.44 times the frame font.
    nameFont = nameFont.Scaled(1.2f).Scaled(1.2f);
    auto* name = AddText(ibppGetWxString(row_, 3), 6, 6);
    name->SetFont(nameFont);
    fitToFont(name);
    SetBackgroundColour(name->GetBackgroundColour());
    // Converts a window's position back to client coordinates, since AddText offset it by the
    // client origin.
    auto bottom = [this](wxWindow* w) { return w->GetPosition().y - GetClientAreaOrigin().y + w->GetSize().y; };
    auto* eng = AddText(ibppGetWxString(row_, 6), 6, bottom(name) + 1);
    int y = bottom(eng) + 3;
    wxStaticText* line3;
    if (owner) {
        line3 = AddText(ibppGetWxString(row_, 7), 6, y);
    } else {
        AddText(u8("所在地:"), 6, y);
        line3 = AddText(ibppGetWxString(row_, 7), v, y);
    }
    // A 15-pixel gap separates the name lines from the money lines.
    y = bottom(line3) + 15;
    auto moneyLine = [&](const wxString& label, long long money) {
        wxStaticText* l = AddText(label, 6, y);
        wxStaticText* value =
            AddText(wxString(ownerMoneyText(money)), v, y, wxSize(w100, l->GetSize().y), wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
        // Each money line moves y 3 pixels below its value's bottom.
        y = bottom(value) + 3;
    };
    moneyLine(u8("通算本賞金:"), ibppGet<long long>(row_, 13));
    moneyLine(u8("通算付加賞金:"), ibppGet<long long>(row_, 14));
    AddText(u8("通算着度数:"), 6, y);
    y = AddCountsBlock(ibppGet<std::string>(row_, 15), y, v, w40, w50) + 15;
    moneyLine(wxString::Format(u8("%d年本賞金:"), year), ibppGet<long long>(row_, 9));
    moneyLine(wxString::Format(u8("%d年付加賞金:"), year), ibppGet<long long>(row_, 10));
    AddText(wxString::Format(u8("%d年着度数:"), year), 6, y);
    const int last = AddCountsBlock(ibppGet<std::string>(row_, 11), y, v, w40, w50);
    // The list starts 9 pixels below the last counts line.
    listTop_ = last - 1 + 10;

    // The horses are queried by column 1 of the profile row.
    const auto horses = sqlExecute<DbId::JV>(ownerBreederHorsesSql(kind_), ibppGet<std::string>(row_, 1));
    if (owner) helper_ = std::make_unique<GridUmaListHelper<SQL_UmaListForOwner>>();
    else helper_ = std::make_unique<GridUmaListHelper<SQL_UmaListForBreeder>>();
    helper_->SetLargeFont(large);
    helper_->SetRows(horses);
    listLabel_ = AddText(u8(owner ? "所有馬" : "生産馬"), 6, listTop_);
    grid_ = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");
    LayoutHorseList();
    helper_->AttachGrid(grid_);
    helper_->LoadRows();
    built_ = true;
}

void OwnerBreederProfileFrame::LayoutHorseList()
{
    if (!grid_) return;
    const wxSize client = GetClientSize();
    const wxPoint origin = GetClientAreaOrigin();
    listLabel_->Move(origin + wxPoint(6, listTop_));
    const int g = listTop_ + listLabel_->GetSize().y + 3;
    // The grid starts 3 pixels below the list label and spans the whole client width, at least 10
    // pixels high when the client is shorter.
    grid_->SetSize(origin.x, origin.y + g, client.x, std::max(10, client.y - g));
}

void OwnerBreederProfileFrame::OnSizeOrMaximize(wxSizeEvent& event)
{
    event.Skip();
    LayoutHorseList();
}

void OwnerBreederProfileFrame::OnMaximize(wxMaximizeEvent& event)
{
    event.Skip();
    LayoutHorseList();
}

OwnerProfileFrame::OwnerProfileFrame(MDIParentEx* parent, const std::string& ownerCode)
    : OwnerBreederProfileFrame(parent, OwnerBreeder::Owner, ownerCode)
{
}

BreederProfileFrame::BreederProfileFrame(MDIParentEx* parent, const std::string& breederCode)
    : OwnerBreederProfileFrame(parent, OwnerBreeder::Breeder, breederCode)
{
}

void openOwnerProfile(MDIParentEx* parent, const std::string& code)
{
    openOrActivate<OwnerBreederProfileFrame>(parent, "OwnerProfile_" + code,
                                             [&] { return new OwnerProfileFrame(parent, code); });
}

void openBreederProfile(MDIParentEx* parent, const std::string& code)
{
    openOrActivate<OwnerBreederProfileFrame>(parent, "BreederProfile_" + code,
                                             [&] { return new BreederProfileFrame(parent, code); });
}
