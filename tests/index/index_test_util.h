// Shared pieces of the index tests: the fixture DAT folder and rows made in
// memory.
#pragma once

#include "ibpp.h"
#include "idx_files.h"
#include "speed_idx.h"
#include "test_support.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace idxtest {

inline std::string fixturePath(const std::string& name)
{
    // Joins the name under the folder named by the KT_INDEX_FIXTURES macro.
    return (std::filesystem::path(KT_INDEX_FIXTURES) / name).string();
}

// An empty DAT folder (with BACKUP) and empty tables.
inline void clearDat()
{
    std::error_code ec;
    // Failures are reported into ec and ignored rather than thrown.
    std::filesystem::remove_all(getDatFolder(), ec);
    // Its result is dropped: the call is made for its effect of making the folder again.
    getDatFolder();
    resetIdxTables();
    // Messages from an earlier test are cleared so that notice checks start empty.
    testMessages().clear();
}

// The fixture's seven files in the DAT folder (tables not loaded).
inline void installFixtureDat()
{
    clearDat();
    // copy_file with default options fails when the target exists, which is why clearDat empties
    // the folder first.
    for (const auto& e : std::filesystem::directory_iterator(fixturePath("DAT")))
        std::filesystem::copy_file(e.path(), std::filesystem::path(getDatFolder()) / e.path().filename());
}

// Names in a folder (files and folders).
inline std::set<std::string> listing(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

inline void writeText(const std::string& path, const std::string& text)
{
    // Binary mode writes "\r\n" and other bytes as given, with no newline translation.
    std::ofstream(path, std::ios::binary) << text;
}

// A row held in memory: NULL, integer or text per column.
class FakeRow : public IBPP::IRow {
public:
    using Value = std::variant<std::monostate, int32_t, std::string>;
    explicit FakeRow(std::vector<Value> values) : values_(std::move(values)) {}
    static IBPP::Row make(std::vector<Value> values) { return IBPP::Row(std::make_shared<FakeRow>(std::move(values))); }

    int Columns() const override { return static_cast<int>(values_.size()); }
    std::string ColumnName(int) const override { return {}; }
    IBPP::SDT ColumnType(int col) const override
    {
        // A NULL column reports the integer type.
        return std::holds_alternative<std::string>(at(col)) ? IBPP::sdString : IBPP::sdInteger;
    }
    bool IsNull(int col) const override { return std::holds_alternative<std::monostate>(at(col)); }
    // Every numeric overload reads only an int32_t cell and casts it, so a double or float column
    // can hold only whole numbers here.
    bool Get(int col, int32_t& v) const override { return getInt(col, v); }
    bool Get(int col, int64_t& v) const override { return getInt(col, v); }
    bool Get(int col, int16_t& v) const override { return getInt(col, v); }
    bool Get(int col, double& v) const override { return getInt(col, v); }
    bool Get(int col, float& v) const override { return getInt(col, v); }
    bool Get(int col, std::string& v) const override
    {
        // Get returns true for NULL and leaves v unchanged, returns false once a value is written,
        // and throws for a non-string cell.
        if (IsNull(col)) return true;
        const auto* s = std::get_if<std::string>(&at(col));
        if (!s) throw IBPP::Exception("FakeRow", "Incompatible types.");
        v = *s;
        return false;
    }
    // Types these rows never hold always throw.
    bool Get(int, bool&) const override { throw IBPP::Exception("FakeRow", "Incompatible types."); }
    bool Get(int, IBPP::Date&) const override { throw IBPP::Exception("FakeRow", "Incompatible types."); }
    bool Get(int, IBPP::Time&) const override { throw IBPP::Exception("FakeRow", "Incompatible types."); }
    bool Get(int, IBPP::Timestamp&) const override { throw IBPP::Exception("FakeRow", "Incompatible types."); }
    bool Get(int, std::vector<int32_t>&) const override { throw IBPP::Exception("FakeRow", "Incompatible types."); }
    // Clone copies the values into a new row.
    IBPP::Row Clone() const override { return make(values_); }

private:
    const Value& at(int col) const
    {
        // Columns are 1-based: column c maps to values_[c - 1], and anything outside 1..Columns()
        // throws.
        if (col < 1 || col > Columns()) throw IBPP::Exception("FakeRow", "Column index out of range");
        return values_[static_cast<size_t>(col - 1)];
    }
    template <class T>
    bool getInt(int col, T& v) const
    {
        if (IsNull(col)) return true;
        const auto* i = std::get_if<int32_t>(&at(col));
        if (!i) throw IBPP::Exception("FakeRow", "Incompatible types.");
        v = static_cast<T>(*i);
        return false;
    }
    std::vector<Value> values_;
};

// A past run with what the speed index reads.
inline PastRun run(const std::string& racecode, int32_t trackCategory, int32_t kyori, std::optional<int32_t> souha,
                   std::optional<int32_t> last3f, int32_t futan, int32_t uchiSoto = 0)
{
    PastRun r;
    r.racecode = racecode;
    r.trackCategory = trackCategory;
    r.uchiSoto = uchiSoto;
    r.kyori = kyori;
    r.souhaTime = souha;
    r.last3f = last3f;
    r.futan = futan;
    // ijou is fixed at "0"; tests that need another value set it afterwards, as pastRun does.
    r.ijou = "0";
    return r;
}

}  // namespace idxtest
