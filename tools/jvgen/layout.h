// Fixed-width layouts of the JV-Data records the generator writes: one table
// per record type, offsets from 0, the CR LF line end included in the length.
// A new record type is a new table in layout.cpp.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace jvgen {

enum class FieldKind {
    Code,      // ASCII, left-aligned, space filled; blank by default
    Number,    // decimal digits, right-aligned, zero filled; zeros by default
    Digits,    // as Number, but blank by default (entries not in use)
    Signed,    // a sign ('+', '-' or ' ') and digits; blank by default
    Kanji,     // code page 932 text, full-width space filled; blank by default
    HalfText,  // code page 932 text (half-width kana), ASCII space filled; blank by default
    Latin,     // ASCII text, left-aligned, space filled
    Reserved,  // bytes nobody reads; spaces
};

struct FieldDef {
    std::string name;
    int offset;
    int width;  // of one element
    FieldKind kind;
    int count = 1;   // elements of a repeated field
    int stride = 0;  // from one element to the next; 0: the width (elements follow each other)

    int step() const { return stride ? stride : width; }
    int at(int index) const { return offset + index * step(); }
};

struct RecordLayout {
    const char* type;              // two letters
    int length;                    // with the line end
    std::vector<FieldDef> fields;  // every byte of 0 to length - 2 in exactly one element

    const FieldDef* find(std::string_view name) const;
    const FieldDef& field(std::string_view name) const;  // throws std::invalid_argument
};

// The table of a type, or nullptr for a type without one (yet).
const RecordLayout* findLayout(std::string_view type);
// Every type with a table.
std::vector<const RecordLayout*> allLayouts();

// Full record length (line end included) of every record format, as the data
// service publishes it; 0 for an unknown type.
int publishedRecordLength(std::string_view type);
// UM, BR, HN and HS follow a newer edition than the published lengths: 10-byte
// breeding numbers, 8-byte breeder codes, 72-byte breeder names. Their tables
// end at the furthest field the importers read, then CR LF.
bool hasNewerLayout(std::string_view type);

}  // namespace jvgen
