#include "ui_style.h"

#include "font_lookup.h"
#include "resource_images.h"

#include <wx/app.h>
#include <wx/dcscreen.h>
#include <wx/mstream.h>

#include <algorithm>

#include <fontconfig/fontconfig.h>

const wxColour sibaBackColour(0, 128, 0);
const wxColour dirtBackColour(128, 64, 0);
const wxColour jumpBackColour(0, 0, 255);
const wxColour sibaTextColour(255, 255, 255);
const wxColour dirtTextColour(255, 255, 255);
const wxColour jumpTextColour(255, 255, 255);
const wxColour paleBackColour(248, 248, 248);
const wxColour lightGreyColour(192, 192, 192);
const wxColour darkGreyColour(108, 108, 108);
const wxColour lightYellowColour(255, 255, 192);
const wxColour lightPinkColour(255, 192, 192);
const wxColour lightBlueColour(192, 192, 255);
const wxColour lightCyanColour(192, 255, 255);
const wxColour lightGreenColour(192, 255, 192);

namespace {

bool haveGui() { return wxTheApp && wxTheApp->IsGUI(); }

// IPAGothic draws its underscore as a hair line on the very edge of its
// descent. Hinting snaps that line a pixel lower, out of the line box that
// labels and cells clip to, so "A_B" reads "A B": the face is drawn
// unhinted. Rules added to the current configuration hold for every font
// made after them, and the program's faces are made after this.
void loadFontSettings()
{
    static const char rules[] = R"(<?xml version="1.0"?>
<fontconfig>
  <match target="font">
    <test name="family"><string>IPAGothic</string></test>
    <edit name="hintstyle" mode="assign"><const>hintnone</const></edit>
  </match>
</fontconfig>)";
    FcConfig* config = FcConfigGetCurrent();
    if (config) FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rules), FcTrue);
}

wxString findFontFace()
{
    loadFontSettings();
    // The Windows faces first, then the Japanese faces a Linux desktop has.
    for (const char* face : {"Meiryo UI", "MS UI Gothic", "Noto Sans CJK JP", "IPAGothic"})
        if (fontFamilyInstalled(face)) return face;
    return {};
}

}  // namespace

wxString defaultFontFace()
{
    static const wxString face = findFontFace();
    return face;
}

wxFont createDefaultFont(bool large)
{
    wxFontInfo info(large ? 12 : 9);
    info.Family(wxFONTFAMILY_DEFAULT).AntiAliased();
    const wxString face = defaultFontFace();
    if (!face.empty()) info.FaceName(face);
    return wxFont(info);
}

double fontDpiScale(const wxFont& font)
{
    if (!haveGui() || !font.IsOk() || font.GetPointSize() <= 0) return 1.0;
    // A full-width character is one em wide in the Japanese faces: a run of
    // them, against the ems the font's points make at 96 dots per inch.
    constexpr int count = 20;
    const wxString text(wxUniChar(0x99AC), count);  // 馬
    wxCoord width = 0, height = 0;
    wxScreenDC().GetTextExtent(text, &width, &height, nullptr, nullptr, &font);
    const double em96 = font.GetFractionalPointSize() * 96 / 72;
    if (width <= 0) return 1.0;
    // In whole dots per inch, so that 96 reads exactly 1.
    return std::max(1, static_cast<int>(96.0 * width / (count * em96) + 0.5)) / 96.0;
}

double getDpiScale()
{
    if (!haveGui()) return 1.0;
    // The text's scale (Xft.dpi, GDK_DPI_SCALE), which the server's dots per
    // inch do not tell under GTK 3; the same all the run long.
    static const double scale = fontDpiScale(createDefaultFont(false));
    return scale;
}

int dpiScaled(double length) { return static_cast<int>(length * getDpiScale()); }

double getUiScale(bool large) { return getDpiScale() * (large ? kLargeFontScale : 1.0); }

int figureGapWidth(int pointSize)
{
    return std::max(1, static_cast<int>(pointSize * 96.0 / 72.0 / 2 * getDpiScale() + 0.5));
}

wxColour getTrackBackColour(const JVCodeTrackRecord& course)
{
    switch (course.track_category) {
    case 1: return sibaBackColour;
    case 2: return dirtBackColour;
    case 10: return jumpBackColour;
    default: return *wxWHITE;
    }
}

wxColour getTrackTextColour(const JVCodeTrackRecord& course)
{
    switch (course.track_category) {
    case 1: return sibaTextColour;
    case 2: return dirtTextColour;
    case 10: return jumpTextColour;
    default: return *wxBLACK;
    }
}

wxColour getWakuColour(uint32_t waku)
{
    switch (waku) {
    case 1: return wxColour(255, 255, 255);
    case 2: return wxColour(0, 0, 0);
    case 3: return wxColour(255, 0, 0);
    case 4: return wxColour(0, 0, 255);
    case 5: return wxColour(255, 255, 0);
    case 6: return wxColour(0, 128, 0);
    case 7: return wxColour(255, 165, 0);
    case 8: return wxColour(255, 192, 203);
    default: return wxColour(255, 255, 255);
    }
}

wxColour getWakuTextColour(uint32_t waku)
{
    switch (waku) {
    case 1:
    case 5:
    case 7:
    case 8: return wxColour(0, 0, 0);
    default: return wxColour(255, 255, 255);
    }
}

int tenkouResourceId(const std::string& code)
{
    if (code.size() != 1) return 0;
    switch (code[0]) {
    case '1': return 159;
    case '2': return 150;
    case '3': return 151;
    case '4': return 152;
    case '5':
    case '6': return 155;
    default: return 0;
    }
}

wxBitmap getTenkouBitmap(const std::string& code)
{
    const int id = tenkouResourceId(code);
    return id ? loadResourceBitmap(id) : wxBitmap();
}

const ResourceImage* findResourceImage(int id)
{
    size_t count = 0;
    const ResourceImage* table = resourceImages(count);
    const ResourceImage* end = table + count;
    const ResourceImage* it = std::find_if(table, end, [id](const ResourceImage& r) { return r.id == id; });
    return it != end ? it : nullptr;
}

wxImage loadResourceImage(int id)
{
    const ResourceImage* res = findResourceImage(id);
    if (!res) return wxImage();
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxMemoryInputStream in(res->data, res->size);
    wxImage image;
    if (!image.LoadFile(in, wxBITMAP_TYPE_PNG)) return wxImage();
    return image;
}

wxBitmap loadResourceBitmap(int id)
{
    const wxImage image = loadResourceImage(id);
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}
