// Saves what the screen shows of a window as a PNG file in KT_SHOT_DIR, else
// in the test home's "shots" folder. Under GTK 3 only the first capture of a
// process shows the screen as it is (later ones repeat it): one screenshot
// per test, as ctest runs every test in a process of its own.
#pragma once

#include "test_support.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/window.h>

inline bool saveShotFile(const wxBitmap& shot, const std::string& name)
{
    const char* dir = std::getenv("KT_SHOT_DIR");
    const std::string folder = dir && *dir ? dir : testHome() + "/shots";
    std::filesystem::create_directories(folder);
    return shot.SaveFile(wxString::FromUTF8(folder + "/" + name), wxBITMAP_TYPE_PNG);
}

inline bool saveScreenshot(wxWindow* window, const std::string& name)
{
    const wxRect r = window->GetScreenRect();
    wxBitmap shot(r.width, r.height, 24);
    {
        wxScreenDC screen;
        wxMemoryDC dc(shot);
        dc.Blit(0, 0, r.width, r.height, &screen, r.x, r.y);
    }
    return saveShotFile(shot, name);
}

// The window's client area as the server shows it.
inline bool saveClientAreaShot(wxWindow* window, const std::string& name)
{
    const wxSize size = window->GetClientSize();
    wxBitmap shot(size, 24);
    {
        wxMemoryDC dc(shot);
        wxClientDC client(window);
        dc.Blit(wxPoint(), size, &client, wxPoint());
    }
    return saveShotFile(shot, name);
}
