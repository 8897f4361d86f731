#include "user_setting.h"

#include "dbaccess.h"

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

// The database first, the cache after: a failed write throws before the
// cache changes, so the cache keeps what is stored.
void setUserSettingLong(const wxString& key, long value)
{
    sqlSubmit(kWrite, key, std::string(wxString::Format("%ld", value).ToStdString()));
    store(key, value);
}

// The database first, as in setUserSettingLong.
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
