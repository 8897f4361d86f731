// User settings: table user_setting of the user database behind a
// process-wide cache.
#pragma once

#include <wx/string.h>

// The default of a key without a row is cached at its first read; later reads
// return that, whatever default they give. Database errors reach the caller as
// IBPP::Exception.
long getUserSettingLong(const wxString& key, long defaultValue);
wxString getUserSettingString(const wxString& key, const wxString& defaultValue);
// The cache changes only after the row is written.
void setUserSettingLong(const wxString& key, long value);
void setUserSettingString(const wxString& key, const wxString& value);

// Empties the cache (tests, and a process that replaced the user database).
void clearUserSettingCache();
