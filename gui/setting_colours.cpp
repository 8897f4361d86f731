/*
 * Turns stored settings into colours and picks the colour of a figure from ordered band tables.
 * For each figure, the first band whose lower bound the value reaches supplies a setting key
 * (prefix plus suffix) and a default. Values below every band fall back to a "Low" key whose
 * default is black.
 */
#include "setting_colours.h"

#include "user_setting.h"

#include <cstddef>

wxColour colourFromSetting(long long value)
{
    // Each byte is masked separately, so bits above the third byte are ignored and the alpha is
    // always opaque.
    return wxColour(static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>((value >> 8) & 0xFF),
                    static_cast<unsigned char>((value >> 16) & 0xFF), wxALPHA_OPAQUE);
}

namespace {

struct Band {
    int lower;
    const char* suffix;
    long def;
};

constexpr long kRed = 255, kBlue = 16711680, kGreen = 25600, kMagenta = 16711935, kBlack = 0;

// The bands must stay in descending order because the first match wins: speed 97 skips 100 and
// stops at 95, reading "SpeedIdxColour95".
const Band kSpeedBands[] = {
    {100, "100", kRed}, {95, "95", kBlue}, {90, "90", kBlue}, {85, "85", kGreen}, {80, "80", kGreen},
    {75, "75", kMagenta}, {70, "70", kMagenta}, {65, "65", kBlack}, {60, "60", kBlack}, {55, "55", kBlack},
    {50, "50", kBlack}, {45, "45", kBlack}, {40, "40", kBlack}, {35, "35", kBlack}, {30, "30", kBlack},
};

// "M" stands for minus in the key suffix: a senko value of -7 falls to the -10 band and reads
// "SenkoIdxColourM10".
const Band kSenkoAgariBands[] = {
    {20, "20", kRed}, {15, "15", kBlue}, {10, "10", kBlue}, {5, "5", kGreen}, {0, "0", kGreen},
    {-5, "M5", kMagenta}, {-10, "M10", kMagenta}, {-15, "M15", kBlack}, {-20, "M20", kBlack},
};

template <size_t N>
wxColour bandColour(const char* prefix, const Band (&bands)[N], int value)
{
    for (const Band& b : bands)
        if (value >= b.lower) return colourFromSetting(getUserSettingLong(wxString(prefix) + b.suffix, b.def));
    // Reached for speed below 30, or for senko or agari below -20.
    return colourFromSetting(getUserSettingLong(wxString(prefix) + "Low", kBlack));
}

}  // namespace

wxColour getSpeedIdxColour(int value) { return bandColour("SpeedIdxColour", kSpeedBands, value); }
wxColour getSenkoIdxColour(int value) { return bandColour("SenkoIdxColour", kSenkoAgariBands, value); }
wxColour getAgariIdxColour(int value) { return bandColour("AgariIdxColour", kSenkoAgariBands, value); }
