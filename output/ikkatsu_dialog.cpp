/*
 * Builds the modal batch-output dialog from an IkkatsuModel. A grid's first row holds one button
 * per shown course and its second row that course's multi-select race list, followed by a column
 * of print and CSV buttons. Lists are stored in lists_ in shown-course order, so a course button's
 * index (its id minus kFirstCourseButton) and the model's ShownPlaces both line up with them.
 * Print buttons build a printout from the selected races. CSV buttons ask whether to make one file
 * and leave the writing and the result message to the model.
 */
#include "ikkatsu_dialog.h"

#include "db_error_report.h"
#include "dialog_layout.h"
#include "jvcode.h"
#include "message_service.h"
#include "text_convert.h"
#include "ui_style.h"

#include <algorithm>
#include <optional>

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/print.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

const wxString kNothingSelected = u8("レースが選択されていません");

// Used only by OnPrint, which is bound to ids 500 to 502, so any id but the first two is the both
// button.
IkkatsuPrint printOf(int id)
{
    if (id == IkkatsuDialog::kDenmaPrintButton) return IkkatsuPrint::Denma;
    if (id == IkkatsuDialog::kNavigraphPrintButton) return IkkatsuPrint::Navigraph;
    return IkkatsuPrint::Both;
}

}  // namespace

IkkatsuDialog::IkkatsuDialog(wxWindow* parent, const std::vector<std::string>& places, const IkkatsuRaces& races,
                             bool tokubetsu, bool largeFont)
    : wxDialog(parent, wxID_ANY, u8("一括出力")), model_(places, races, tokubetsu)
{
    SetFont(createDefaultFont(largeFont));
    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    auto* box = new wxBoxSizer(wxVERTICAL);
    // Two rows of kIkkatsuMaxCourses columns with 4-pixel gaps; the sizer fills cells in order, so
    // every course slot adds a cell even with no course.
    auto* grid = new wxFlexGridSizer(2, static_cast<int>(kIkkatsuMaxCourses), 4, 4);

    const std::vector<std::string> shown = model_.ShownPlaces();
    // Wide enough for the longest item text, tall enough for a day of twelve races.
    const int itemWidth = panel->GetTextExtent(u8("30日12R")).x;
    const wxSize listSize(itemWidth + panel->GetCharWidth() * 6, panel->GetCharHeight() * 18);
    for (size_t i = 0; i < kIkkatsuMaxCourses; ++i) {
        if (i >= shown.size()) {
            // A blank placeholder keeps each list under its course button when fewer courses are
            // shown.
            grid->Add(new wxStaticText(panel, wxID_ANY, wxEmptyString));
            continue;
        }
        const int id = kFirstCourseButton + static_cast<int>(i);
        auto* button = new wxButton(panel, id, wxString(getJVCodePlace(shown[i]).name4));
        // Bound on the button itself; OnCourse recovers the course index from the id.
        button->Bind(wxEVT_BUTTON, &IkkatsuDialog::OnCourse, this);
        grid->Add(button, 0, wxALIGN_CENTRE_HORIZONTAL | wxEXPAND);
    }
    for (size_t i = 0; i < kIkkatsuMaxCourses; ++i) {
        if (i >= shown.size()) {
            grid->Add(new wxStaticText(panel, wxID_ANY, wxEmptyString));
            continue;
        }
        wxArrayString items;
        for (const wxString& text : model_.ItemTexts(shown[i])) items.Add(text);
        auto* list = new wxListBox(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, items, wxLB_MULTIPLE);
        list->SetMinSize(listSize);
        // One list per shown course, pushed in the same order as the buttons.
        lists_.push_back(list);
        grid->Add(list, 1, wxEXPAND);
    }
    box->Add(grid, 0, wxALL | wxALIGN_CENTRE_HORIZONTAL, 10);

    struct Action {
        int id;
        const char* label;
        std::optional<IkkatsuPrint> print;
    };
    std::vector<Action> actions = {{kDenmaPrintButton, "出馬表印刷", IkkatsuPrint::Denma},
                                   {kNavigraphPrintButton, "ナビグラフ印刷", IkkatsuPrint::Navigraph},
                                   {kBothPrintButton, "出馬表+ナビグラフ印刷", IkkatsuPrint::Both},
                                   {kDenmaCsvButton, "出馬表CSV出力", std::nullopt}};
    // The results button exists only when the model asks for it, and is enabled below only if a
    // race has results.
    if (model_.HasSeisekiButton()) actions.push_back({kSeisekiCsvButton, "成績CSV出力", std::nullopt});
    // One width for the column of buttons: the widest label's.
    std::vector<wxButton*> buttons;
    wxSize widest;
    for (const Action& a : actions) {
        auto* button = new wxButton(panel, a.id, u8(a.label));
        widest.IncTo(button->GetBestSize());
        // Printing needs the drawers of the printed card and the navigraph.
        if (a.print) button->Enable(canPrintIkkatsu(*a.print));
        buttons.push_back(button);
    }
    for (wxButton* button : buttons) {
        // Every action button gets the widest best size, but never less than 24 characters wide.
        button->SetMinSize(wxSize(std::max(widest.x, panel->GetCharWidth() * 24), widest.y));
        box->Add(button, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_CENTRE_HORIZONTAL, 10);
    }
    // FindWindow returns null when the results button was not added, so the step is skipped then.
    if (auto* seiseki = FindWindow(kSeisekiCsvButton)) seiseki->Enable(model_.SeisekiEnabled());

    panel->SetSizer(box);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(panel, 1, wxEXPAND);
    SetSizerAndFit(outer);
    centreOnParent(this);

    // The ranges cover the three print ids and the two CSV ids; clicks on the panel's buttons
    // propagate up to the dialog.
    Bind(wxEVT_BUTTON, &IkkatsuDialog::OnPrint, this, kDenmaPrintButton, kBothPrintButton);
    Bind(wxEVT_BUTTON, &IkkatsuDialog::OnCsv, this, kDenmaCsvButton, kSeisekiCsvButton);
    // No button of it cancels, which is what Escape presses: the key closes it as the close box does.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers())
            Close();
        else
            event.Skip();
    });
}

