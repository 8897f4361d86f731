/*
 * Maps a face name that drawings ask for to a family that fontconfig lists as installed, and
 * builds wxFonts from the result. lookupFontFace caches each answer in a map shared by all threads
 * under a mutex. On a miss, resolve tries the name itself and then a fixed list of fallbacks,
 * chosen by whether the name looks Japanese.
 */
#include "font_lookup.h"

#include <map>
#include <mutex>

#include <fontconfig/fontconfig.h>

namespace {

bool isJapaneseFace(const wxString& face)
{
    // Any character at or above U+3000 counts as Japanese, so a full-width name such as "ＭＳ ゴシック"
    // takes the Japanese list.
    for (wxUniChar c : face)
        if (c.GetValue() >= 0x3000) return true;
    return face.StartsWith("MS ") || face.StartsWith("Meiryo") || face.StartsWith("Yu ");
}

wxString resolve(const wxString& wanted)
{
    // An empty name skips the installed check and goes straight to the Latin list.
    if (!wanted.empty() && fontFamilyInstalled(wanted)) return wanted;
    static const char* const japanese[] = {"Noto Sans CJK JP", "IPAGothic", "IPAPGothic", "VL Gothic"};
    static const char* const latin[] = {"Liberation Sans", "DejaVu Sans", "Noto Sans", "Noto Sans CJK JP", "IPAGothic"};
    if (isJapaneseFace(wanted)) {
        for (const char* face : japanese)
            if (fontFamilyInstalled(face)) return face;
    } else {
        for (const char* face : latin)
            if (fontFamilyInstalled(face)) return face;
    }
    // Empty tells lookupFont to leave the face unset, so the toolkit picks its default Swiss face.
    return {};
}

}  // namespace

bool fontFamilyInstalled(const wxString& family)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.utf8_str().data()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    const bool found = fonts && fonts->nfont > 0;
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

wxString lookupFontFace(const wxString& wanted)
{
    static std::mutex mutex;
    static std::map<wxString, wxString> cache;
    std::lock_guard lock(mutex);
    auto it = cache.find(wanted);
    // resolve runs once per distinct name for the life of the process, and empty answers are
    // cached too.
    if (it == cache.end()) it = cache.emplace(wanted, resolve(wanted)).first;
    return it->second;
}

wxFont lookupFont(const wxString& wanted, double pointSize, bool bold)
{
    wxFontInfo info(pointSize);
    info.Family(wxFONTFAMILY_SWISS).AntiAliased();
    if (bold) info.Bold();
    const wxString face = lookupFontFace(wanted);
    if (!face.empty()) info.FaceName(face);
    return wxFont(info);
}
