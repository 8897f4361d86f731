#include "dialog_layout.h"

#include <algorithm>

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