void IkkatsuDialog::DoCentre(int direction)
{
    // The parent's top-level window, or none without a parent.
    wxWindow* top = GetParent() ? wxGetTopLevelParent(GetParent()) : nullptr;
    const wxRect screen = displayWorkArea(top ? top : this);
    // Centre on that window unless the screen is asked for or there is no window; a window wholly
    // off this display falls back to the display.
    wxRect on = top && !(direction & wxCENTRE_ON_SCREEN) ? top->GetScreenRect() : screen;
    if (!on.Intersects(screen)) on = screen;
    // A direction with neither axis bit counts as both.
    wxRect rect = GetRect().CentreIn(on, direction & wxBOTH ? direction & wxBOTH : wxBOTH);
    // Wholly on the screen; one larger than it keeps its top left corner there.
    rect.x = std::max(screen.x, std::min(rect.x, screen.GetRight() + 1 - rect.width));
    rect.y = std::max(screen.y, std::min(rect.y, screen.GetBottom() + 1 - rect.height));
    // In a work area from x 0 to 1919, a 400-pixel dialog at 1700 moves to min(1700, 1520) = 1520.
    Move(rect.GetPosition());
}

void IkkatsuDialog::SetKaiNichi(const std::string& place, int kai, int nichi) { model_.SetKaiNichi(place, kai, nichi); }

std::vector<std::string> IkkatsuDialog::SelectedRaces() const
{
    std::vector<std::vector<int>> selected;
    for (wxListBox* list : lists_) {
        wxArrayInt items;
        list->GetSelections(items);
        // One vector of selected indices per list, in lists_ order, which the model maps to shown
        // courses.
        selected.emplace_back(items.begin(), items.end());
    }
    return model_.SelectedRaces(selected);
}

void IkkatsuDialog::ToggleCourse(size_t index)
{
    if (index >= lists_.size()) return;
    wxListBox* list = lists_[index];
    // The first item decides for the whole list, so a partly selected list whose first item is off
    // becomes fully selected; an empty list changes nothing.
    const bool select = list->IsEmpty() || !list->IsSelected(0);
    for (unsigned i = 0; i < list->GetCount(); ++i) {
        if (select)
            list->SetSelection(static_cast<int>(i));
        else
            list->Deselect(static_cast<int>(i));
    }
}

std::unique_ptr<MyPrintout> IkkatsuDialog::BuildPrintout(IkkatsuPrint what) const
{
    const std::vector<std::string> races = SelectedRaces();
    // Null on no selection; buildIkkatsuPrintout also returns null when the needed drawer makers
    // are not registered.
    if (races.empty()) return nullptr;
    return buildIkkatsuPrintout(what, races, model_.IsTokubetsu());
}

void IkkatsuDialog::OnCourse(wxCommandEvent& event)
{
    ToggleCourse(static_cast<size_t>(event.GetId() - kFirstCourseButton));
}

void IkkatsuDialog::OnPrint(wxCommandEvent& event)
{
    std::unique_ptr<MyPrintout> printout = BuildPrintout(printOf(event.GetId()));
    if (!printout) {
        // A null printout with a selection means missing drawers; that case returns without a
        // message.
        if (SelectedRaces().empty()) showMessage(kNothingSelected);
        return;
    }
    wxPrinter printer;
    // true shows the print dialog first; the dialog then closes whatever Print returns.
    printer.Print(this, printout.get(), true);
    EndModal(wxID_OK);
}

void IkkatsuDialog::OnCsv(wxCommandEvent& event)
{
    // Only the two CSV ids reach here, so any id but the race-card one means results.
    const auto kind = event.GetId() == kDenmaCsvButton ? opener::RaceCsvKind::Denma : opener::RaceCsvKind::Seiseki;
    const std::vector<std::string> races = SelectedRaces();
    if (races.empty()) {
        showMessage(kNothingSelected);
        return;
    }
    IkkatsuMessage message;
    // The question and the writing run inside runReportingDbError, so a database error is reported
    // there and the dialog stays open with no further message.
    const bool ran = runReportingDbError([&] {
        const bool oneFile = askYesNo(u8("ファイルを一つにまとめますか？"));
        message = model_.Message(model_.WriteCsv(kind, races, oneFile));
    });
    if (!ran) return;
    if (!message.text.empty()) showMessage(message.text);
    // Only the model's success message sets closes; failures keep the dialog open for another try.
    if (message.closes) EndModal(wxID_OK);
}

void showIkkatsuDialog(wxWindow* parent, const std::vector<opener::IkkatsuCourse>& courses, bool tokubetsu)
{
    std::vector<std::string> places;
    IkkatsuRaces races;
    // A place given twice appears twice in places but keeps only its last race list.
    for (const opener::IkkatsuCourse& course : courses) {
        places.push_back(course.place);
        races[course.place] = course.races;
    }
    IkkatsuDialog dialog(parent, places, races, tokubetsu);
    // kai and nichi must be set before ShowModal, since per-race file names read them.
    for (const opener::IkkatsuCourse& course : courses) dialog.SetKaiNichi(course.place, course.kai, course.nichi);
    dialog.ShowModal();
}
