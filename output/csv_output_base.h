// The cell writer of both CSV formats: cells separated by ",", text cells
// in double quotes, every text in code page 932, rows ended by CR LF.
#pragma once

#include <cstdint>
#include <ostream>

#include <wx/string.h>

class CSVOutputBase {
public:
    // The stream is the caller's, who opens and closes the file; it should be
    // binary, since the rows carry their own CR LF.
    explicit CSVOutputBase(std::ostream* stream) : out(stream) {}

    // A text cell between double quotes. Quotes inside are doubled and line
    // breaks written as a space, so that the cell cannot end early.
    void PutQuoted(const wxString& text);
    void PutInt(long long value);
    // A cell written as it stands: numbers with their own format, marks such
    // as "--.-" and spreadsheet formulas (="3-12").
    void PutRaw(const wxString& text);
    // CR LF, then the stream is flushed.
    void EndRow();

    // The last Load was stopped by a database error (not by a missing race).
    bool DatabaseFailed() const { return dbFailed; }

protected:
    // A "," written straight to the stream (the results rows end with one).
    void PutTrailingComma();

    bool atRowStart = true;
    bool dbFailed = false;
    std::ostream* out;

private:
    void BeginCell();
};

// Weight carried in tenths of a kilogram: "57.5", or "55" for a whole kilogram.
wxString formatFutanCell(int futan);
