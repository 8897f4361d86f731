/*
 * openRegularFile checks the path with stat, opens it non-blocking, then checks the descriptor
 * again with fstat, and reports any refusal through a FileReadFault. The text functions turn a
 * fault into a Japanese clause, judging the kind first and the error number only after that.
 */
#include "file_fault.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

NotAFile kindOf(mode_t mode)
{
    if (S_ISREG(mode)) return NotAFile::None;
    if (S_ISDIR(mode)) return NotAFile::Folder;
    if (S_ISFIFO(mode)) return NotAFile::Pipe;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return NotAFile::Device;
    if (S_ISSOCK(mode)) return NotAFile::Socket;
    return NotAFile::Other;
}

int refuse(FileReadFault& fault, int error, NotAFile kind = NotAFile::None)
{
    fault = {error, kind};
    return -1;
}

}  // namespace

int openRegularFile(const std::string& path, FileReadFault& fault)
{
    fault = {};
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) return refuse(fault, errno);
    // An error of 0 together with a kind means something other than a file stands there, rather
    // than a call having failed.
    if (const NotAFile kind = kindOf(before.st_mode); kind != NotAFile::None) return refuse(fault, 0, kind);
    int fd = -1;
    // An open interrupted by a signal is tried again; any other failure is reported with its
    // errno.
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return refuse(fault, errno);
    struct stat after {};
    if (::fstat(fd, &after) != 0) {
        // errno is saved first because close may overwrite it.
        const int error = errno;
        ::close(fd);
        return refuse(fault, error);
    }
    // This second check catches a name that changed between stat and open. O_NONBLOCK kept that
    // open from hanging on a pipe or device.
    if (const NotAFile kind = kindOf(after.st_mode); kind != NotAFile::None) {
        ::close(fd);
        return refuse(fault, 0, kind);
    }
    // A regular file never waits; reads go on as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::string systemErrorText(int error)
{
    // strerrorname_np gives the symbolic name, such as EXDEV. For 0, a negative number or an
    // unknown number the name is left empty, giving for example "システムエラー  (0)".
    const char* name = error > 0 ? strerrorname_np(error) : nullptr;
    return std::string("システムエラー ") + (name ? name : "") + " (" + std::to_string(error) + ")";
}

std::string fileErrorText(int error)
{
    switch (error) {
        case EACCES:
        case EPERM: return "読み取りの権限がありません";
        case ENOENT:
        case ENOTDIR: return "ファイルがありません";
        case EIO: return "ディスクの読み込みでエラーが発生しました";
        case EISDIR: return "ファイルではなくフォルダです";
        case ENOSPC:
        case EDQUOT: return "ディスクがいっぱいです";
        case ENOMEM: return "メモリが足りません";
        default: return systemErrorText(error);
    }
}

std::string fileReadFaultText(const FileReadFault& fault)
{
    // The kind wins: only a fault with kind None is put into words from its error number.
    switch (fault.kind) {
        case NotAFile::None: break;
        case NotAFile::Folder: return "ファイルではなくフォルダです";
        case NotAFile::Pipe: return "ファイルではなく名前付きパイプです";
        case NotAFile::Device: return "ファイルではなくデバイスです";
        case NotAFile::Socket: return "ファイルではなくソケットです";
        case NotAFile::Other: return "普通のファイルではありません";
    }
    return fileErrorText(fault.error);
}
