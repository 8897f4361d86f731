// What a JV data file holds, told without holding it: how many records, and
// where the bytes that are no record lie (jv_file_reader.h). For a file a
// run could not take as read, so that the user learns what it holds.
#pragma once

#include "file_fault.h"
#include "jv_file_reader.h"

#include <string>
#include <vector>

enum class FileContent { Empty, NulBytesOnly, Other };

struct JVFileScan {
    static constexpr size_t kStretchesKept = 3;
    long long size = 0;
    long long records = 0;
    // The stretches of bytes that are no record, those that touch joined
    // (a byte-order mark stays apart): how many, their bytes, their NUL
    // bytes, and the first kStretchesKept of them.
    long long stretchCount = 0;
    long long strayBytes = 0;
    long long strayNulBytes = 0;
    std::vector<JVByteStretch> stretches;

    FileContent content() const;
};

// Reads `path` a piece at a time, so that memory stays small whatever the
// file's size. False, with the fault, when it is no regular file or cannot
// be read.
bool scanJVDataFile(const std::string& path, JVFileScan& scan, FileReadFault& fault);
