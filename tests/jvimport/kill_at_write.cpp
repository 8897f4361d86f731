// Preloaded into a task process by the kill tests: the process kills itself
// right after its Nth write into one file, as a kill -9 would find it in the
// middle of writing its pages out, or every write from the Nth on fails as
// on a full disk; at the same place every run.
//   KT_KILL_FILE   the file, as /proc/self/fd names it
//   KT_KILL_AT     N for the kill (0 or unset: never)
//   KT_FAIL_FROM   N for the failing writes (0 or unset: never)
//   KT_WRITE_LOG   a file that receives the count after each write
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<long> writes{0};

bool intoFile(int fd)
{
    const char* want = std::getenv("KT_KILL_FILE");
    if (!want || !*want) return false;
    char link[64];
    char path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) return false;
    path[n] = '\0';
    return std::strcmp(path, want) == 0;
}

long setting(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::atol(v) : 0;
}

void afterWrite(int fd, ssize_t written)
{
    if (written <= 0 || !intoFile(fd)) return;
    const long count = ++writes;
    if (const char* log = std::getenv("KT_WRITE_LOG")) {
        if (FILE* f = std::fopen(log, "w")) {
            std::fprintf(f, "%ld\n", count);
            std::fclose(f);
        }
    }
    const long at = setting("KT_KILL_AT");
    if (at > 0 && count >= at) raise(SIGKILL);
}

// The write that is to fail, counted as a write that was made.
bool failing(int fd)
{
    const long from = setting("KT_FAIL_FROM");
    if (from <= 0 || writes + 1 < from || !intoFile(fd)) return false;
    ++writes;
    errno = ENOSPC;
    return true;
}

using WriteAt = ssize_t (*)(int, const void*, size_t, off_t);

ssize_t forward(const char* name, int fd, const void* buf, size_t n, off_t offset)
{
    if (failing(fd)) return -1;
    auto real = reinterpret_cast<WriteAt>(dlsym(RTLD_NEXT, name));
    const ssize_t r = real(fd, buf, n, offset);
    afterWrite(fd, r);
    return r;
}

}  // namespace

extern "C" ssize_t pwrite64(int fd, const void* buf, size_t n, off_t offset)
{
    return forward("pwrite64", fd, buf, n, offset);
}

extern "C" ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset) { return forward("pwrite", fd, buf, n, offset); }
