// A profile's header in a window narrower than its design: it fits the
// window without a sideways bar, each text whole inside it and none over
// another, the memo line below them all and the notebook below the header.
#pragma once

#include "gui_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <wx/scrolwin.h>
#include <wx/stattext.h>

// Where a text shows its ink: a right-aligned one at the end of its box, any
// other from its start, without the blanks that end it (the horse's name is
// padded); a line of text in the middle of its box's height (a caption's box
// may be taller than the step to the next line).
inline wxRect inkRect(wxWindow* w)
{
    auto* text = dynamic_cast<wxStaticTextBase*>(w);
    const wxRect r = w->GetRect();
    if (!text || text->GetLabelText().empty()) return r;
    wxString shown = text->GetLabelText();
    while (!shown.empty() && (shown.Last() == ' ' || shown.Last() == wxUniChar(0x3000))) shown.RemoveLast();
    const wxSize ink = w->GetTextExtent(shown);
    return wxRect(w->HasFlag(wxALIGN_RIGHT) ? r.GetRight() + 1 - ink.x : r.x,
                  r.y + std::max(0, r.height - ink.y) / 2, ink.x, std::min(ink.y, r.height));
}

// `frame` is a profile in a main window `windowWidth` wide.
inline void expectHeaderFits(wxWindow* frame, wxScrolledWindow* header, wxWindow* memoButton, wxWindow* memoLabel,
                             wxWindow* notebook, int windowWidth)
{
    ASSERT_TRUE(waitFor([&] { return header->IsShownOnScreen() && header->GetClientSize().y > 0; }, 10));
    pumpEvents();
    EXPECT_LE(frame->GetClientSize().x, windowWidth);
    EXPECT_EQ(header->GetClientSize(), header->GetSize()) << "a sideways bar";
    EXPECT_LE(header->GetVirtualSize().x, header->GetClientSize().x);
    std::vector<wxWindow*> texts;
    for (wxWindow* w : header->GetChildren()) {
        auto* text = dynamic_cast<wxStaticTextBase*>(w);
        if (w != memoButton && w != memoLabel)
            EXPECT_LT(w->GetRect().GetBottom(), memoButton->GetPosition().y) << w->GetLabel();
        if (!text || text->GetLabelText().empty() || w == memoLabel) continue;
        texts.push_back(w);
        const wxRect ink = inkRect(w);
        EXPECT_GE(ink.x, 0) << text->GetLabelText();
        EXPECT_LE(ink.GetRight() + 1, header->GetClientSize().x) << text->GetLabelText();
    }
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(inkRect(texts[i]).Intersects(inkRect(texts[j])))
                << texts[i]->GetLabel() << " over " << texts[j]->GetLabel();
    EXPECT_LE(memoLabel->GetRect().GetRight() + 1, header->GetClientSize().x);
    EXPECT_GT(notebook->GetPosition().y, header->GetRect().GetBottom());
}
