/*
 * scanJVDataFile runs a JVFileReader to its end, counting records and merging adjacent non-record
 * stretches into the JVFileScan. content() then classifies the finished scan.
 */
#include "file_content.h"

FileContent JVFileScan::content() const
{
    if (size == 0) return FileContent::Empty;
    // This holds only with no records and every byte a stray NUL. For example, size 4096 with 4096
    // stray NUL bytes qualifies, but a byte-order mark adds three non-NUL bytes and gives Other.
    if (records == 0 && strayNulBytes == size) return FileContent::NulBytesOnly;
    return FileContent::Other;
}

namespace {

bool touching(const JVByteStretch& a, const JVByteStretch& b)
{
    // A stretch joins the one before only if it starts at that stretch's last byte plus one. A
    // byte-order mark never joins either side.
    return !a.byteOrderMark && !b.byteOrderMark && a.offset + a.bytes == b.offset;
}

}  // namespace

bool scanJVDataFile(const std::string& path, JVFileScan& scan, FileReadFault& fault)
{
    scan = {};
    JVFileReader reader;
    JVReadFailure failure;
    if (!reader.open(path, failure)) {
        fault = {failure.error, failure.kind};
        return false;
    }
    std::string record;
    JVByteStretch stretch, last;
    bool haveLast = false;
    // Only the first kStretchesKept finished stretches are stored; stretchCount and the byte
    // totals still cover all of them.
    const auto keep = [&] {
        if (haveLast && scan.stretches.size() < JVFileScan::kStretchesKept) scan.stretches.push_back(last);
    };
    for (;;) {
        int error = 0;
        const int got = reader.next(record, error, stretch);
        if (got == JVFileReader::ReadFailed) {
            fault = {error, NotAFile::None};
            return false;
        }
        if (got == JVFileReader::End) break;
        if (got == JVFileReader::Record) {
            ++scan.records;
            continue;
        }
        scan.strayBytes += stretch.bytes;
        scan.strayNulBytes += stretch.nulBytes;
        if (haveLast && touching(last, stretch)) {
            last.bytes += stretch.bytes;
            last.nulBytes += stretch.nulBytes;
            last.lineEndBytes += stretch.lineEndBytes;
            // A merged stretch reaches the end of the file only when its latest piece does.
            last.toTheEnd = stretch.toTheEnd;
            continue;
        }
        keep();
        last = stretch;
        haveLast = true;
        ++scan.stretchCount;
    }
    keep();
    // This is the number of bytes actually read, which is smaller than the size at open if the
    // file shrank.
    scan.size = reader.bytesRead();
    return true;
}
