/*
 * Writes the cells of one CSV row to the caller's stream. Every Put method first calls BeginCell,
 * which writes the separating comma unless the row has just begun; text is converted to code page
 * 932. EndRow ends the row with CR LF and sets the row-start flag again.
 */
#include "csv_output_base.h"

#include "cp932_encode.h"

#include <string>

void CSVOutputBase::BeginCell()
{
    if (!atRowStart) out->put(',');
    atRowStart = false;
}

void CSVOutputBase::PutQuoted(const wxString& text)
{
    BeginCell();
    std::string cell = toCp932(text);
    std::string quoted;
    quoted.reserve(cell.size() + 2);
    quoted += '"';
    for (char c : cell) {
        if (c == '"') quoted += "\"\"";
        else if (c == '\r' || c == '\n') quoted += ' ';
        else quoted += c;
    }
    quoted += '"';
    out->write(quoted.data(), static_cast<std::streamsize>(quoted.size()));
}

void CSVOutputBase::PutInt(long long value)
{
    BeginCell();
    *out << value;
}

void CSVOutputBase::PutRaw(const wxString& text)
{
    BeginCell();
    const std::string cell = toCp932(text);
    out->write(cell.data(), static_cast<std::streamsize>(cell.size()));
}

void CSVOutputBase::EndRow()
{
    out->write("\r\n", 2);
    out->flush();
    atRowStart = true;
}

// Skips BeginCell, so atRowStart stays as it is.
void CSVOutputBase::PutTrailingComma() { out->put(','); }

wxString formatFutanCell(int futan)
{
    // A remainder in the tenths keeps one decimal: 575 gives "57.5", 550 gives "55".
    if (futan % 10 != 0) return wxString::Format("%0.1f", futan / 10.0);
    return wxString::Format("%d", futan / 10);
}
