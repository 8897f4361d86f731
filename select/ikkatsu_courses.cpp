/*
 * Turns a race day or a special-entry list into the batch output's course list: one course per
 * place in the list's place order, each with its races' codes and data kinds.
 */
#include "ikkatsu_courses.h"

#include "dbaccess.h"

std::vector<opener::IkkatsuCourse> ikkatsuCourses(const RaceDay& day)
{
    std::vector<opener::IkkatsuCourse> courses;
    for (const std::string& place : day.places) {
        // A place without races still yields a course, with meeting and day 0 and no races.
        opener::IkkatsuCourse course{place, 0, 0, {}};
        const auto it = day.placeRaces.find(place);
        if (it != day.placeRaces.end() && !it->second.empty()) {
            // Meeting and day are read from the place's first race alone.
            course.kai = it->second.front().kai;
            course.nichi = it->second.front().nichi;
            for (const RaceSelectRace& race : it->second) course.races.push_back({race.racecode, race.dataKubun});
        }
        courses.push_back(std::move(course));
    }
    return courses;
}

std::vector<opener::IkkatsuCourse> ikkatsuCourses(const TokubetsuRaces& list)
{
    // Columns of the special-entry rows: 1 racecode, 2 data_kubun, 4 kai, 5 nichi.
    std::vector<opener::IkkatsuCourse> courses;
    for (const std::string& place : list.places) {
        opener::IkkatsuCourse course{place, 0, 0, {}};
        const auto it = list.races.find(place);
        if (it != list.races.end() && !it->second.empty()) {
            // Same as for a race day, but meeting and day come from columns 4 and 5 of the first
            // row.
            course.kai = ibppGet<int>(it->second.front(), 4);
            course.nichi = ibppGet<int>(it->second.front(), 5);
            for (const IBPP::Row& row : it->second)
                course.races.push_back({ibppGet<std::string>(row, 1), ibppGet<std::string>(row, 2)});
        }
        courses.push_back(std::move(course));
    }
    return courses;
}
