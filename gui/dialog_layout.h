// What dialogs that lay themselves out with sizers share.
#pragma once

#include <vector>

#include <wx/string.h>

class wxStaticText;

// Gives `label`, a text that changes while its window is open (made with
// wxST_NO_AUTORESIZE), the width of the widest of `texts` as its minimum,
// measured in its font as the toolkit lays it out. Its own text stays.
void reserveLabelWidth(wxStaticText* label, const std::vector<wxString>& texts);
