// Finish counts of the JV person tables: six fixed-width fields (first to
// fifth places and unplaced) and the rates made of them.
#pragma once

#include <array>
#include <string>

using ChakuKaisuu = std::array<int, 6>;

// The six counts of a text of six fields of `width` characters (the last one
// may be shorter); a field that is missing or not a number counts 0.
ChakuKaisuu parseChakuKaisuu(const std::string& text, size_t width = 6);
int chakuTotal(const ChakuKaisuu& counts);
// (first n counts) / total: n = 1 win rate, 2 top-two, 3 top-three; -1 when
// the total is below 1.
double chakuRate(const ChakuKaisuu& counts, int n);
// The rate in percent, made as top × 100 / total so that 3 of 10 is exactly
// 30; -1 when the total is below 1.
double chakuPercent(const ChakuKaisuu& counts, int n);
// chakuPercent as "%0.1f%%", or "---" without runs.
std::string chakuRateText(const ChakuKaisuu& counts, int n);
