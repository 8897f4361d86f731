// What the code under test hands to the disk, in order, while a log is
// open: the files and folders it syncs, the names it makes, links and
// renames. The C library's calls are seen through wrappers that this test
// binary puts before them.
#pragma once

#include <string>
#include <vector>

namespace synclog {

struct Event {
    enum Kind { Sync, MakeFolder, Link, Rename } kind;
    std::string path;  // the path synced or made; the new name of a link or rename
    bool operator==(const Event& other) const { return kind == other.kind && path == other.path; }
};

// Logs while it lives; one at a time.
class Recording {
public:
    Recording();
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;
    std::vector<Event> events() const;
};

}  // namespace synclog
