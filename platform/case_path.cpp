/*
 * Resolves each part in turn beneath folder, using the exact spelling when that entry exists and
 * otherwise scanning the level for a case-insensitive match. A missing folder, or any level
 * without a match, yields an empty path.
 */
#include "case_path.h"

#include "ascii_case.h"

namespace fs = std::filesystem;

fs::path findPathIgnoringCase(const fs::path& folder, const std::vector<std::string>& parts)
{
    std::error_code ec;
    fs::path at = folder;
    if (!fs::exists(at, ec)) return {};
    for (const std::string& part : parts) {
        if (fs::exists(at / part, ec)) {
            at /= part;
            continue;
        }
        fs::path found;
        // An error opening or reading the folder ends this scan with found still empty, so the
        // whole lookup returns an empty path.
        for (fs::directory_iterator it(at, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            // Sorted, so that of two spellings the same one is found every time.
            if (equalsIgnoringAsciiCase(name, part) && (found.empty() || name < found.filename().string()))
                found = it->path();
        }
        if (found.empty()) return {};
        at = found;
    }
    return at;
}
