// The courses a race list hands the batch output: each with the meeting and
// day of its first race, and its races in list order.
#pragma once

#include "openers.h"
#include "race_select_model.h"
#include "tokubetsu_select_model.h"

std::vector<opener::IkkatsuCourse> ikkatsuCourses(const RaceDay& day);
std::vector<opener::IkkatsuCourse> ikkatsuCourses(const TokubetsuRaces& list);
