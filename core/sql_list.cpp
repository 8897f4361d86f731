/*
 * Expands a statement's list marker into placeholders and runs the statement over a long list in
 * pieces of at most the chunk size, appending each piece's rows in turn.
 */
#include "sql_list.h"

#include <stdexcept>

std::string expandSqlList(const std::string& sql, size_t count)
{
    const size_t at = sql.find(kSqlListMarker);
    if (at == std::string::npos) throw std::invalid_argument("no list marker in the statement");
    std::string marks;
    marks.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) marks += i ? ",?" : "?";
    std::string out = sql;
    out.replace(at, std::char_traits<char>::length(kSqlListMarker), marks);
    return out;
}

namespace dbaccess {

std::vector<IBPP::Row> executeList(DbId db, const std::string& sql, const std::vector<std::string>& list,
                                   size_t chunk, int leadingCount,
                                   const std::function<void(IBPP::Statement&)>& bindLeading)
{
    std::vector<IBPP::Row> out;
    // Zero would never advance from, so it falls back to the default size.
    if (chunk == 0) chunk = kSqlListChunk;
    for (size_t from = 0; from < list.size(); from += chunk) {
        const size_t n = std::min(chunk, list.size() - from);
        auto rows = execute(db, expandSqlList(sql, n), [&](IBPP::Statement& st) {
            bindLeading(st);
            // List values follow the leading ones: with two leading values a piece binds its list
            // at 3, 4, 5...; only the first marker is replaced.
            for (size_t i = 0; i < n; ++i) bindValue(st, leadingCount + 1 + static_cast<int>(i), list[from + i]);
        });
        out.insert(out.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    }
    return out;
}

}  // namespace dbaccess
