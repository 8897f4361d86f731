// Reads that bind a list of values: the statement's list marker becomes one
// "?" per value, so that codes are never pasted into the text.
#pragma once

#include "dbaccess.h"

#include <string>
#include <vector>

// Stands in the statement where the list goes: "umacode IN(?...)".
inline constexpr const char* kSqlListMarker = "?...";
// Values per statement; a longer list runs the statement once per piece.
inline constexpr size_t kSqlListChunk = 500;

// The marker replaced by `count` parameters ("?,?,?"). Throws
// std::invalid_argument when the statement has no marker.
std::string expandSqlList(const std::string& sql, size_t count);

namespace dbaccess {
std::vector<IBPP::Row> executeList(DbId db, const std::string& sql, const std::vector<std::string>& list,
                                   size_t chunk, int leadingCount,
                                   const std::function<void(IBPP::Statement&)>& bindLeading);
}

// Runs the statement for the list, piece by piece: the leading values bind
// the "?" before the marker, the list's values the marker's. The rows of
// each piece follow those of the piece before (an ORDER BY holds within a
// piece). An empty list runs nothing and gives no rows.
template <DbId D, class... Leading>
std::vector<IBPP::Row> sqlExecuteList(const std::string& sql, const std::vector<std::string>& list,
                                      const Leading&... leading)
{
    return dbaccess::executeList(D, sql, list, kSqlListChunk, static_cast<int>(sizeof...(Leading)),
                                 [&](IBPP::Statement& st) {
                                     int i = 0;
                                     (bindValue(st, ++i, leading), ...);
                                 });
}
