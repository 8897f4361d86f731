// The race card's compact pages: built on their first show, filled each time
// they are shown, and driven by the card's sorter, cell events and items.
#include "db_error_report.h"
#include "dbaccess.h"
#include "kani_pages.h"
#include "memo_pages.h"
#include "race_card_frame.h"
#include "text_convert.h"
#include "ui_style.h"
#include "user_setting.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

namespace {

// Notebook page numbers handled here. Pages 2 and 3 are not in the list.
enum KaniPage { kPageKani = 1, kPageInformation = 4, kPageKettou = 5, kPageJockeyTrainer = 6, kPageTaisen = 7,
                kPageTekisei = 8, kPageUmaMemo = 9, kPageYosouMemo = 10, kPageZensouMemo = 11 };

// True for page 1 and for pages 4 to 11.
bool isKaniPage(int page) { return page == kPageKani || (page >= kPageInformation && page <= kPageZensouMemo); }

// The simple card's tools and their captions; the item is the id minus 127.
struct KaniTool {
    int id;
    const char* caption;
};
// Ids run from 127 to 139 and skip 130. OnKaniItem passes the id minus 127, so 131 becomes item 4.
const KaniTool kKaniTools[] = {{127, "指数"}, {128, "先行"}, {129, "上り"}, {131, "人気"},
                               {132, "着順"}, {133, "場所"}, {134, "クラス"}, {135, "上3F"},
                               {136, "騎手"}, {137, "通過"}, {138, "距離"}, {139, "着差"}};
// The tool images are ours, numbered from 172 for tool 127.
constexpr int kKaniImageOffset = 172 - 127;

// Reads the large-font setting; any non-zero value turns it on.
bool fontDenma() { return getUserSettingLong("FontDenma", 0) != 0; }

// Every page grid gets wxWANTS_CHARS and scrollbars that are always shown.
wxGrid* makePageGrid(wxWindow* parent)
{
    return new wxGrid(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxALWAYS_SHOW_SB, "grid");
}

}  // namespace

// Returns null for a page that has not been built yet.
GridKaniPageBase* ShutsubahyouFrame::KaniHelper(int page) const
{
    const auto it = kaniHelpers_.find(page);
    return it == kaniHelpers_.end() ? nullptr : it->second;
}

void ShutsubahyouFrame::BuildKaniPage(wxWindow* placeholder)
{
    // The captions are drawn into the images; without them the captions are the tools' texts.
    const bool images = loadResourceBitmap(kKaniTools[0].id + kKaniImageOffset).IsOk();
    auto* toolbar = new wxToolBar(placeholder, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxTB_FLAT | wxTB_HORIZONTAL | wxTB_NODIVIDER | (images ? 0 : wxTB_TEXT | wxTB_NOICONS),
                                  "toolbar");
    toolbar->SetToolBitmapSize(wxSize(36, 24));
    for (const KaniTool& t : kKaniTools) {
        wxBitmap image = loadResourceBitmap(t.id + kKaniImageOffset);
        // A missing image is replaced by a blank 36x24 bitmap, so AddRadioTool always gets a
        // bitmap.
        if (!image.IsOk()) image = wxBitmap(36, 24);
        toolbar->AddRadioTool(t.id, images ? wxString() : u8(t.caption), image, wxNullBitmap, u8(t.caption));
    }
    toolbar->Realize();
    // The id range 127..140 covers every tool in kKaniTools.
    toolbar->Bind(wxEVT_TOOL, &ShutsubahyouFrame::OnKaniItem, this, 127, 140);
    wxGrid* grid = makePageGrid(placeholder);
    // Item toolbar, filter panel and grid are placed by the card's layout of the page.
    placeholder->Bind(wxEVT_SIZE, &ShutsubahyouFrame::OnPageSize, this);
    // The helper keeps pointers to the model's filter keys and odds holder, so the model must
    // outlive it.
    auto* helper = new GridKaniDenmaHelper(&model_.KakosouFilterKeys(), &model_.OddsHolder());
    helper->SetLargeFont(fontDenma());
    helper->AttachGrid(grid);
    // Set up before the helper is registered with the sorter, so the helper learns when its grid
    // is destroyed.
    helper->BindGridDestroy();
    Sorter().AddGridHelper(helper);
    // Storing the helper here marks the page as built, and ShowKaniPage skips building it next
    // time.
    kaniHelpers_[kPageKani] = helper;
    placeholder->Layout();
}

