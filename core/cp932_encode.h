// Text for the files that spreadsheets on Windows read: code page 932.
#pragma once

#include <string>

#include <wx/string.h>

// The text in code page 932; every character the code page lacks becomes
// "?" and the characters around it stay.
std::string toCp932(const std::string& utf8);
std::string toCp932(const wxString& text);
