// Rows copied out of a database and written back by bare statements: the
// ceilings the import benchmarks measure themselves against.
#pragma once

#include "ibpp.h"

#include <string>
#include <type_traits>
#include <variant>
#include <vector>

using BenchValue = std::variant<std::monostate, int32_t, int64_t, std::string, IBPP::Date, IBPP::Timestamp,
                                std::vector<int32_t>>;

// Reads column c, counted from 1, into the variant alternative that its SQL type calls for: NULL
// gives monostate, smallint and integer both give int32_t, largeint gives int64_t, arrays give
// vector<int32_t>, and any type not listed, text included, is read as a string.
inline BenchValue readBenchValue(const IBPP::Row& row, int c)
{
    if (row->IsNull(c)) return {};
    switch (row->ColumnType(c)) {
    case IBPP::sdArray: {
        std::vector<int32_t> v;
        row->Get(c, v);
        return v;
    }
    case IBPP::sdDate: {
        IBPP::Date d;
        row->Get(c, d);
        return d;
    }
    case IBPP::sdTimestamp: {
        IBPP::Timestamp t;
        row->Get(c, t);
        return t;
    }
    case IBPP::sdSmallint:
    case IBPP::sdInteger: {
        int32_t v = 0;
        row->Get(c, v);
        return v;
    }
    case IBPP::sdLargeint: {
        int64_t v = 0;
        row->Get(c, v);
        return v;
    }
    default: {
        std::string s;
        row->Get(c, s);
        return s;
    }
    }
}

inline std::vector<BenchValue> readBenchRow(const IBPP::Row& row)
{
    std::vector<BenchValue> values;
    // One value per column in column order, so index i of the result holds column i + 1.
    for (int c = 1; c <= row->Columns(); ++c) values.push_back(readBenchValue(row, c));
    return values;
}

// `table` and `column` name an array column for its description.
inline void bindBenchValue(IBPP::Statement& st, int p, const BenchValue& v, const std::string& table = {},
                           const std::string& column = {})
{
    // Binds by the alternative held, so a value from readBenchValue goes back with the same C++
    // type: monostate becomes NULL, a vector goes through SetArray with the table and column
    // names, and anything else goes through Set.
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) st->SetNull(p);
            else if constexpr (std::is_same_v<T, std::vector<int32_t>>) st->SetArray(p, x, table, column);
            else st->Set(p, x);
        },
        v);
}
