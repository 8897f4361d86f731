// One fixed-width record built field by field from its layout.
#pragma once

#include "layout.h"

#include <string>
#include <string_view>

namespace jvgen {

// UTF-8 to code page 932; throws std::invalid_argument on text that has no
// code page 932 form.
std::string toCp932(std::string_view utf8);
// Code page 932 to UTF-8; throws std::invalid_argument on bytes that do not convert.
std::string fromCp932(std::string_view cp932);

class Record {
public:
    // Every field at its default, the type at 0 and CR LF at the end.
    explicit Record(const RecordLayout& layout);
    explicit Record(std::string_view type);  // throws std::invalid_argument for a type without a table

    // Element `index` of a field. Text is UTF-8; a value that does not fit
    // the field or its kind throws std::invalid_argument.
    Record& set(std::string_view field, std::string_view value, int index = 0);
    Record& set(std::string_view field, long long value, int index = 0);
    Record& set(std::string_view field, int value, int index = 0)
    {
        return set(field, static_cast<long long>(value), index);
    }
    // Raw bytes at an offset (damaged input).
    Record& setBytes(int offset, std::string_view bytes);
    // Element `index` of a field filled with one character: ' ' for "no
    // value", '-' and '*' for the odds and vote marks.
    Record& fill(std::string_view field, char c, int index = 0);

    // Fast forms for the large records: a field found once, a number
    // written without checks of the kind (it must fit, else
    // std::invalid_argument).
    Record& put(const FieldDef& f, int index, long long value);
    Record& fill(const FieldDef& f, int index, char c);

    // The bytes of a field element as stored.
    std::string get(std::string_view field, int index = 0) const;
    const std::string& bytes() const { return bytes_; }
    const RecordLayout& layout() const { return *layout_; }

private:
    int place(const FieldDef& f, int index) const;
    const RecordLayout* layout_;
    std::string bytes_;
};

}  // namespace jvgen
