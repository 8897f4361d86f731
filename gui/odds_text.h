// How an odds value reads and looks in every grid, printout and CSV file.
#pragma once

#include <cstdint>

#include <wx/colour.h>
#include <wx/string.h>

// "無投票" for 0, "取消" for 1, `placeholder` for the other values below 10
// (negative ones included), else value / 10 as "%0.1f".
wxString oddsText(int32_t value, const wxString& placeholder);
// The same cases decided by `lower`; else "%0.1f-%0.1f".
wxString oddsRangeText(int32_t lower, int32_t upper, const wxString& placeholder);
// Black below 10, red to 99, blue to 299, green (0,128,0) to 499, black from 500.
wxColour oddsColour(int32_t value);
