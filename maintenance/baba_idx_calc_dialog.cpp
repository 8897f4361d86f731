#include "baba_idx_calc_dialog.h"

#include "baba_idx_select_frame.h"
#include "db_error_report.h"
#include "dialog_layout.h"
#include "idx_table_editor_model.h"
#include "ipc_items.h"
#include "jv_video.h"
#include "mdi_child.h"
#include "message_service.h"
#include "openers.h"
#include "race_helpers.h"
#include "text_convert.h"
#include "ui_style.h"
#include "user_setting.h"

#include <cmath>
#include <functional>
#include <iterator>

#include <wx/button.h>
#include <wx/display.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/settings.h>

namespace {

int scaled(double scale, int size) { return static_cast<int>(size * scale); }

constexpr int kCellGap = 4;  // between the cells of the race list and around it

// The panel of the race rows. It scrolls to a control that takes the focus
// from the keyboard (Tab) when the control is not wholly in view; a control
// focused by a click, or by the dialog as it opens, stays where it stands: a
// click on a button at the edge would scroll it away from under the mouse and
// be lost, and the dialog would open scrolled to its first control.
class CalcPanel : public wxScrolledWindow {
public:
    // `scrolled` runs after every scroll, by a bar, the wheel, a key or the focus.
    CalcPanel(wxWindow* parent, std::function<void()> scrolled)
        : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL),
          scrolled_(std::move(scrolled))
    {
        // The toolkit moves the focus on Tab itself; the dialog sees the key first.
        wxGetTopLevelParent(parent)->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
            if (event.GetKeyCode() == WXK_TAB || event.GetKeyCode() == WXK_NUMPAD_TAB) navigating_ = true;
            event.Skip();
        });
    }

    void ScrollWindow(int dx, int dy, const wxRect* rect) override
    {
        wxScrolledWindow::ScrollWindow(dx, dy, rect);
        scrolled_();
    }

protected:
    bool ShouldScrollToChildOnFocus(wxWindow* child) override
    {
        // The focus arrives after the key's event is done.
        const bool keyboard = navigating_;
        navigating_ = false;
        return keyboard && !wxRect(GetClientSize()).Contains(child->GetRect());
    }

private:
    std::function<void()> scrolled_;
    bool navigating_ = false;  // a Tab moves the focus: the next focused control is its
};

// A window that paints its own ground in the dialog's colour. The toolkit
// paints none for a plain window: one with an X window of its own would show
// what lies under the dialog, and texts moved across it would leave their
// old ink behind.
class GroundWindow : public wxWindow {
public:
    explicit GroundWindow(wxWindow* parent) : wxWindow(parent, wxID_ANY)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            // The windows inside the dialog paint none and show the dialog's.
            dc.SetBackground(wxBrush(wxGetTopLevelParent(this)->GetBackgroundColour()));
            dc.Clear();
        });
    }
};

// A strip beside the scrolled rows that shows a part of its one child, a
// row of headings or the column of race numbers, which the dialog moves as
// the rows scroll. It is as large as the layout makes it, not as its child.
class FrozenStrip : public GroundWindow {
public:
    explicit FrozenStrip(wxWindow* parent) : GroundWindow(parent) {}

protected:
    wxSize DoGetBestSize() const override { return GetMinSize(); }
};

wxString dialogTitle(const IBPP::Date& day, const std::string& course)
{
    return wxString::Format(u8("馬場指数計算 %d年%d月%d日%s"), day.Year(), day.Month(), day.Day(),
                            wxString(getJVCodePlace(course).name4));
}

BabaIdxCalcModel loadModel(const IBPP::Date& day, const std::string& course)
{
    BabaIdxCalcModel model(babaIdxRecordKey(day, course), {}, std::nullopt);
    // A failed read leaves the dialog without rows; the error has been shown.
    runReportingDbError([&] { model = BabaIdxCalcModel::load(day, course); });
    return model;
}

