// The horse's slope workouts without a display: the texts of one row.
#pragma once

#include "ibpp.h"

#include <array>

#include <wx/string.h>

namespace uma_slope {
inline constexpr int kColumnCount = 9;
struct ColumnSpec {
    const char* label;
    int width;  // at 96 dpi
};
extern const ColumnSpec kColumns[kColumnCount];
}  // namespace uma_slope

std::array<wxString, uma_slope::kColumnCount> makeSlopeTexts(const IBPP::Row& row);
