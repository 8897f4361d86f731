#include "user_setting.h"

#include "util.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <variant>

namespace {

using Value = std::variant<long, wxString>;

// Read from worker threads too, hence the lock.
std::mutex cacheMutex;
std::map<wxString, Value>& cache()
{
    static std::map<wxString, Value> m;
    return m;
}

bool cached(const wxString& key, Value& out)
{
    std::lock_guard lock(cacheMutex);
    auto it = cache().find(key);
    if (it == cache().end()) return false;
    out = it->second;
    return true;
}

// Keeps an entry another thread stored meanwhile, so that the first value wins.
Value remember(const wxString& key, Value v)
{
    std::lock_guard lock(cacheMutex);
    return cache().emplace(key, std::move(v)).first->second;
}

void store(const wxString& key, Value v)
{
    std::lock_guard lock(cacheMutex);
    cache()[key] = std::move(v);
}

long toLong(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

long asLong(const Value& v)
{
    if (const long* l = std::get_if<long>(&v)) return *l;
    return toLong(std::get<wxString>(v).ToStdString(wxConvUTF8));
}

wxString asString(const Value& v)
{
    if (const wxString* s = std::get_if<wxString>(&v)) return *s;
    return wxString::Format("%ld", std::get<long>(v));
}

const char* kRead = "SELECT val FROM user_setting WHERE id=?";
const char* kWrite = "UPDATE OR INSERT INTO user_setting( id , val ) VALUES( ? , ? )";

}  // namespace

long getUserSettingLong(const wxString& key, long defaultValue)
{
    Value v;
    if (cached(key, v)) return asLong(v);
    const auto rows = sqlExecute<DbId::User>(kRead, key);
    if (rows.empty()) return asLong(remember(key, defaultValue));
    return asLong(remember(key, toLong(ibppGet<std::string>(rows.front(), 1))));
}

wxString getUserSettingString(const wxString& key, const wxString& defaultValue)
{
    Value v;
    if (cached(key, v)) return asString(v);
    const auto rows = sqlExecute<DbId::User>(kRead, key);
    if (rows.empty()) return asString(remember(key, defaultValue));
    return asString(remember(key, ibppGetWxString(rows.front(), 1)));
}

void setUserSettingLong(const wxString& key, long value)
{
    sqlSubmit(kWrite, key, std::string(wxString::Format("%ld", value).ToStdString()));
    store(key, value);
}

void setUserSettingString(const wxString& key, const wxString& value)
{
    sqlSubmit(kWrite, key, value);
    store(key, value);
}

void clearUserSettingCache()
{
    std::lock_guard lock(cacheMutex);
    cache().clear();
}

wxColour colourFromSetting(long value)
{
    return wxColour(static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>((value >> 8) & 0xFF),
                    static_cast<unsigned char>((value >> 16) & 0xFF));
}

namespace {

struct Band {
    int lower;
    const char* suffix;
    long def;
};

constexpr long kRed = 255, kBlue = 16711680, kGreen = 25600, kMagenta = 16711935, kBlack = 0;

const Band kSpeedBands[] = {
    {100, "100", kRed}, {95, "95", kBlue}, {90, "90", kBlue}, {85, "85", kGreen}, {80, "80", kGreen},
    {75, "75", kMagenta}, {70, "70", kMagenta}, {65, "65", kBlack}, {60, "60", kBlack}, {55, "55", kBlack},
    {50, "50", kBlack}, {45, "45", kBlack}, {40, "40", kBlack}, {35, "35", kBlack}, {30, "30", kBlack},
};

const Band kSenkoAgariBands[] = {
    {20, "20", kRed}, {15, "15", kBlue}, {10, "10", kBlue}, {5, "5", kGreen}, {0, "0", kGreen},
    {-5, "M5", kMagenta}, {-10, "M10", kMagenta}, {-15, "M15", kBlack}, {-20, "M20", kBlack},
};

template <size_t N>
wxColour bandColour(const char* prefix, const Band (&bands)[N], int value)
{
    for (const Band& b : bands)
        if (value >= b.lower) return colourFromSetting(getUserSettingLong(wxString(prefix) + b.suffix, b.def));
    return colourFromSetting(getUserSettingLong(wxString(prefix) + "Low", kBlack));
}

}  // namespace

wxColour getSpeedIdxColour(int value) { return bandColour("SpeedIdxColour", kSpeedBands, value); }
wxColour getSenkoIdxColour(int value) { return bandColour("SenkoIdxColour", kSenkoAgariBands, value); }
wxColour getAgariIdxColour(int value) { return bandColour("AgariIdxColour", kSenkoAgariBands, value); }
