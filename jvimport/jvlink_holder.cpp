/*
 * Builds the data service component: a test factory's when one is installed, else the file-based
 * one over jvDataFolder with chooseJVDataFolder as its settings call. It also resolves that folder
 * from the user setting, the environment or the program folder.
 */
#include "jvlink_holder.h"

#include "dbaccess.h"
#include "folders.h"
#include "jvlink_file.h"
#include "version.h"
#include "user_setting.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <mutex>

namespace {

JVLinkFactory linkFactory = nullptr;

std::mutex chooserMutex;
JVDataFolderChooser& chooser()
{
    static JVDataFolderChooser c;
    return c;
}

}  // namespace

const char* const kJVDataFolderSetting = "JVDataFolder";

const std::string& jvSoftwareId()
{
    // Two codes of our own, then the product and its version.
    static const std::string id = std::string("KT100001/KT200001/KVRO_TARLY/Ver") + KT_VERSION_TEXT;
    return id;
}

std::unique_ptr<JVLink> createJVLink()
{
    if (linkFactory) return linkFactory();
    return std::make_unique<FileJVLink>(JVDataFolderAccess{jvDataFolder, chooseJVDataFolder});
}

void setJVLinkFactory(JVLinkFactory factory) { linkFactory = factory; }

void JVLinkHolder::Init()
{
    // A holder that already has a component keeps it and does not initialise it again.
    if (link_) return;
    link_ = createJVLink();
    // A factory may return none, and then the holder stays empty.
    if (link_) link_->Init(jvSoftwareId());
}

void JVLinkHolder::Release()
{
    if (!link_) return;
    link_->Close();
    link_.reset();
}

std::string jvDataFolder()
{
    // A fresh program folder has no user database, hence no setting to read.
    std::error_code ec;
    const std::filesystem::path userDb = std::filesystem::path(getProgramFolder()) / "db" / dbFileName(DbId::User);
    // Without the user database the setting lookup is skipped, and a failed existence check counts
    // as absent.
    if (std::filesystem::exists(userDb, ec)) {
        try {
            const wxString chosen = getUserSettingString(kJVDataFolderSetting, wxString());
            if (!chosen.empty()) return chosen.ToStdString(wxConvUTF8);
        } catch (const std::exception&) {
            // An unreadable database: the other sources decide.
        }
    }
    // An empty variable counts as unset.
    if (const char* env = std::getenv("KVRO_TARLY_JVDATA"); env && *env) return env;
    return (std::filesystem::path(getProgramFolder()) / "JVDATA").string();
}

void setJVDataFolderChooser(JVDataFolderChooser c)
{
    std::lock_guard lock(chooserMutex);
    chooser() = std::move(c);
}

int chooseJVDataFolder()
{
    JVDataFolderChooser c;
    {
        std::lock_guard lock(chooserMutex);
        // Copied so that the chooser runs without the lock held.
        c = chooser();
    }
    if (!c) return 0;
    const std::string folder = c(jvDataFolder());
    // An empty answer is a cancel: the setting stays and the call returns 0.
    if (folder.empty()) return 0;
    try {
        setUserSettingString(kJVDataFolderSetting, wxString::FromUTF8(folder));
    } catch (const std::exception&) {
        return jvresult::SettingsFailed;
    }
    return 0;
}
