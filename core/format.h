// The display forms of race times, margins, rest intervals and full-width
// numbers.
#pragma once

#include <string>

// Race time in tenths of a second as "m:ss.t"; "-.--.-" outside 1..9998.
std::wstring formatSouhaTime(int t);
// The three margin codes of a run (three characters each) joined by "+",
// using the short margin names. A blank piece ends the text; a text shorter
// than nine characters is read as if padded with blanks.
std::wstring buildChakusaText(const std::string& margins);
// Days since the previous run: "連闘", "中N週" or "Nヶ月休".
std::wstring formatRestInterval(int days);
// Full-width decimal digits, with "－" before a negative number.
std::wstring toZenkakuNumber(int n);
