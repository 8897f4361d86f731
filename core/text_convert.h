// Text conversions between UTF-8, wide text and wxString.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

#include <wx/string.h>

// UTF-8 <-> wide text. Invalid input becomes U+FFFD; both stop at a NUL.
std::wstring utf8ToWstring(const std::string& text);
std::string wstringToUtf8(const std::wstring& text);
// `n` wide characters as UTF-8 into `out`; false when one did not convert
// (it is written as U+FFFD).
bool wideToUtf8(const wchar_t* s, size_t n, std::string& out);

// A UTF-8 literal or text as a wxString: the one way the program writes its
// own Japanese texts.
inline wxString u8(const char* s) { return wxString::FromUTF8(s); }
inline wxString u8(const std::string& s) { return wxString::FromUTF8(s.data(), s.size()); }
