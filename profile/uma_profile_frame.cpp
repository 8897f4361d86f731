#include "uma_profile_frame.h"

#include "app_clock.h"
#include "check_uma.h"
#include "db_error_report.h"
#include "ipc_items.h"
#include "memo_edit.h"
#include "message_service.h"
#include "openers.h"
#include "page_scroll.h"
#include "text_convert.h"
#include "ui_style.h"
#include "user_setting.h"

#include <algorithm>
#include <limits>

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/stattext.h>
#include <wx/generic/stattextg.h>
#include <wx/toolbar.h>
#include <wx/wupdlock.h>

namespace {

// The widest of the texts in the window's font, so that no caption is cut.
int widestText(wxWindow* window, std::initializer_list<const char*> texts)
{
    int widest = 0;
    for (const char* t : texts) widest = std::max(widest, window->GetTextExtent(u8(t)).x + 2);
    return widest;
}

// The horse's name, padded with ideographic spaces to 15 characters: the
// padding is blank and may run on past the box, the name itself may not.
// Drawn by wx itself: a native label would wrap the padding onto a second line.
class PaddedNameLabel : public wxGenericStaticText {
public:
    using wxGenericStaticText::wxGenericStaticText;

protected:
    wxSize DoGetBestClientSize() const override
    {
        wxString name = GetLabelText();
        while (!name.empty() && name.Last() == wxUniChar(0x3000)) name.RemoveLast();
        return GetTextExtent(name.empty() ? wxString(" ") : name);
    }
};

}  // namespace

UmaProfileFrame::UmaProfileFrame(MDIParentEx* parent, UmaProfileData data)
    : MDIChildEx(parent, wxID_ANY, u8("競走馬"), makeUmaProfileWindowName(data.umacode)), data_(std::move(data))
{
    // Laid out once, when everything is in place.
    wxWindowUpdateLocker building(this);
    large_ = getUserSettingLong("FontUma", 0) != 0;
    SetFont(createDefaultFont(large_));
    SetBackgroundColour(*wxWHITE);
    BuildToolBar();
    SetTitle(makeUmaHeaderTexts(data_.uma, appclock::currentYear()).title);
    BuildHeader();

    notebook_ = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "notebook");
    senrekiGrid_ = new wxGrid(notebook_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");
    senrekiGrid_->SetFont(GetFont());
    senrekiHelper_ = std::make_unique<GridUmaSenrekiHelper>(data_.umacode);
    senrekiHelper_->SetLargeFont(large_);
    senrekiHelper_->rows = data_.senreki;
    senrekiHelper_->AttachGrid(senrekiGrid_);
    senrekiHelper_->LoadRows();
    sorter_ = std::make_unique<UmaSenrekiSorter>(*senrekiHelper_);
    sorter_->AddGridHelper(senrekiHelper_.get());
    notebook_->AddPage(senrekiGrid_, u8("成績"), true);
    memoButton_->SetFocus();

    notebook_->AddPage(CreateAnalysisPage(notebook_, data_.senreki, large_, analysis_), u8("分析"), false);

    slopeGrid_ = new wxGrid(notebook_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");
    slopeHelper_ = std::make_unique<GridSlopeHelper>();
    slopeHelper_->SetLargeFont(large_);
    slopeHelper_->AttachGrid(slopeGrid_);
    slopeHelper_->rows = data_.slope;
    slopeHelper_->LoadRows();
    notebook_->AddPage(slopeGrid_, u8("調教"), false);

    Bind(wxEVT_SIZE, &UmaProfileFrame::OnSizeOrMaximize, this);
    Bind(wxEVT_MAXIMIZE, [this](wxMaximizeEvent& event) {
        event.Skip();
        LayoutNotebook();
    });
    Bind(wxEVT_TOOL, &UmaProfileFrame::OnOwnerTool, this, kToolOwner);
    Bind(wxEVT_TOOL, &UmaProfileFrame::OnBreederTool, this, kToolBreeder);
    Bind(wxEVT_TOOL, &UmaProfileFrame::FetchRanks, this, kToolRanks);
    Bind(wxEVT_BUTTON, &UmaProfileFrame::EditMemo, this, kMemoButton);
    Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &UmaProfileFrame::OnGridCellDClick, this);
    LayoutToolBar();
    LayoutNotebook();
    registerIPCEventHandler(this);
}

UmaProfileFrame::~UmaProfileFrame()
{
    unregisterIPCEventHandler(this);
    // The sorter and the helpers go before their grids.
    sorter_.reset();
    slopeHelper_.reset();
    while (!analysis_.empty()) analysis_.pop_back();
    senrekiHelper_.reset();
}

