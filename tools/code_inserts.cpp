/*
 * Turns a folder of code-table CSV files into one SQL script of INSERT statements.
 * codeTableInsertScript walks codeTableNames in order and reads each "<table>.csv". It parses the
 * file with parseCsv and hands the rows to tableInserts, which checks the header and every field
 * and quotes text through sqlTextLiteral. Integer columns are chosen per table and column by
 * isCodeTableIntegerColumn, passed in as a function pointer. Every error surfaces as
 * std::runtime_error, prefixed first with a line or row and then with the file path.
 */
#include "code_inserts.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

std::string atLine(int line, const std::string& what)
{
    return "line " + std::to_string(line) + ": " + what;
}

// Bad bytes would only show at database creation, where errors stay silent.
bool isValidUtf8(const std::string& s)
{
    // Decodes each multi-byte sequence and rejects a bad lead byte, a short or non-continuation
    // tail, an overlong form (cp below min, e.g. C0 80 decoding to 0), values past 0x10FFFF and
    // the surrogate range D800 to DFFF.
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra;
        unsigned min;
        unsigned cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1; min = 0x80; cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2; min = 0x800; cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3; min = 0x10000; cp = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra, so that index must be below s.size(); a
        // two-byte lead as the final byte fails here.
        if (i + extra >= s.size())
            return false;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six payload bits below those gathered so far.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

bool isInteger(const std::string& s)
{
    // Allows one leading minus and then 1 to 9 digits: "-123456789" passes, while "", "-" and the
    // ten-digit "1234567890" fail.
    std::size_t i = (!s.empty() && s[0] == '-') ? 1 : 0;
    if (i == s.size() || s.size() - i > 9)
        return false;
    return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(i), s.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

bool isColumnName(const std::string& s)
{
    // A name starts with a lower-case letter and goes on with lower-case letters, digits or
    // underscores, so "track_category" passes and "Code" or "1st" fail.
    if (s.empty() || s[0] < 'a' || s[0] > 'z')
        return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

} // namespace

CsvRows parseCsv(const std::string& text)
{
    CsvRows rows;
    std::vector<std::string> row;
    std::string field;
    // Counts physical lines for error messages, so it also advances inside quoted fields that span
    // line breaks.
    int line = 1;
    std::size_t i = 0;
    const std::size_t n = text.size();
    // A leading UTF-8 byte order mark is skipped; a text that is empty or only the mark gives no
    // rows.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        i = 3;
    if (i == n)
        return rows;

    bool rowDone = false;
    // Each pass reads one field, then looks at what stopped it: a comma starts the next field of
    // the same row, anything else ends the row.
    while (!rowDone) {
        // One field.
        field.clear();
        if (i < n && text[i] == '"') {
            const int openedAt = line;
            ++i;
            for (;;) {
                if (i == n)
                    throw std::runtime_error(atLine(openedAt, "unterminated quoted field"));
                if (text[i] == '"') {
                    // A doubled quote inside a quoted field stands for one quote, so "a""b" reads
                    // as a"b.
                    if (i + 1 < n && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                // Line breaks inside quotes stay in the field but still move the line count on.
                if (text[i] == '\n')
                    ++line;
                field += text[i++];
            }
            // After the closing quote only a comma, a line end or the end of the text may follow;
            // "ab"c fails here.
            if (i < n && text[i] != ',' && text[i] != '\n' && text.compare(i, 2, "\r\n") != 0)
                throw std::runtime_error(atLine(line, "text after a closing quote"));
        } else {
            // A carriage return not followed by a line feed stays part of the field.
            while (i < n && text[i] != ',' && text[i] != '\n' && text.compare(i, 2, "\r\n") != 0) {
                if (text[i] == '"')
                    throw std::runtime_error(atLine(line, "quote inside an unquoted field"));
                field += text[i++];
            }
        }
        row.push_back(field);

        // What ends it.
        if (i < n && text[i] == ',') {
            ++i;
            continue;
        }
        if (i < n)
            i += text[i] == '\r' ? 2 : 1;
        ++line;
        rows.push_back(std::move(row));
        row.clear();
        // The loop ends once the text is used up, so a missing final line end and one trailing
        // line end give the same rows; an empty line in between gives a row with one empty field.
        rowDone = i == n;
    }
    return rows;
}

std::string sqlTextLiteral(const std::string& value)
{
    std::string out = "'";
    for (char c : value) {
        // Quotes are doubled and each ';' closes the literal and rejoins it, so "a;b" becomes 'a'
        // || ASCII_CHAR(59) || 'b' and no raw semicolon reaches the output.
        if (c == '\'')
            out += "''";
        else if (c == ';')
            out += "' || ASCII_CHAR(59) || '";
        else
            out += c;
    }
    out += '\'';
    return out;
}

std::string tableInserts(const std::string& table, const CsvRows& rows,
                         bool (*integerColumn)(const std::string&, const std::string&))
{
    if (rows.empty())
        throw std::runtime_error("no header line");
    const auto& header = rows[0];
    // Every table is keyed by a first column named code, and all header names are checked before
    // any row is emitted.
    if (header.empty() || header[0] != "code")
        throw std::runtime_error("line 1: the first column must be \"code\"");
    std::string columns;
    for (const auto& name : header) {
        if (!isColumnName(name))
            throw std::runtime_error("line 1: bad column name \"" + name + "\"");
        if (!columns.empty())
            columns += ',';
        columns += name;
    }
    if (rows.size() < 2)
        throw std::runtime_error("no rows");

    std::string out;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const auto& row = rows[r];
        // r counts data rows after the header, not file lines, since a quoted field may span
        // several lines.
        const std::string where = "row " + std::to_string(r) + ": ";
        if (row.size() != header.size())
            throw std::runtime_error(where + std::to_string(row.size()) + " fields, the header has "
                                     + std::to_string(header.size()));
        out += "INSERT INTO " + table + "(" + columns + ") VALUES(";
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c)
                out += ',';
            // Integer columns are written bare once isInteger accepts them; every other field must
            // be valid UTF-8 and goes out as a quoted literal.
            if (integerColumn(table, header[c])) {
                if (!isInteger(row[c]))
                    throw std::runtime_error(where + "column " + header[c] + " is not an integer: \""
                                             + row[c] + "\"");
                out += row[c];
            } else {
                if (!isValidUtf8(row[c]))
                    throw std::runtime_error(where + "column " + header[c] + " is not valid UTF-8");
                out += sqlTextLiteral(row[c]);
            }
        }
        out += ");\n";
    }
    return out;
}

const std::vector<std::string>& codeTableNames()
{
    // Built once on the first call; this order is the order of the tables' statements in the
    // script.
    static const std::vector<std::string> names = {
        "cd_place",  "cd_youbi",     "cd_grade",          "cd_jouken", "cd_shubetsu",
        "cd_racekigou", "cd_juryou", "cd_track_category", "cd_mawari", "cd_uchi_soto",
        "cd_track",  "cd_condition", "cd_weather",        "cd_ijou",   "cd_chakusa",
        "cd_sikibetsu", "cd_hinshu", "cd_horse_sex",      "cd_keiro",  "cd_umakigou",
        "cd_touzai", "cd_sikaku",    "cd_minarai",
    };
    return names;
}

bool isCodeTableIntegerColumn(const std::string& table, const std::string& column)
{
    // The code column holds integers only in these four tables; other than that only
    // track_category, mawari and uchi_soto are integers, in any table.
    if (column == "code")
        return table == "cd_track_category" || table == "cd_mawari" || table == "cd_uchi_soto"
            || table == "cd_sikibetsu";
    return column == "track_category" || column == "mawari" || column == "uchi_soto";
}

std::string codeTableInsertScript(const std::string& dir)
{
    std::string script;
    for (const auto& table : codeTableNames()) {
        const std::string path = dir + "/" + table + ".csv";
        // Read in binary so the bytes, including any "\r\n" line ends, reach parseCsv unchanged.
        std::ifstream in(path, std::ios::binary);
        if (!in)
            throw std::runtime_error(path + ": cannot be read");
        std::ostringstream text;
        text << in.rdbuf();
        // Errors from parsing or checking carry only a line or row; the rethrow adds the path so
        // the failing file is named.
        try {
            script += tableInserts(table, parseCsv(text.str()), isCodeTableIntegerColumn);
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(path + ": " + e.what());
        }
    }
    // The final ";" must be the script's last character.
    if (!script.empty() && script.back() == '\n')
        script.pop_back();
    return script;
}
