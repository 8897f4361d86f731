/*
 * Builds output paths under the csv folder and writes each file through a sibling temporary file.
 * Its name joins the process id to a counter shared by the whole process; writeCsvFile fills it
 * through the callback and renames it, and fail is how each error reaches the caller.
 */
#include "csv_file_writer.h"

#include "folders.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path temporaryPathFor(const fs::path& target)
{
    // The counter is atomic so threads of one process never draw the same number. Together with
    // the pid it gives names such as out.csv.tmp4321_0.
    static std::atomic<unsigned> counter{0};
    for (;;) {
        fs::path p = target;
        p += ".tmp" + std::to_string(getpid()) + "_" + std::to_string(counter++);
        std::error_code ec;
        // symlink_status also counts a dangling link as taken; a name in use moves on to the next
        // counter value.
        if (!fs::exists(fs::symlink_status(p, ec))) return p;
    }
}

bool fail(std::string* error, const std::string& text)
{
    if (error) *error = text;
    return false;
}

}  // namespace

fs::path csvOutputPath(const std::string& name)
{
    return fs::u8path(getOutputFolder("csv")) / fs::u8path(name);
}

wxString csvPlaceMessage(const wxString& text, const fs::path& place)
{
    // The user is told where to look: the full path, not only the file's name.
    std::error_code ignored;
    const fs::path full = fs::absolute(place, ignored).lexically_normal();
    return text + "\n" + wxString::FromUTF8(full.string());
}

bool writeCsvFile(const fs::path& target, const std::function<bool(std::ostream&)>& write, std::string* error)
{
    const fs::path temp = temporaryPathFor(target);
    std::error_code ignored;
    std::ofstream file(temp, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!file.is_open()) return fail(error, "cannot create " + temp.string());
    bool written = false;
    try {
        written = write(file);
    } catch (...) {
        file.close();
        fs::remove(temp, ignored);
        throw;
    }
    if (written) file.flush();
    // good() catches a write error the callback did not report. close() can still fail while
    // flushing, so fail() is checked again after it.
    const bool streamOk = written && file.good();
    file.close();
    if (!streamOk || file.fail()) {
        fs::remove(temp, ignored);
        return fail(error, written ? "cannot write " + temp.string() : "the output was not completed");
    }
    std::error_code ec;
    // A rename within one folder replaces the target in one step, so readers see either the old
    // file or the new one.
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ignored);
        return fail(error, "cannot replace " + target.string() + ": " + ec.message());
    }
    return true;
}
