#include "file_content.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <unistd.h>

bool scanFileContent(const std::string& path, FileContent& content, FileReadFault& fault)
{
    constexpr size_t kPiece = 256 * 1024;
    const int fd = openRegularFile(path, fault);
    if (fd < 0) return false;
    std::vector<char> piece(kPiece);
    const std::vector<char> zeros(kPiece, '\0');
    content = FileContent::Empty;
    for (;;) {
        const ssize_t n = ::read(fd, piece.data(), piece.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            fault = {errno, NotAFile::None};
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        if (std::memcmp(piece.data(), zeros.data(), static_cast<size_t>(n)) != 0) {
            content = FileContent::Other;
            break;
        }
        content = FileContent::NulBytesOnly;
    }
    ::close(fd);
    return true;
}