void UmaProfileFrame::BuildToolBar()
{
    toolbar_ = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                             wxTB_FLAT | wxTB_NOICONS | wxTB_TEXT | wxTB_NODIVIDER | wxTB_HORZ_LAYOUT, "toolbar");
    toolbar_->AddTool(kToolOwner, u8("馬主"), wxNullBitmap);
    toolbar_->AddTool(kToolBreeder, u8("生産者"), wxNullBitmap);
    toolbar_->AddTool(kToolRanks, u8("ランク取得"), wxNullBitmap);
    toolbar_->Realize();
    SetToolBar(toolbar_);
    toolbar_->SetSize(toolbar_->GetBestSize());
}

void UmaProfileFrame::BuildHeader()
{
    // The header's positions as laid out for 96 dpi, grown with the screen.
    const double dpi = getDpiScale();
    const UmaHeaderLayout L = umaHeaderLayout(large_);
    const auto px = [dpi](int v) { return static_cast<int>(v * dpi); };
    header_ = new wxScrolledWindow(this, wxID_ANY, GetClientAreaOrigin(), wxDefaultSize, wxTAB_TRAVERSAL | wxHSCROLL,
                                   "panel");
    header_->SetBackgroundColour(*wxWHITE);
    header_->SetFont(GetFont());
    const int H = px(L.H), W = px(L.W), N = px(L.N), X2 = px(L.X2), X3 = px(L.X3), Y1 = px(L.Y1);
    // A caption box never cuts its text (the set widths do at 144 dpi and
    // with the large font).
    const int C1 = std::max(px(L.C1), widestText(header_, {"生年月日:", "　総賞金:", "収得賞金:"}));
    const int C2 = std::max(px(L.C2), widestText(header_, {"調教師:", "馬主:", "生産者:", "産地:"}));
    const int C3 = std::max(px(L.C3), widestText(header_, {"総合着度数:", "中央着度数:", "馬名の由来:"}));
    const int C4 = std::max(px(L.C4), widestText(header_, {"父:", "母:", "母父:", "母母:"}));
    const int gap = px(4), lineH = std::max(H + px(2), header_->GetCharHeight());

    // Each window goes into the block being built, at its designed place.
    // The name is as wide as its box, or as its text when the blocks flow.
    flow_ = HeaderFlow({px(10), px(4), px(14), px(4)}, [this](wxWindow* w, bool flowing) {
        return w == nameLabel_ ? (flowing ? nameLabel_->GetBestSize().x : nameBox_.x) : shownWidth(w);
    });
    for (const int under : {-1, -1, -1, +kTrainer}) flow_.AddBlock(under);
    HeaderBlockId block = kName;
    const auto label = [&](const wxString& text, int x, int y, int w, int h, long style) {
        auto* l = new wxStaticText(header_, wxID_ANY, text, wxPoint(x, y), wxSize(w, h), style, "staticText");
        l->SetBackgroundColour(*wxWHITE);
        flow_.Add(block, l);
        return l;
    };
    const auto pair = [&](const char* caption, int x, int y, int cw, int vx, int vw, int vh, long valueStyle) {
        captions_.emplace_back(label(u8(caption), x, y, cw, lineH, wxALIGN_RIGHT), label("", vx, y, vw, vh, valueStyle));
    };

    nameLabel_ = new PaddedNameLabel(header_, kNameLabel, "", wxPoint(px(10), px(4)), wxDefaultSize,
                                     wxST_NO_AUTORESIZE, "staticText");
    nameLabel_->SetFont(GetFont().Scaled(1.6f).Bold());
    nameLabel_->SetSize(W, N);
    nameLabel_->Bind(wxEVT_RIGHT_UP, &UmaProfileFrame::OnCheckUmaMenu, this);
    flow_.Add(kName, nameLabel_);
    captions_.emplace_back(nullptr, label("", px(10), N + px(8), W, lineH, 0));  // the profile line
    const int v1 = px(10) + C1 + px(4);
    pair("生年月日:", px(10), Y1, C1, v1, px(110), lineH, wxALIGN_RIGHT);
    pair("　総賞金:", px(10), Y1 + (H + px(2)), C1, v1, px(110), lineH, wxALIGN_RIGHT);
    pair("収得賞金:", px(10), Y1 + 2 * (H + px(2)), C1, v1, px(110), lineH, wxALIGN_RIGHT);
    block = kTrainer;
    const int v2 = X2 + C2 + gap;
    pair("調教師:", X2, px(4), C2, v2, W - C2 - gap, H, 0);
    pair("馬主:", X2, H + px(8), C2, v2, W - C2 - gap, H, 0);
    pair("生産者:", X2, 2 * H + px(10), C2, v2, W - C2 - gap, H, 0);
    pair("産地:", X2, 3 * H + px(12), C2, v2, W - C2 - gap, H, 0);
    block = kCounts;
    const int v3 = X2 + C3 + gap;
    pair("総合着度数:", X2, 4 * H + px(14), C3, v3, 2 * W - C3 - px(2), H, 0);
    pair("中央着度数:", X2, 5 * H + px(16), C3, v3, 2 * W - C3 - px(2), H, 0);
    pair("馬名の由来:", X2, 6 * H + px(18), C3, v3, 3 * W - C3, lineH, 0);
    block = kPedigree;
    const int v4 = X3 + C4 + gap;
    pair("父:", X3, px(4), C4, v4, W - C4 - gap, H, 0);
    pair("母:", X3, H + px(6), C4, v4, W - C4 - gap, H, 0);
    pair("母父:", X3, 2 * H + px(8), C4, v4, W - C4 - gap, H, 0);
    pair("母母:", X3, 3 * H + px(10), C4, v4, W - C4 - gap, H, 0);
    ShowProfile();
    nameBox_ = nameLabel_->GetSize();

    memoButton_ = new wxButton(header_, kMemoButton, u8("馬メモ"), wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, "button");
    const wxSize best = memoButton_->GetBestSize();
    memoButton_->SetSize(std::max(px(80), best.x), std::max(px(26), best.y));
    memoLabel_ = new MemoBox(header_, wxDefaultPosition, wxSize(px(L.memoWidth), std::max(px(20), lineH)));
    memoLabel_->SetLabelText(data_.memo);
    memoLabel_->SetToolTip(data_.memo);
    PlaceHeader(std::numeric_limits<int>::max());
}

