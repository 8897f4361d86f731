// The check-horse fixture: three lists (one without a name; ids 1, 2 and 5),
// 250 check horses spread over them, their JV horse rows (every tenth one
// retired, the last horse without a row), and memos of a few.
#pragma once

#include <string>

namespace checkuma {

inline constexpr int kHorses = 250;
inline constexpr int kRetired = 24;  // every tenth of the 249 with a row
// The code of horse i (1 to 250), born in 2019.
std::string code(int i);
// The list horse i is on: 1, 2 or 5 in turn.
int listOf(int i);
// The memo of horse i, empty for most.
std::string memoOf(int i);
// The horse's name in uma.
std::string nameOf(int i);

// Fresh databases in the test home with the fixture's rows; the code tables
// loaded from the JV database.
void setUp();

}  // namespace checkuma