void ShutsubahyouFrame::BuildKaniHelperPage(wxWindow* placeholder, int page)
{
    // Every helper built here shares the same two model pointers.
    const std::set<std::string>* excluded = &model_.KakosouFilterKeys();
    const OddsRowPtr* odds = &model_.OddsHolder();
    GridKaniPageBase* helper = nullptr;
    switch (page) {
    case kPageInformation: helper = new GridInformationHelper(excluded, odds); break;
    case kPageKettou: helper = new GridKettouHelper(excluded, odds); break;
    case kPageJockeyTrainer: helper = new GridJockeyTrainerHelper(excluded, odds); break;
    case kPageTaisen: helper = new GridTaisenHelper(excluded, odds); break;
    case kPageUmaMemo: helper = new GridUmaMemoHelper(excluded, odds); break;
    case kPageYosouMemo: helper = new GridYosouMemoHelper(excluded, odds); break;
    case kPageZensouMemo: helper = new GridZensouMemoHelper(excluded, odds); break;
    // Page 8, or any page number not listed above, gets the aptitude helper.
    default: helper = new GridTekiseiHelper(excluded, odds); break;
    }
    wxGrid* grid = makePageGrid(placeholder);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxEXPAND);
    placeholder->SetSizer(sizer);
    helper->SetLargeFont(fontDenma());
    helper->AttachGrid(grid);
    helper->BindGridDestroy();
    Sorter().AddGridHelper(helper);
    kaniHelpers_[page] = helper;
    placeholder->Layout();
}

bool ShutsubahyouFrame::ShowKaniPage(int page, wxWindow* holder)
{
    if (!isKaniPage(page)) return false;
    // Builds the page on its first show. Every show after that only refills it.
    if (!KaniHelper(page)) {
        if (page == kPageKani) BuildKaniPage(holder);
        else BuildKaniHelperPage(holder, page);
    }
    GridKaniPageBase* h = KaniHelper(page);
    // The helper is refilled from the model on every show, so it reflects the current race data.
    h->SetData(model_.Header(), model_.Runners(), model_.PastRuns(), model_.Indices(), model_.Summaries(),
               model_.IsTokubetsu(), model_.ProvisionalNumbers());
    // The head-to-head page keeps runner order: its rows pair runners, a sort would not.
    if (page != kPageTaisen) h->SortRows(Sorter().GetCurrentComparer());
    h->LoadRows();
    return true;
}

void ShutsubahyouFrame::OnKaniItem(wxCommandEvent& event)
{
    // The item index is the tool id minus 127, matching kKaniTools.
    if (auto* h = dynamic_cast<GridKaniDenmaHelper*>(KaniHelper(kPageKani))) h->SetKaniItem(event.GetId() - 127);
}

bool ShutsubahyouFrame::ForwardKaniCellEvent(wxGridEvent& event, bool doubleClick)
{
    // Finds the page whose grid raised the event. Returns false when no page grid did, so the
    // caller can handle the event itself.
    for (const auto& [page, h] : kaniHelpers_) {
        if (event.GetEventObject() != h->GetGrid()) continue;
        // Runs the handler inside runReportingDbError, so a database error raised while it runs is
        // reported there.
        runReportingDbError([&, h = h] {
            if (doubleClick) h->OnCellAction(event.GetRow(), event.GetCol());
            else h->OnCellRightClick(event.GetRow(), event.GetCol());
        });
        return true;
    }
    return false;
}

void ShutsubahyouFrame::RefreshKaniMarks()
{
    // Only the page currently shown is refreshed; the other pages get new marks when they are next
    // shown.
    if (GridKaniPageBase* h = KaniHelper(currentPage_)) h->RefreshMarks();
}