void UmaProfileFrame::PlaceHeader(int width, int lowest)
{
    const int margin = dpiScaled(10) - 1;
    const bool flowing = flow_.Place(width, margin, lowest);
    nameLabel_->SetSize(flowing ? flow_.Box(kName).width : nameBox_.x, nameBox_.y);
    const int bottom = flow_.Bottom();
    // The memo line below the lowest line: the name origin's where designed.
    const int B = bottom - 1;
    memoButton_->Move(dpiScaled(10), B + dpiScaled(10));
    const int R = memoButton_->GetPosition().x + memoButton_->GetSize().x - 1;
    memoLabel_->Move(R + dpiScaled(5), B + dpiScaled(12));
    // The memo box narrows to the window down to its shortest (LayoutNotebook).
    headerContent_ = scrollHeaderSideways(header_, *memoLabel_, margin);
}

void UmaProfileFrame::ShowProfile()
{
    const UmaHeaderTexts t = makeUmaHeaderTexts(data_.uma, appclock::currentYear());
    nameLabel_->SetLabelText(t.name);
    // The designed box, grown when the name itself would not fit it.
    const UmaHeaderLayout L = umaHeaderLayout(large_);
    nameLabel_->InvalidateBestSize();
    const wxSize best = nameLabel_->GetBestSize();
    nameLabel_->SetSize(std::max(dpiScaled(L.W), best.x),
                        std::max(dpiScaled(L.N), best.y));
    SetNameColour(data_.checkColour);
    const wxString* values[] = {&t.profile, &t.birthday, &t.totalPrize, &t.earningsPrize, &t.trainer, &t.owner,
                                &t.breeder, &t.sanchi, &t.totalChaku, &t.jraChaku, &t.yurai, &t.sire,
                                &t.dam, &t.damSire, &t.damDam};
    for (size_t i = 0; i < captions_.size(); ++i) {
        wxStaticText* value = captions_[i].second;
        value->SetLabelText(*values[i]);
        // A text left-aligned in its box is as wide as itself, so that the
        // box reaches no further than the text (a right-aligned one keeps its
        // box: the text ends where the box does).
        if (!value->HasFlag(wxALIGN_RIGHT)) {
            value->SetMinSize(wxDefaultSize);  // the box of its creation
            value->InvalidateBestSize();
            value->SetSize(value->GetBestSize().x, value->GetSize().y);
        }
    }
}

wxStaticText* UmaProfileFrame::ValueOf(const wxString& caption) const
{
    if (caption.empty()) return captions_.front().second;  // the profile line
    for (const auto& [c, v] : captions_)
        if (c && c->GetLabel() == caption) return v;
    return nullptr;
}