// Until the dialog is realized the toolkit measures a control in its own
// default font, and as it realizes the dialog it will not lay a value box out
// narrower than the box measures in its font: a larger font gets room to
// spare until then (the box's width grown as the font is larger), and its
// own width once realized.
int widthBeforeRealized(wxWindow* control)
{
    const int best = control->GetBestSize().x;
    const int toolkitSize = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize();
    const int ownSize = control->GetFont().GetPointSize();
    if (toolkitSize <= 0 || ownSize <= toolkitSize) return best;
    return static_cast<int>(std::ceil(best * static_cast<double>(ownSize) / toolkitSize));
}

wxSpinCtrlDouble* valueControl(wxWindow* parent, int width)
{
    auto* spin = new wxSpinCtrlDouble(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                      wxSP_ARROW_KEYS | wxALIGN_RIGHT, kBabaIdxStoredMin, kBabaIdxStoredMax, 0, 1.0);
    spin->SetDigits(2);
    // The toolkit's spin buttons need more than the 80 pixels of the text.
    spin->SetMinSize(wxSize(std::max(width, widthBeforeRealized(spin)), -1));
    return spin;
}

}  // namespace

BabaIdxCalcDialog::BabaIdxCalcDialog(MDIParentEx* parent, const IBPP::Date& kaisaibi, const std::string& course)
    : wxDialog(parent, wxID_ANY, dialogTitle(kaisaibi, course)), mainWindow_(parent),
      model_(loadModel(kaisaibi, course))
{
    const bool large = getUserSettingLong("FontOtherWindow", 0) != 0;
    const double scale = getUiScale(large);
    valueWidth_ = scaled(scale, 80);
    const wxFont font = createDefaultFont(large);
    SetFont(font);

    auto* panel = new wxPanel(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(BuildTable(panel, scale), 1, wxEXPAND);

    auto bold = [&](wxWindow* p, const wxString& text, const wxColour& colour = *wxBLACK) {
        auto* t = new wxStaticText(p, wxID_ANY, text);
        t->SetFont(font.Bold());
        t->SetForegroundColour(colour);
        return t;
    };
    auto* commands = new wxBoxSizer(wxHORIZONTAL);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(panel, ID_BabaIdxUpdate, u8("馬場指数更新")), 0, wxEXPAND | wxBOTTOM, 2);
    buttons->Add(new wxButton(panel, ID_BabaIdxInit, u8("馬場指数初期化")), 0, wxEXPAND | wxBOTTOM, 2);
    buttons->Add(new wxButton(panel, ID_BabaIdxRead, u8("馬場指数読み出し")), 0, wxEXPAND);
    commands->Add(buttons, 0, wxALL, 4);

    auto* totals = new wxStaticBoxSizer(wxVERTICAL, panel);
    auto* totalGrid = new wxFlexGridSizer(2, 4, 4);
    sibaTotal_ = valueControl(totals->GetStaticBox(), valueWidth_);
    dirtTotal_ = valueControl(totals->GetStaticBox(), valueWidth_);
    totalGrid->Add(bold(totals->GetStaticBox(), u8("芝"), sibaBackColour), 0, wxALIGN_CENTER_VERTICAL);
    totalGrid->Add(sibaTotal_);
    totalGrid->Add(bold(totals->GetStaticBox(), u8("ダート"), dirtBackColour), 0, wxALIGN_CENTER_VERTICAL);
    totalGrid->Add(dirtTotal_);
    totals->Add(totalGrid, 0, wxALL, 4);
    commands->Add(totals, 0, wxALL, 4);

    auto* stored = new wxStaticBoxSizer(wxVERTICAL, panel);
    wxWindow* box = stored->GetStaticBox();
    auto* storedGrid = new wxFlexGridSizer(3, 4, 6);
    status_ = new wxStaticText(box, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    status_->SetFont(font.Bold());
    status_->SetForegroundColour(*wxRED);
    reserveLabelWidth(status_, {u8("登録済み"), u8("未登録")});
    status_->SetMinSize(wxSize(std::max(status_->GetMinSize().x, scaled(scale, 60)), -1));
    provisional_ = new wxStaticText(box, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    provisional_->SetFont(font.Bold());
    reserveLabelWidth(provisional_, {u8("(仮馬場あり)")});
    wxFont storedFont = createDefaultFont(false);
    storedFont.SetFractionalPointSize(storedFont.GetFractionalPointSize() * 1.2);
    auto storedLabel = [&] {
        auto* t = new wxStaticText(box, wxID_ANY, u8("　"), wxDefaultPosition, wxDefaultSize,
                                   wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
        t->SetFont(storedFont);
        t->SetBackgroundColour(*wxWHITE);
        std::vector<wxString> texts = idxCellWidestTexts();
        texts.push_back(u8("仮馬場"));
        reserveLabelWidth(t, texts);
        t->SetMinSize(wxSize(std::max(t->GetMinSize().x, scaled(scale, 50)), -1));
        return t;
    };
    sibaStored_ = storedLabel();
    dirtStored_ = storedLabel();
    storedGrid->Add(status_, 0, wxALIGN_CENTER_VERTICAL);
    storedGrid->Add(bold(box, u8("芝"), sibaBackColour), 0, wxALIGN_CENTER_VERTICAL);
    storedGrid->Add(sibaStored_, 0, wxALIGN_CENTER_VERTICAL);
    storedGrid->Add(provisional_, 0, wxALIGN_CENTER_VERTICAL);
    storedGrid->Add(bold(box, u8("ダート"), dirtBackColour), 0, wxALIGN_CENTER_VERTICAL);
    storedGrid->Add(dirtStored_, 0, wxALIGN_CENTER_VERTICAL);
    stored->Add(storedGrid, 0, wxALL, 4);
    commands->Add(stored, 0, wxALL, 4);
    sizer->Add(commands, 0, wxALL, 4);

    auto* last = new wxBoxSizer(wxHORIZONTAL);
    save_ = new wxButton(panel, ID_BabaIdxSave, u8("保存"));
    save_->SetMinSize(wxSize(std::max(save_->GetBestSize().x, scaled(scale, 80)), -1));
    save_->Disable();
    auto* cancel = new wxButton(panel, wxID_CANCEL, u8("キャンセル"));
    cancel->SetMinSize(wxSize(std::max(cancel->GetBestSize().x, scaled(scale, 80)), -1));
    last->Add(save_, 0, wxRIGHT, 8);
    last->Add(cancel);
    sizer->Add(last, 0, wxALIGN_RIGHT | wxALL, 8);
    SetAffirmativeId(ID_BabaIdxSave);
    SetEscapeId(wxID_CANCEL);

    panel->SetSizer(sizer);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(panel, 1, wxEXPAND);
    SetSizer(top);

    ShowValues();
    ShowTotals();
    ShowStoredLabels();

    sibaTotal_->Bind(wxEVT_SPINCTRLDOUBLE, [this](wxSpinDoubleEvent&) {
        model_.SetTotals(sibaTotal_->GetValue(), dirtTotal_->GetValue());
    });
    dirtTotal_->Bind(wxEVT_SPINCTRLDOUBLE, [this](wxSpinDoubleEvent&) {
        model_.SetTotals(sibaTotal_->GetValue(), dirtTotal_->GetValue());
    });
    Bind(wxEVT_BUTTON, &BabaIdxCalcDialog::OnButton, this, ID_BabaIdxUpdate, ID_BabaIdxRead);
    Bind(wxEVT_BUTTON, &BabaIdxCalcDialog::OnButton, this, ID_BabaIdxSave);
    Bind(wxEVT_BUTTON, &BabaIdxCalcDialog::OnButton, this, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &BabaIdxCalcDialog::OnClose, this);
    FitToContent();
    centreOnParent(this);
    // The toolkit applies the fonts of the controls, and so settles their
    // sizes, only once the dialog is on the screen, which a window manager
    // may put off: until a fit after the rows were painted finds the content
    // as it was, every paint has the dialog fit again.
    rows_->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
        event.Skip();
        if (!settled_) ScheduleRefit(true);
    });
    ScheduleRefit(false);
    // Realized (before it is on the screen), the dialog measures its controls
    // in their fonts: the value boxes take their own widths, and the dialog
    // fits its content before it is first drawn.
    Bind(wxEVT_CREATE, [this](wxWindowCreateEvent& event) {
        event.Skip();
        if (event.GetWindow() != this) return;
        for (wxSpinCtrlDouble* spin : ValueBoxes()) {
            // Its own best size, not the room given before (a best size is never below the least one).
            spin->SetMinSize(wxDefaultSize);
            spin->InvalidateBestSize();
            spin->SetMinSize(wxSize(std::max(valueWidth_, spin->GetBestSize().x), -1));
        }
        const wxSize size = GetSize();
        FitToContent();
        if (GetSize() != size) centreOnParent(this);
    });
    registerIPCEventHandler(this);
}

std::vector<wxSpinCtrlDouble*> BabaIdxCalcDialog::ValueBoxes() const
{
    std::vector<wxSpinCtrlDouble*> boxes = values_;
    boxes.push_back(sibaTotal_);
    boxes.push_back(dirtTotal_);
    return boxes;
}

BabaIdxCalcDialog::~BabaIdxCalcDialog() { unregisterIPCEventHandler(this); }

void BabaIdxCalcDialog::OnIPCEvent(const wxString& item, const void*, size_t, wxIPCFormat)
{
    if (!ipcitem::is(item, ipcitem::kBabaIdxCalc)) return;
    model_.FollowTable();
    ShowStoredLabels();
}

void BabaIdxCalcDialog::ScheduleRefit(bool painted)
{
    painted_ = painted_ || painted;
    if (refitPending_) return;
    refitPending_ = true;
    CallAfter([this] {
        refitPending_ = false;
        const wxSize before = fitContent_, size = GetSize();
        FitToContent();
        if (GetSize() != size) centreOnParent(this);
        settled_ = painted_ && fitContent_ == before;
    });
}

wxSizer* BabaIdxCalcDialog::BuildTable(wxWindow* panel, double scale)
{
    // The headings above the rows and the race numbers beside them stand
    // outside the scrolled rows and slide with them one way only, so that a
    // scrolled row still shows its race and every column its name.
    rows_ = new CalcPanel(panel, [this] { FollowRows(); });
    rows_->SetScrollRate(10, 10);
    headStrip_ = new FrozenStrip(panel);
    headRow_ = new GroundWindow(headStrip_);
    numberStrip_ = new FrozenStrip(panel);
    numberColumn_ = new GroundWindow(numberStrip_);

    corner_ = new wxStaticText(panel, wxID_ANY, "R", wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    const char* headers[] = {"種別/条件", "レース名", "距離", "馬場", "天候", "基準T", "平均T", "クラス", "", "", ""};
    auto* headGrid = new wxFlexGridSizer(static_cast<int>(std::size(headers)), 0, kCellGap);
    for (const char* h : headers) {
        headings_.push_back(
            new wxStaticText(headRow_, wxID_ANY, u8(h), wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL));
        headGrid->Add(headings_.back());
    }
    auto* headSizer = new wxBoxSizer(wxVERTICAL);
    headSizer->Add(headGrid, 0, wxRIGHT | wxTOP, kCellGap);
    headRow_->SetSizer(headSizer);

    // A first row of spacers, one per column, holds every column at least as
    // wide as its heading; the race numbers start with one as well.
    rowGrid_ = new wxFlexGridSizer(static_cast<int>(std::size(headers)), kCellGap, kCellGap);
    for (size_t c = 0; c < std::size(headers); ++c) headingSpacers_.push_back(rowGrid_->Add(0, 0));
    numberGrid_ = new wxFlexGridSizer(1, kCellGap, 0);
    numberGrid_->Add(0, 0);

    auto cell = [](wxWindow* parent, wxSizer* grid, const wxString& text, long align = 0,
                   const wxColour& back = *wxWHITE, const wxColour& fore = *wxBLACK) {
        auto* t = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, align);
        t->SetBackgroundColour(back);
        t->SetForegroundColour(fore);
        grid->Add(t, 0, wxEXPAND);
        return t;
    };
    auto rowCell = [&](const wxString& text, long align = 0, const wxColour& back = *wxWHITE,
                       const wxColour& fore = *wxBLACK) { return cell(rows_, rowGrid_, text, align, back, fore); };
    const wxString choices[] = {u8("○"), u8("×"), u8("仮馬場")};
    for (size_t i = 0; i < model_.Races().size(); ++i) {
        const BabaIdxCalcRace& race = model_.Races()[i];
        const JVCodeTrackRecord track = getJVCodeTrack(race.track);
        std::vector<wxStaticText*> texts;
        texts.push_back(cell(numberColumn_, numberGrid_, wxString::Format("%dR", race.racenum)));
        texts.push_back(rowCell(babaIdxKindText(race)));
        texts.push_back(rowCell(race.raceName));
        texts.push_back(race.obstacle() ? rowCell(babaIdxDistanceText(race))
                                        : rowCell(babaIdxDistanceText(race), 0, getTrackBackColour(track),
                                                  getTrackTextColour(track)));
        texts.push_back(rowCell(wxString(getBabaJoutai(track, race.sibaJoutai, race.dirtJoutai).name1)));
        texts.push_back(rowCell(wxString(getJVCodeWeather(race.tenkou).name1)));
        texts.push_back(rowCell(babaIdxKijunText(race), wxALIGN_RIGHT));
        texts.push_back(rowCell(babaIdxAveText(race), wxALIGN_RIGHT));
        texts.push_back(rowCell(babaIdxClassText(race), wxALIGN_RIGHT));
        kindTexts_.push_back(texts[1]);
        nameTexts_.push_back(texts[2]);
        rowTexts_.push_back(texts);
        const std::string racecode = race.racecode;
        for (wxStaticText* link : {texts[1], texts[2]}) {
            link->SetCursor(wxCursor(wxCURSOR_HAND));
            link->Bind(wxEVT_LEFT_DCLICK, [this, racecode](wxMouseEvent&) {
                opener::openShutsubahyouFrame(mainWindow_, racecode, 13, false);
            });
        }

        auto* spin = valueControl(rows_, valueWidth_);
        auto* choice = new wxChoice(rows_, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, choices);
        auto* video = new wxButton(rows_, wxID_ANY, u8("映像"));
        video->SetMinSize(wxSize(std::max(video->GetBestSize().x, scaled(scale, 60)), -1));
        if (race.obstacle()) {
            spin->Disable();
            choice->Disable();
        }
        spin->Bind(wxEVT_SPINCTRLDOUBLE, [this, i, spin](wxSpinDoubleEvent&) {
            model_.SetValue(i, spin->GetValue());
            ShowTotals();
        });
        choice->Bind(wxEVT_CHOICE, [this, i, choice](wxCommandEvent&) {
            model_.SetChoice(i, static_cast<BabaIdxChoice>(choice->GetSelection()));
            ShowTotals();
        });
        video->Bind(wxEVT_BUTTON, [racecode](wxCommandEvent&) { playRaceVideo(racecode); });
        rowGrid_->Add(spin);
        rowGrid_->Add(choice);
        rowGrid_->Add(video, 0, wxALIGN_CENTER_HORIZONTAL);
        values_.push_back(spin);
        choices_.push_back(choice);
        videoButtons_.push_back(video);
    }
    auto* rowSizer = new wxBoxSizer(wxVERTICAL);
    rowSizer->Add(rowGrid_, 0, wxRIGHT | wxBOTTOM, kCellGap);
    rows_->SetSizer(rowSizer);
    auto* numberSizer = new wxBoxSizer(wxVERTICAL);
    // The gap after the numbers stays beside the rows scrolled sideways.
    numberSizer->Add(numberGrid_, 0, wxLEFT | wxRIGHT | wxBOTTOM, kCellGap);
    numberColumn_->SetSizer(numberSizer);

    // The strips end where the rows' scroll bars begin (FollowRows sizes the ends).
    auto* table = new wxFlexGridSizer(2, 0, 0);
    table->AddGrowableCol(1);
    table->AddGrowableRow(1);
    table->Add(corner_, 0, wxLEFT | wxRIGHT | wxTOP, kCellGap);
    auto* headLine = new wxBoxSizer(wxHORIZONTAL);
    headLine->Add(headStrip_, 1, wxEXPAND);
    headEnd_ = headLine->Add(0, 0);
    table->Add(headLine, 1, wxEXPAND);
    auto* numberLine = new wxBoxSizer(wxVERTICAL);
    numberLine->Add(numberStrip_, 1, wxEXPAND);
    numberEnd_ = numberLine->Add(0, 0);
    table->Add(numberLine, 1, wxEXPAND);
    table->Add(rows_, 1, wxEXPAND);
    return table;
}

void BabaIdxCalcDialog::AlignFrozenParts()
{
    for (size_t c = 0; c < headings_.size(); ++c) {
        // Its own width, not its column's of the last fit (a column may narrow).
        headings_[c]->SetMinSize(wxDefaultSize);
        headings_[c]->InvalidateBestSize();
        headingSpacers_[c]->AssignSpacer(headings_[c]->GetBestSize().x, 0);
    }
    rowGrid_->CalcMin();
    const wxArrayInt& widths = rowGrid_->GetColWidths();
    for (size_t c = 0; c < headings_.size(); ++c) headings_[c]->SetMinSize(wxSize(widths[c], -1));
    // Row 0 of both grids is the spacers'.
    const wxArrayInt& heights = rowGrid_->GetRowHeights();
    for (size_t i = 0; i < rowTexts_.size(); ++i) rowTexts_[i][0]->SetMinSize(wxSize(-1, heights[i + 1]));
    numberGrid_->CalcMin();
    corner_->SetMinSize(wxSize(numberGrid_->GetColWidths()[0], -1));

    const wxSize head = headRow_->GetSizer()->GetMinSize(), numbers = numberColumn_->GetSizer()->GetMinSize();
    headRow_->SetSize(head);
    headRow_->Layout();
    numberColumn_->SetSize(numbers);
    numberColumn_->Layout();
    headStrip_->SetMinSize(wxSize(0, head.y));
    numberStrip_->SetMinSize(wxSize(numbers.x, 0));
}

void BabaIdxCalcDialog::FollowRows()
{
    if (!numberEnd_) return;  // the list is being built
    // The bars' positions: the rows' own are brought up to date only after they were moved.
    int unitX = 0, unitY = 0;
    rows_->GetScrollPixelsPerUnit(&unitX, &unitY);
    const wxPoint scrolled(rows_->GetScrollPos(wxHORIZONTAL) * unitX, rows_->GetScrollPos(wxVERTICAL) * unitY);
    headRow_->Move(-scrolled.x, 0);
    numberColumn_->Move(0, -scrolled.y);
    // The bars the rows show, by their content and room: the toolkit tells
    // its own only after it has laid the dialog out.
    const int bar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, rows_);
    const wxSize size = rows_->GetSize(), content = rows_->GetSizer()->GetMinSize();
    bool across = content.x > size.x, down = content.y > size.y;
    if (across && !down) down = content.y > size.y - bar;
    if (down && !across) across = content.x > size.x - bar;
    const wxSize ends(down ? bar : 0, across ? bar : 0);
    if (headEnd_->GetMinSize().x == ends.x && numberEnd_->GetMinSize().y == ends.y) return;
    headEnd_->AssignSpacer(ends.x, 0);
    numberEnd_->AssignSpacer(0, ends.y);
    Panel()->Layout();
}

