/*
 * Resolves the program folder (KVRO_TARLY_HOME when set, else the executable's folder) and builds
 * every working folder path under it. Folder helpers create what is missing on demand and swallow
 * creation errors, so a problem only shows when a file is opened. Writability is tested by writing
 * a real file, not by reading permission bits. Per-process files carry the writer's pid in their
 * names, which lets a later process pick out the leftovers of processes that have ended.
 */
#include "folders.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string getExecutableFolder()
{
    std::error_code ec;
    // The link resolves to the absolute path of the running binary; when it cannot be read, the
    // current directory is used instead, or an empty path if that fails too.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path(ec).string();
    return exe.parent_path().string();
}

std::string getProgramFolder()
{
    if (const char* home = std::getenv("KVRO_TARLY_HOME"); home && *home) {
        std::error_code ec;
        // A relative KVRO_TARLY_HOME is taken against the current directory; if absolute() fails,
        // the text is used as given.
        fs::path p = fs::absolute(home, ec);
        if (ec) p = home;
        // Normalising and dropping trailing slashes keeps the no-trailing-separator rule, for
        // example "/srv/x/../y/" becomes "/srv/y"; a lone "/" is kept.
        std::string s = p.lexically_normal().string();
        while (s.size() > 1 && s.back() == '/') s.pop_back();
        return s;
    }
    return getExecutableFolder();
}

namespace {

bool canWriteIn(const fs::path& dir)
{
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) return false;
    // mkstemp replaces the six X's in place, so the path needs a mutable buffer, and the same
    // buffer then names the file to unlink.
    std::string probe = (dir / ".write-test.XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

}  // namespace

std::string unwritableProgramFolder()
{
    const fs::path home = getProgramFolder();
    // The program folder is checked first; its db folder is only tried once the folder itself is
    // usable.
    if (!canWriteIn(home)) return home.string();
    if (!canWriteIn(home / "db")) return (home / "db").string();
    return {};
}

std::string getDbFolder()
{
    const fs::path dir = fs::path(getProgramFolder()) / "db";
    std::error_code ec;
    if (!fs::exists(dir, ec)) fs::create_directory(dir, ec);  // a failure shows at the open
    return dir.string();
}

std::string findResourceFile(const std::string& name)
{
    std::error_code ec;
    // The program folder comes first so that its copy overrides the shipped one. Without
    // KVRO_TARLY_HOME both entries are the same folder and it is checked twice.
    for (const std::string& dir : {getProgramFolder(), getExecutableFolder()}) {
        const fs::path p = fs::path(dir) / name;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

namespace {

void createIfMissing(const fs::path& dir)
{
    std::error_code ec;
    // create_directory makes one level only, so the parent must already exist; this is why VXDATA
    // is created before its BACKUP folder.
    if (!fs::is_directory(dir, ec)) fs::create_directory(dir, ec);
}

}  // namespace

std::string getVxdataFolder()
{
    const fs::path vxdata = fs::path(getProgramFolder()) / "VXDATA";
    createIfMissing(vxdata);
    createIfMissing(vxdata / "BACKUP");
    return vxdata.string();
}

std::string getOutputFolder(const std::string& name)
{
    fs::path folder = fs::path(getProgramFolder()) / "Output";
    createIfMissing(folder);
    if (!name.empty()) {
        folder /= name;
        createIfMissing(folder);
    }
    return folder.string();
}

bool processGone(long pid)
{
    // Signal 0 checks that a process exists without sending anything. EPERM means it exists under
    // another user, so only ESRCH counts as gone.
    return pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
}

std::string nameOfThisProcess(const std::string& base, std::string_view marker)
{
    return base + std::string(marker) + std::to_string(::getpid());
}

std::vector<fs::path> filesOfGoneProcesses(const fs::path& folder, std::string_view marker,
                                           const std::function<bool(std::string_view base)>& fits)
{
    std::vector<fs::path> out;
    std::error_code ec;
    // A directory error ends the scan and returns whatever was found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The last marker is used, so a base may contain the marker itself; for example
        // "a.tmp.b.tmp.1234" with marker ".tmp." gives base "a.tmp.b" and digits "1234".
        const size_t at = name.rfind(marker);
        if (at == std::string::npos || (fits && !fits(std::string_view(name).substr(0, at)))) continue;
        const std::string digits = name.substr(at + marker.size());
        // Nine digits at most keeps std::stol in range and skips names whose tail is not a plain
        // number.
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        if (processGone(std::stol(digits))) out.push_back(it->path());
    }
    return out;
}
