// CSV files written whole or not at all: the rows go to a temporary file in
// the target's folder, which replaces the target only when every write, the
// flush and the close succeeded. A failed output leaves the previous file of
// that name as it was and no partial file.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include <wx/string.h>

// The file `name` in the csv folder of the output folder (created when missing).
std::filesystem::path csvOutputPath(const std::string& name);

// The message that tells where an output went: `text`, then the file's or
// folder's full path on a line of its own.
wxString csvPlaceMessage(const wxString& text, const std::filesystem::path& place);

// Opens the temporary file, hands its stream (binary: rows carry their own
// CR LF) to `write`, and puts it in place of `target`. False, with the reason
// in `error` when given, when the file cannot be opened, `write` answers false,
// the stream failed, or the flush, close or rename fails. An exception from
// `write` removes the temporary file and goes on to the caller.
bool writeCsvFile(const std::filesystem::path& target, const std::function<bool(std::ostream&)>& write,
                  std::string* error = nullptr);