wxWindow* BabaIdxCalcDialog::Panel() const { return save_->GetParent(); }

void BabaIdxCalcDialog::FitToContent()
{
    // Every race row when the screen has room for them; else the rows scroll
    // in the screen's height that the commands below them leave.
    wxWindow* panel = Panel();
    growMinSizesToBest(panel);
    growMinSizesToBest(rows_);
    AlignFrozenParts();
    const wxSize content = rows_->GetSizer()->GetMinSize();
    // What the dialog needs beside the rows: the commands, the headings' height and the race numbers' width.
    rows_->SetMinSize(wxSize(0, 0));
    headEnd_->AssignSpacer(0, 0);
    numberEnd_->AssignSpacer(0, 0);
    const wxSize commands = panel->GetSizer()->GetMinSize();
    const int numbers = numberStrip_->GetMinSize().x;
    fitContent_ = wxSize(std::max(content.x + numbers, commands.x), content.y + commands.y);
    const wxRect screen = displayWorkArea(this);
    // Room for the frame the window manager draws around the dialog.
    const wxSize frame = GetSize() - GetClientSize();
    const wxSize room(std::max(0, screen.width - std::max(frame.x, 20) - numbers),
                      std::max(0, screen.height - std::max(frame.y, 60) - commands.y));
    const int bar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    wxSize shown(std::min(content.x, room.x), std::min(content.y, room.y));
    // A scrolling direction takes the room of the other's scroll bar.
    if (shown.y < content.y) shown.x = std::min(content.x + bar, room.x);
    if (shown.x < content.x) shown.y = std::min(content.y + bar, room.y);
    rows_->SetMinSize(shown);
    panel->Layout();
    rows_->FitInside();
    Fit();
    FollowRows();
}

