#include "select_gui.h"

#include "ipc.h"
#include "ipc_items.h"
#include "openers.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <signal.h>
#include <sys/wait.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/log.h>

RecordedOpens::RecordedOpens()
{
    opener::registerRaceSelectFrame([this](MDIParentEx*, const IBPP::Date& day) { days.push_back(day); });
    opener::registerShutsubahyouFrame([this](MDIParentEx*, const std::string& racecode, int page, bool tokubetsu) {
        cards.push_back({racecode, page, tokubetsu});
    });
}

RecordedOpens::~RecordedOpens()
{
    opener::registerRaceSelectFrame(nullptr);
    opener::registerShutsubahyouFrame(nullptr);
}

std::string saveSelectScreenshot(wxWindow* window, const std::string& name)
{
    // Lets the X server show what the windows painted.
    window->Raise();
    window->Refresh();
    window->Update();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
    waitFor([&] { return std::chrono::steady_clock::now() >= end; });
    const wxRect r = window->GetScreenRect();
    wxBitmap shot(r.width, r.height, 24);
    {
        wxScreenDC screen;
        wxMemoryDC dc(shot);
        dc.Blit(0, 0, r.width, r.height, &screen, r.x, r.y);
    }
    // The X server's own picture of the screen where it can be had: the
    // screen device context of GTK can hand back what it read first.
    const std::string root = testHome() + "/screen.png";
    if (std::system(("import -window root " + root + " 2>/dev/null").c_str()) == 0) {
        wxLogNull quiet;  // a partial picture is no error box, only the fallback
        wxImage whole;
        if (whole.LoadFile(wxString::FromUTF8(root), wxBITMAP_TYPE_PNG)
            && wxRect(0, 0, whole.GetWidth(), whole.GetHeight()).Contains(r))
            shot = wxBitmap(whole.GetSubImage(r));
        std::filesystem::remove(root);
    }
    const char* dir = std::getenv("KT_SHOT_DIR");
    const std::string folder = dir && *dir ? dir : testHome() + "/shots";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + name;
    EXPECT_TRUE(shot.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
    return path;
}

namespace {

// With KT_SELECT_POKE set, this binary is the other instance: it sends the
// item and ends before any test runs (environments are set up only when
// a test is chosen).
class PokeEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        const char* item = std::getenv("KT_SELECT_POKE");
        if (!item || !*item) return;
        ClientSideIPC().PokeAll(ipcitem::kTopic, item, nullptr, 0);
        std::exit(0);
    }
};
const auto* const pokeEnvironment = ::testing::AddGlobalTestEnvironment(new PokeEnvironment);

}  // namespace

bool pokeFromAnotherProcess(const std::string& item)
{
    const int pid = startProcess({binPath("select_tests"), "--gtest_filter=KaisaiYears.*"},
                                 {"KVRO_TARLY_HOME=" + testHome(), "KT_KEEP_HOME=1", "KT_SELECT_POKE=" + item});
    int status = 0;
    if (!waitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 60)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
