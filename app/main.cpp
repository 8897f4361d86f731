// Program entry.
#include "firebird_env.h"
#include "kvro_tarly.h"
#include "startup.h"
#include "dbaccess.h"
#include "stop_signal.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdlib>
#include <cstring>

wxIMPLEMENT_APP_NO_MAIN(MyApp);

namespace {

bool haveDisplay()
{
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// "--extractdb" and "--testdb" need no window: without a display they run
// on the console library alone.
bool isConsoleCapable(int argc, char** argv)
{
    return argc > 1 && (std::strcmp(argv[1], "--extractdb") == 0 || std::strcmp(argv[1], "--testdb") == 0);
}

}  // namespace

int main(int argc, char** argv)
{
    beginStartup(argc, argv);  // before anything can wait for a person
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    setupFirebirdEnvironment();  // before the first Firebird call

    if (isConsoleCapable(argc, argv) && !haveDisplay()) {
        wxAppConsole::SetInstance(new wxAppConsole());
        wxInitializer init(argc, argv);
        if (!init.IsOk()) return -1;
        std::vector<wxString> args;
        for (int i = 0; i < argc; ++i) args.push_back(wxString::FromUTF8(argv[i]));
        if (!openDatabases()) {
            reportTaskResult(TaskResult::Failed);
            return -1;
        }
        stopsignal::install();  // back from the engine, which took them at its first attachment
        const int code = runTaskMode(parseCommandLine(args));
        dbaccess::shutdownEngine();
        return code;
    }
    chooseJapaneseLocale();  // before the toolkit reads the environment
    const int code = wxEntry(argc, argv);
    dbaccess::shutdownEngine();
    return code;
}
