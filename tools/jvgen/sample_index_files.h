// The seven index files of the DAT folder made for a generated world, so that
// a program fed with the world's JV data opens without missing index files
// and its race measures have values:
//   QelKijun.dat  standard times of every course, surface and distance that
//                 races with results ran (their finishers' mean time and last
//                 three furlongs), in two periods split at the first meeting day
//   QelBaba.dat   the track index of every meeting day and course with
//                 results, as the calculation proposes it from them
//   QelClass.dat  class indices about the lead of the first three over the
//                 standard times, so that a usual day's track index is about 0
//   QelLevel.dat, QelSlow.dat                 the level and slow-pace tables
//   QelKyori.dat, QelPace.dat                 distance index and pace standard
//                                             of every distance the world runs
// The same world always gives the same files.
#pragma once

#include "idx_tables.h"
#include "world.h"

#include <string>
#include <vector>

namespace jvgen {

// The seven tables for the world.
IdxTables sampleIdxTables(const World& world);

// The names of the seven files, in the order the program loads them.
const std::vector<std::string>& indexFileNames();

struct IndexFilesOutcome {
    std::vector<std::string> written;   // paths of the files written
    std::vector<std::string> existing;  // paths of index files already there
    std::string error;                  // why a file could not be written
    bool ok() const { return error.empty(); }
};

// Writes the seven files for the world into `datFolder` (created when
// missing) when it holds none of them. An index file that exists is never
// overwritten: with one or more of them present nothing is written and
// `existing` names them.
IndexFilesOutcome writeSampleIndexFiles(const World& world, const std::string& datFolder);

}  // namespace jvgen
