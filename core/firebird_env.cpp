#include "firebird_env.h"

#include "dbaccess.h"
#include "folders.h"
#include "stop_signal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The one place of the shipped password (embedded access does not check it).
constexpr const char* kShippedDbPassword = "wqnz";

constexpr const char* kSystemIntlLib = "/usr/lib/x86_64-linux-gnu/firebird/3.0/intl/libfbintl.so";

bool isRoot(const fs::path& dir)
{
    std::error_code ec;
    return fs::exists(dir / "firebird.conf", ec);
}

// Used when the build's root beside the executable is missing (an installed
// copy, say): write the same root into the program folder.
fs::path writeRoot(const fs::path& dir)
{
    std::error_code ec;
    fs::create_directories(dir / "intl", ec);
    const fs::path conf = dir / "firebird.conf";
    const fs::path tmp = dir / "firebird.conf.tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << "ServerMode = Classic\n";
    }
    fs::rename(tmp, conf, ec);
    const fs::path intl = dir / "intl" / "libfbintl.so";
    if (!fs::exists(intl, ec) && fs::exists(kSystemIntlLib, ec)) {
        // A symbolic link is not enough for the engine; a hard link or copy is.
        fs::create_hard_link(kSystemIntlLib, intl, ec);
        if (ec) fs::copy_file(kSystemIntlLib, intl, ec);
    }
    return dir;
}

}  // namespace

void setupFirebirdEnvironment()
{
    static std::once_flag once;
    std::call_once(once, [] {
        fs::path root = fs::path(getExecutableFolder()) / "firebird";
        if (!isRoot(root)) root = writeRoot(fs::path(getProgramFolder()) / "firebird");
        setenv("FIREBIRD", root.c_str(), 1);

        // Every process of one program folder must share one lock folder, or
        // two of them would open a file without seeing each other.
        const fs::path lock = dbLockFolder();
        std::error_code ec;
        fs::create_directories(lock, ec);
        fs::permissions(lock, fs::perms::owner_all, fs::perm_options::replace, ec);
        setenv("FIREBIRD_LOCK", lock.c_str(), 1);

        // Until the program takes the stop signals back from the engine, a
        // stop must not shut the engine down under a database being created.
        IBPP::KeepEngineOnSignal(stopsignal::installed);
    });
}

std::string dbLockFolder() { return (fs::path(getProgramFolder()) / "fblock").string(); }

bool reserveDbLockFiles()
{
    bool room = true;
    std::error_code ec;
    for (fs::directory_iterator it(dbLockFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        const int fd = ::open(it->path().c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;  // not ours to reserve
        struct stat st {};
        // fallocate, not posix_fallocate: its fallback writes zeros into
        // pages that other processes use.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0
            && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, st.st_size) != 0 && (errno == ENOSPC || errno == EDQUOT))
            room = false;
        ::close(fd);
    }
    return room;
}

const char* dbUserName() { return "SYSDBA"; }

std::string dbPassword()
{
    const char* p = std::getenv("ISC_PASSWORD");
    return p && *p ? std::string(p) : std::string(kShippedDbPassword);
}

std::string dbServerName()
{
    const char* s = std::getenv("KVRO_TARLY_DB_SERVER");
    return s ? std::string(s) : std::string();
}
