// A small generated world for the index tests: one year of two meeting days
// with six races per course.
#pragma once

#include "world.h"

namespace idxtest {

inline jvgen::WorldOptions smallSampleWorld()
{
    jvgen::WorldOptions o;
    o.seed = 1;
    o.firstYear = o.lastYear = 2024;
    o.daysPerYear = 2;
    o.racesPerCourse = 6;
    return o;
}

}  // namespace idxtest
