// The program's data service component: its software id, the JV data folder
// it serves, and one component per acquisition run.
#pragma once

#include "jvlink.h"

#include <functional>
#include <memory>
#include <string>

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
