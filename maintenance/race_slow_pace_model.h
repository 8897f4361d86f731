// The per-race slow-pace override without a display: the thresholds the
// dialog starts from and what its ＯＫ stores in slow_check_mod.
#pragma once

#include "idx_tables.h"

#include <string>

// The spin controls' range.
inline constexpr int kSlowPaceSpinMin = -100;
inline constexpr int kSlowPaceSpinMax = 100;

class RaceSlowPaceCheckModel {
public:
    RaceSlowPaceCheckModel(std::string racecode, const SlowPaceCheck& check);
    // Reads the race's override and class defaults. Database errors pass on.
    static RaceSlowPaceCheckModel load(const std::string& racecode, const std::string& jouken,
                                       const std::string& grade);

    const std::string& Racecode() const { return racecode_; }
    const SlowPaceCheck& Check() const { return check_; }
    // The thresholds as the spin controls show them (within their range).
    int ShownSiba() const;
    int ShownDirt() const;
    // The threshold a shown value stands for: the one it was built from while
    // untouched (a missing class default shows as -100 but stays missing).
    int32_t EffectiveSiba(int shown) const;
    int32_t EffectiveDirt(int shown) const;
    // Whether ＯＫ with these shown values removes the override (both equal
    // the class defaults) instead of writing it.
    bool RemovesOverride(int sibaShown, int dirtShown) const;
    // Deletes or writes the row. Database errors pass on.
    void Store(int sibaShown, int dirtShown) const;

private:
    std::string racecode_;
    SlowPaceCheck check_;
};
