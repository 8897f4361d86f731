// What a file holds, told without reading it whole: for a data file that
// brought no record, whether it is empty or holds NUL bytes alone (what a
// copy cut off by a crash leaves) or something else.
#pragma once

#include "file_fault.h"

#include <string>

enum class FileContent { Empty, NulBytesOnly, Other };

// Reads `path` in small pieces and stops at its first byte that is not NUL,
// so that memory stays small whatever the file's size. False, with the
// fault, when it is no regular file or cannot be read.
bool scanFileContent(const std::string& path, FileContent& content, FileReadFault& fault);
