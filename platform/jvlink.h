// The data service's record source. On Linux it is served from a folder of
// files (FileJVLink in jvlink_file.h); tests script faults through a fault plan.
#pragma once

#include "file_fault.h"

#include <cstddef>
#include <string>
#include <vector>

// No record of the data is longer, line end included: the longest, H6, is
// 102,890 bytes; the rest is room for longer editions.
constexpr size_t kJVRecordLimit = 256u << 10;

// A file gets could not open or read, or a folder a listing could not read:
// where it is, the system's error number (errno) and what stands there
// instead of a file.
struct JVReadFailure {
    std::string path;
    int error = 0;
    NotAFile kind = NotAFile::None;
    // `path` is a folder of the data (gone, or not to be listed), not a file.
    bool folder = false;
    // `path` is a link to nothing: where it points.
    std::string linkTarget;
};

// A stored file as the component lists it: its data spec, its time stamp
// (14 digits), the name gets returns, where it lies (for messages) and its
// size in bytes (-1 where nothing readable stands under its name). A
// real-time file has neither spec nor stamp.
struct JVFileEntry {
    std::string spec;
    std::string stamp;
    std::string name;
    std::string path;
    long long size = -1;
    // A file an earlier run stopped on, named where the program looks for
    // it now: where it lay then, when that was another place.
    std::string formerPath;
    // What tells one content under the name from another without reading
    // it (the inode and change time); 0 when not known.
    long long version = 0;
    bool sameFile(const JVFileEntry& o) const { return spec == o.spec && stamp == o.stamp && name == o.name; }
};

// A data spec and the from-time after which its files are opened.
struct JVSpecFrom {
    std::string spec;
    std::string fromTime;
};

class JVLink {
public:
    virtual ~JVLink() = default;

    virtual int Init(const std::string& softwareId) = 0;
    virtual int Close() = 0;
    // The component's own settings window (on Linux: choosing the JV data folder).
    virtual int SetUIProperties() = 0;
    // specIds: 4-character ids joined; fromTime: 14 digits (may be "YYYY0000000000");
    // option 4 set-up, 1 update. Returns 0 or more on success, -1 no data,
    // -2 cancelled, other negative values for errors.
    virtual int Open(const std::string& specIds, const std::string& fromTime, int option, int& readCount,
                     int& downloadCount, std::string& lastFileTimestamp) = 0;
    // One open of several specs, each from its own from-time. A component
    // that cannot select per spec opens them all from the earliest, and the
    // caller passes over what a spec has read.
    virtual int OpenSpecs(const std::vector<JVSpecFrom>& specs, int option, int& readCount, int& downloadCount,
                          std::string& lastFileTimestamp)
    {
        std::string ids, from;
        for (const JVSpecFrom& s : specs) {
            ids += s.spec;
            if (from.empty() || s.fromTime < from) from = s.fromTime;
        }
        return Open(ids, from, option, readCount, downloadCount, lastFileTimestamp);
    }
    // Files downloaded so far.
    virtual int Status() = 0;
    virtual int RTOpen(const std::string& spec, const std::string& key) = 0;
    virtual int FileDelete(const std::string& fileName) = 0;
    // Size of the run in units of 1024 bytes, and of the current file in bytes.
    virtual long long TotalReadFileSize() = 0;
    virtual long long CurrentReadFileSize() = 0;
    virtual int Skip() = 0;
    // Above 0: the record's length (at most kJVRecordLimit), the record
    // (code page 932, line end included) in `record`, its file in
    // `fileName`. 0 all read; -1 end of a file (fileName names it); -3 still
    // downloading; -402/-403 damaged file; other negative values for errors.
    virtual int Gets(std::string& record, std::string& fileName) = 0;
    // After gets or a listing answered that a file or folder could not be
    // read: which and why; empty where the component cannot tell.
    virtual JVReadFailure ReadFailure() const { return {}; }
    // Every stored file of the data specs whatever its time stamp, in the
    // order open gives them. 0; -201 the data folder gone; -404 a folder
    // that cannot be listed, or no stored data at all (ReadFailure names
    // it). A component that cannot list answers -1 and lists nothing.
    virtual int StoredFiles(const std::string& /*specIds*/, std::vector<JVFileEntry>& files)
    {
        files.clear();
        return -1;
    }
    // The stored file of the last gets answer (also one that could not be
    // read); empty where the component cannot tell.
    virtual JVFileEntry CurrentFile() const { return {}; }
    // Where the stored file would stand in the data folder served now;
    // empty where the component cannot tell.
    virtual std::string StoredFilePath(const JVFileEntry& /*file*/) const { return {}; }
    virtual int MVPlay(const std::string& key) = 0;
    virtual int MVCheck(const std::string& key) = 0;
    virtual int MVPlayWithType(const std::string& type, const std::string& key) = 0;
    virtual int MVCheckWithType(const std::string& type, const std::string& key) = 0;
};
