#include "dialog_layout.h"

#include <algorithm>

#include "ui_style.h"

#include <wx/scrolwin.h>
#include <wx/stattext.h>

void reserveLabelWidth(wxStaticText* label, const std::vector<wxString>& texts)
{
    // The toolkit's own measure: a label is a little wider than its text extent.
    const wxString own = label->GetLabel();
    int width = 0;
    for (const wxString& text : texts) {
        label->SetLabel(text);
        label->InvalidateBestSize();
        width = std::max(width, label->GetBestSize().x);
    }
    label->SetLabel(own);
    label->InvalidateBestSize();
    label->SetMinSize(wxSize(width, -1));
}

void setScaledMinSize(wxWindow* window, int width, int height)
{
    const double scale = getDpiScale();
    const wxSize best = window->GetBestSize();
    window->SetMinSize(wxSize(std::max(static_cast<int>(width * scale), best.x),
                              std::max(static_cast<int>(height * scale), best.y)));
}

namespace {

void growMinSizesToBest(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren()) {
        // A scrolled window (a grid) may be smaller than its content.
        if (child->IsTopLevel() || dynamic_cast<wxScrollHelper*>(child)) continue;
        child->InvalidateBestSize();
        wxSize min = child->GetMinSize();
        const wxSize best = child->GetBestSize();
        if (min.x != wxDefaultCoord) min.x = std::max(min.x, best.x);
        if (min.y != wxDefaultCoord) min.y = std::max(min.y, best.y);
        child->SetMinSize(min);
        growMinSizesToBest(child);
    }
}

}  // namespace

void refitOnceShown(wxWindow* window)
{
    // Queued on the window itself: dropped with it when it goes first.
    window->CallAfter([window] {
        growMinSizesToBest(window);
        window->Layout();
        window->Fit();
    });
}
