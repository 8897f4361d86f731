/*
 * Lets several named test worlds share the one test home by keeping a copy of each world's "db"
 * and "DAT" folders under worlds/<name>. enterWorld does nothing when the world is already the
 * current one. For a kept world it resets the databases, copies the world's folders back into the
 * home, and reloads the code tables and the speed index files. For a new world it runs `build` on
 * the home as it stands, closes the cached attachments, and saves a copy. worldReplaced clears the
 * current name, so the next call puts a world back.
 */
#include "world_home.h"

#include "dbaccess.h"
#include "idx_files.h"
#include "jv_test_support.h"
#include "race_card_world.h"
#include "test_support.h"
#include "user_setting.h"

#include <filesystem>
#include <set>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

std::string current;
std::set<std::string> kept;

// What a world owns in the home.
const char* const kParts[] = {"db", "DAT"};

fs::path keptFolder(const std::string& name) { return fs::path(testHome()) / "worlds" / name; }

// For each part, the target is cleared first so no files of another world remain. A part missing
// from the source stays missing. Failed removals are ignored, but a failed copy throws.
void copyParts(const fs::path& from, const fs::path& to)
{
    for (const char* part : kParts) {
        std::error_code ec;
        fs::remove_all(to / part, ec);
        if (!fs::exists(from / part)) continue;
        fs::create_directories(to / part);
        fs::copy(from / part, to / part, fs::copy_options::recursive, ec);
        if (ec) throw std::runtime_error("the test world could not be copied: " + ec.message());
    }
}

}  // namespace

void enterWorld(const std::string& name, const std::function<void()>& build)
{
    if (current == name) return;
    if (kept.count(name)) {
        resetTestDatabases();  // closes the attachments before their files go
        copyParts(keptFolder(name), testHome());
        // The code tables and index files are reloaded because the ones in memory were read from
        // the world that was in the home before.
        loadCodeTablesFromJVDb();
        loadSpeedIdxFiles();
        current = name;
        return;
    }
    build();
    // The cached attachments are closed before the database files are copied out of the home.
    dbaccess::closeCachedAttachments();
    copyParts(testHome(), keptFolder(name));
    kept.insert(name);
    current = name;
}

void worldReplaced() { current.clear(); }

const RaceCardWorld& cardWorld()
{
    enterWorld("card", [] { raceCardWorld(); });
    return raceCardWorld();
}
