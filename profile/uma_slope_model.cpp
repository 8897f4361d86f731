/*
 * Builds the nine display texts of one slope-workout row: training centre, date, weekday, time, a
 * combined lap string and the four single laps. Each timing column passes through lapText, which
 * turns tenths of a second into text.
 */
#include "uma_slope_model.h"

#include "dbaccess.h"
#include "text_convert.h"
#include "uma_profile_model.h"

namespace uma_slope {
// Label and width at 96 dpi of each column, in the order of the texts makeSlopeTexts returns.
const ColumnSpec kColumns[kColumnCount] = {{"場所", 40}, {"調教日", 60}, {"曜", 22}, {"時刻", 40}, {"調教タイム", 125},
                                           {"4F", 38},   {"3F", 38},     {"2F", 38}, {"1F", 38}};
}

namespace {
// Tenths of a second, or "計不" when not measured.
wxString lapText(int value) { return value > 0 ? wxString::Format("%0.1f", value / 10.0) : u8("計不"); }
}  // namespace

std::array<wxString, uma_slope::kColumnCount> makeSlopeTexts(const IBPP::Row& r)
{
    using namespace slope_col;
    std::array<wxString, uma_slope::kColumnCount> t;
    const IBPP::Timestamp at = ibppGet<IBPP::Timestamp>(r, kDatetime);
    const auto value = [&](int col) { return ibppGet<int>(r, col); };
    // A training-centre code of "0" gives the first name; every other code gives the second.
    t[0] = rowText(r, kTcKubun) == "0" ? u8("美浦") : u8("栗東");
    t[1] = wxString::Format("%02d.%02d.%02d", at.Year() % 100, at.Month(), at.Day());
    // Picks the weekday character by WeekDay(), which indexes a seven-character string that starts
    // on Sunday.
    t[2] = u8("日月火水木金土").Mid(static_cast<size_t>(at.WeekDay()), 1);
    t[3] = wxString::Format("%02d:%02d", at.Hours(), at.Minutes());
    // The three totals, each followed by "-", then the last lap. With 523, 389, 256 and 128 this
    // gives "52.3-38.9-25.6-12.8". A value of 0 or less puts 計不 in its place.
    for (int col : {kTotal4f, kTotal3f, kTotal2f}) t[4] += lapText(value(col)) + "-";
    t[4] += lapText(value(kLap200));
    t[5] = lapText(value(kLap800));
    t[6] = lapText(value(kLap600));
    t[7] = lapText(value(kLap400));
    t[8] = lapText(value(kLap200));
    return t;
}