void BabaIdxCalcDialog::ShowValues()
{
    // Setting a control's value raises no change event.
    for (size_t i = 0; i < values_.size(); ++i) {
        values_[i]->SetValue(model_.Value(i));
        choices_[i]->SetSelection(static_cast<int>(model_.Choice(i)));
    }
}

void BabaIdxCalcDialog::ShowTotals()
{
    sibaTotal_->SetValue(model_.SibaTotal());
    dirtTotal_->SetValue(model_.DirtTotal());
}

void BabaIdxCalcDialog::ShowStoredLabels()
{
    status_->SetLabel(model_.StatusLabel());
    const wxString siba = model_.SibaLabel(), dirt = model_.DirtLabel();
    sibaStored_->SetLabel(siba.empty() ? u8("　") : siba);
    dirtStored_->SetLabel(dirt.empty() ? u8("　") : dirt);
    provisional_->SetLabel(model_.ProvisionalNote());
    Layout();
}

void BabaIdxCalcDialog::UpdateRecord()
{
    model_.Update();
    ShowStoredLabels();
    save_->Enable();
}

void BabaIdxCalcDialog::Initialise()
{
    model_.Initialise();
    ShowValues();
    ShowTotals();
}

void BabaIdxCalcDialog::ReadStored()
{
    model_.ReadStored();
    ShowValues();
    ShowTotals();
}

bool BabaIdxCalcDialog::Save()
{
    if (!model_.Save()) {
        showMessage(u8("馬場指数の保存に失敗しました"));
        return false;
    }
    announceBabaIdxSaved();
    Close();
    return true;
}

void BabaIdxCalcDialog::OnButton(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case ID_BabaIdxUpdate: UpdateRecord(); break;
    case ID_BabaIdxInit: Initialise(); break;
    case ID_BabaIdxRead: ReadStored(); break;
    case ID_BabaIdxSave: Save(); break;
    default: Close(); break;
    }
}

void BabaIdxCalcDialog::OnClose(wxCloseEvent&)
{
    // A closed calculation is not reused: every opening builds a new one. It
    // takes no more items, though its destruction comes later.
    unregisterIPCEventHandler(this);
    Destroy();
}

BabaIdxCalcDialog* showBabaIdxCalcDialog(MDIParentEx* parent, const IBPP::Date& kaisaibi, const std::string& course)
{
    auto* dialog = new BabaIdxCalcDialog(parent, kaisaibi, course);
    dialog->Show();
    return dialog;
}
