// The data service's record source. On Linux it is served from the JV data
// folder (see jvDataFolder); tests script faults through a fault plan
// (JVFaultPlan in jvlink_file.h).
#pragma once

#include <functional>
#include <memory>
#include <string>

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
    // Files downloaded so far.
    virtual int Status() = 0;
    virtual int RTOpen(const std::string& spec, const std::string& key) = 0;
    virtual int FileDelete(const std::string& fileName) = 0;
    // Size of the run in units of 1024 bytes, and of the current file in bytes.
    virtual long long TotalReadFileSize() = 0;
    virtual long long CurrentReadFileSize() = 0;
    virtual int Skip() = 0;
    // Above 0: the record's length, the record (code page 932, line end
    // included) in `record`, its file in `fileName`. 0 all read; -1 end of a
    // file (fileName names it); -3 still downloading; -402/-403 damaged file;
    // other negative values for errors.
    virtual int Gets(std::string& record, std::string& fileName) = 0;
    virtual int MVPlay(const std::string& key) = 0;
    virtual int MVCheck(const std::string& key) = 0;
    virtual int MVPlayWithType(const std::string& type, const std::string& key) = 0;
    virtual int MVCheckWithType(const std::string& type, const std::string& key) = 0;
};

// The program's software id, built once: "KT100001/KT200001/KVRO_TARLY/Ver1.3.1".
const std::string& jvSoftwareId();

// Creates the implementation in use (the file-based one over the JV data
// folder, or what a test installed with setJVLinkFactory).
std::unique_ptr<JVLink> createJVLink();
using JVLinkFactory = std::unique_ptr<JVLink> (*)();
void setJVLinkFactory(JVLinkFactory factory);  // nullptr restores the default

// The JV data folder the file-based component serves: the folder chosen with
// the settings call (user setting kJVDataFolderSetting), else the environment
// variable KVRO_TARLY_JVDATA, else JVDATA in the program folder.
extern const char* const kJVDataFolderSetting;
std::string jvDataFolder();

// The folder chooser of the settings call; gets the current folder, returns
// the chosen one or an empty text when the user cancels. The shell installs
// it; without one the settings call changes nothing.
using JVDataFolderChooser = std::function<std::string(const std::string& current)>;
void setJVDataFolderChooser(JVDataFolderChooser chooser);
// The settings call: runs the chooser and stores a chosen folder. 0, or -100
// when the setting could not be written.
int chooseJVDataFolder();

// One component per acquisition run, settings call or video call.
class JVLinkHolder {
public:
    ~JVLinkHolder() { Release(); }
    // Creates and initialises the component unless it is already there.
    void Init();
    // Closes and releases the component.
    void Release();
    JVLink* operator->() const { return link_.get(); }
    JVLink* get() const { return link_.get(); }
    explicit operator bool() const { return link_ != nullptr; }

private:
    std::unique_ptr<JVLink> link_;
};