void UmaProfileFrame::SetNameColour(const wxColour& colour)
{
    nameLabel_->SetBackgroundColour(colour.IsOk() ? colour : *wxWHITE);
    nameLabel_->Refresh(true);
    nameLabel_->Update();
}

void UmaProfileFrame::LayoutNotebook()
{
    if (!notebook_ || !memoLabel_) return;
    const wxPoint origin = GetClientAreaOrigin();
    int cw = 0, ch = 0;
    GetClientSize(&cw, &ch);
    // The memo line and the gap above the notebook below the blocks.
    const int below = memoLabel_->GetPosition().y + memoLabel_->GetSize().y - flow_.Bottom() + 15;
    PlaceHeader(cw, HeaderFlow::LowestForPages(ch, below));
    const int b = memoLabel_->GetPosition().y + memoLabel_->GetSize().y - 1;
    // A window narrower than the header shows the header's scroll bar below it.
    const int bar = layoutSidewaysHeader(header_, *memoLabel_, headerContent_, origin, cw, dpiScaled(10));
    // Below the memo line, over the whole width and down to the bottom.
    const int top = b + 15 + bar;
    notebook_->SetSize(origin.x, origin.y + top, cw, notebookHeight(notebook_, ch - top));
}

void UmaProfileFrame::OnSizeOrMaximize(wxSizeEvent& event)
{
    event.Skip();
    LayoutToolBar();
    LayoutNotebook();
}

void UmaProfileFrame::OnOwnerTool(wxCommandEvent&)
{
    opener::openOwnerProfile(GetMDIParent(), rowText(data_.uma, uma_col::kOwnerCode));
}

void UmaProfileFrame::OnBreederTool(wxCommandEvent&)
{
    opener::openBreederProfile(GetMDIParent(), rowText(data_.uma, uma_col::kBreederCode));
}

void UmaProfileFrame::FetchRanks(wxCommandEvent&)
{
    if (senrekiHelper_->UpdateRanks(this)) senrekiHelper_->LoadRows();
}

void UmaProfileFrame::EditMemo(wxCommandEvent&)
{
    // The label follows when the edit's own item comes back.
    runReportingDbError([&] { editStoredMemo(umaMemoTarget(data_.umacode)); });
}

void UmaProfileFrame::LoadMemo()
{
    wxString memo;
    if (!runReportingDbError([&] { memo = readMemo(umaMemoTarget(data_.umacode)); })) return;
    memoLabel_->SetLabelText(memo);
    memoLabel_->SetToolTip(memo);
}

void UmaProfileFrame::OnGridCellDClick(wxGridEvent& event)
{
    if (event.GetEventObject() == senrekiGrid_) senrekiHelper_->OnCellAction(event.GetRow(), event.GetCol());
}

void UmaProfileFrame::OnCheckUmaMenu(wxMouseEvent&) { WindowUtil::ShowCheckUmaMenu(nameLabel_, data_.umacode); }

void UmaProfileFrame::OnIPCEvent(const wxString& item, const void* data, size_t size, wxIPCFormat)
{
    if (ipcitem::is(item, ipcitem::kBabaIdxCalc)) {
        // The 馬場 column reads the track-index table as it is shown.
        senrekiHelper_->LoadRows();
        return;
    }
    const bool memo = ipcitem::is(item, ipcitem::kUmaMemo);
    const bool check = ipcitem::is(item, ipcitem::kCheckUma);
    if ((!memo && !check) || size < 10 || std::string(static_cast<const char*>(data), 10) != data_.umacode) return;
    if (memo) {
        LoadMemo();
        return;
    }
    wxColour colour;
    if (runReportingDbError([&] { colour = readCheckUmaColour(data_.umacode); })) SetNameColour(colour);
}

UmaProfileFrame* openUmaProfile(MDIParentEx* parent, const std::string& umacode)
{
    const std::string name = makeUmaProfileWindowName(umacode);
    if (findMDIChildByName(parent, name))
        return dynamic_cast<UmaProfileFrame*>(wxWindow::FindWindowByName(name, parent));
    UmaProfileData data;
    bool found = false;
    // Everything is read before the window exists: a failed read leaves none.
    if (!runReportingDbError([&] { found = loadUmaProfile(umacode, data); })) return nullptr;
    if (!found) {
        showMessage(u8("該当する競走馬データが存在しません"));
        return nullptr;
    }
    return new UmaProfileFrame(parent, std::move(data));
}
