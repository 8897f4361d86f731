/*
 * Holds one race's slow-pace check as read and maps it to and from the spin controls' -100..100
 * range. It turns ＯＫ's two shown values into either a delete or an upsert of the race's
 * slow_check_mod row.
 */
#include "race_slow_pace_model.h"

#include "dbaccess.h"

#include <algorithm>

namespace {

// A threshold of 150 shows as 100, and -300 shows as -100.
int shown(int32_t threshold) { return std::clamp<int32_t>(threshold, kSlowPaceSpinMin, kSlowPaceSpinMax); }

}  // namespace

RaceSlowPaceCheckModel::RaceSlowPaceCheckModel(std::string racecode, const SlowPaceCheck& check)
    : racecode_(std::move(racecode)), check_(check)
{
}

RaceSlowPaceCheckModel RaceSlowPaceCheckModel::load(const std::string& racecode, const std::string& jouken,
                                                    const std::string& grade)
{
    return RaceSlowPaceCheckModel(racecode, getSlowPaceCheck(racecode, jouken, grade));
}

int RaceSlowPaceCheckModel::ShownSiba() const { return shown(check_.siba); }
int RaceSlowPaceCheckModel::ShownDirt() const { return shown(check_.dirt); }

int32_t RaceSlowPaceCheckModel::EffectiveSiba(int value) const
{
    // An untouched spin keeps the stored value: a stored 150 shows as 100, and a shown 100 gives
    // back 150.
    return value == ShownSiba() ? check_.siba : value;
}

int32_t RaceSlowPaceCheckModel::EffectiveDirt(int value) const
{
    return value == ShownDirt() ? check_.dirt : value;
}

bool RaceSlowPaceCheckModel::RemovesOverride(int sibaShown, int dirtShown) const
{
    // Without an override, the check's own thresholds are the class defaults.
    const int32_t defaultSiba = check_.modified ? check_.defaultSiba : check_.siba;
    const int32_t defaultDirt = check_.modified ? check_.defaultDirt : check_.dirt;
    return EffectiveSiba(sibaShown) == defaultSiba && EffectiveDirt(dirtShown) == defaultDirt;
}

void RaceSlowPaceCheckModel::Store(int sibaShown, int dirtShown) const
{
    if (RemovesOverride(sibaShown, dirtShown)) {
        sqlSubmit("DELETE FROM slow_check_mod WHERE racecode=?", racecode_);
        return;
    }
    sqlSubmit("UPDATE OR INSERT INTO slow_check_mod( racecode , siba , dirt ) VALUES ( ? , ? , ? )", racecode_,
              static_cast<int>(EffectiveSiba(sibaShown)), static_cast<int>(EffectiveDirt(dirtShown)));
}
