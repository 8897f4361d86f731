// A small RFC 4180 reader for the tests: rows ended by CR LF, cells split at
// commas, quoted cells with "" for a quote and line breaks inside. A quote
// inside a bare cell is taken as it stands (the results' formula cells).
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

struct CsvCell {
    std::string text;  // the bytes of the cell, quotes removed
    bool quoted = false;
    bool operator==(const CsvCell& o) const { return text == o.text && quoted == o.quoted; }
};
using CsvRow = std::vector<CsvCell>;

// Throws std::runtime_error on a row not ended by CR LF, text after a closing
// quote or a quoted cell not closed.
inline std::vector<CsvRow> readCsv(const std::string& bytes)
{
    std::vector<CsvRow> rows;
    CsvRow row;
    size_t i = 0;
    const size_t n = bytes.size();
    bool cellStart = true;
    CsvCell cell;
    auto endCell = [&] {
        row.push_back(cell);
        cell = CsvCell{};
    };
    while (i < n) {
        const char c = bytes[i];
        if (cellStart && c == '"') {
            cell.quoted = true;
            ++i;
            for (;;) {
                if (i >= n) throw std::runtime_error("quoted cell not closed");
                if (bytes[i] == '"') {
                    if (i + 1 < n && bytes[i + 1] == '"') {
                        cell.text += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell.text += bytes[i++];
            }
            cellStart = false;
            if (i < n && bytes[i] != ',' && bytes[i] != '\r') throw std::runtime_error("text after a closing quote");
            continue;
        }
        if (c == ',') {
            endCell();
            cellStart = true;
            ++i;
        } else if (c == '\r') {
            if (i + 1 >= n || bytes[i + 1] != '\n') throw std::runtime_error("CR without LF");
            endCell();
            rows.push_back(row);
            row.clear();
            cellStart = true;
            i += 2;
        } else if (c == '\n') {
            throw std::runtime_error("LF without CR");
        } else {
            cell.text += c;
            cellStart = false;
            ++i;
        }
    }
    if (!row.empty() || !cellStart || !cell.text.empty()) throw std::runtime_error("last row not ended by CR LF");
    return rows;
}
