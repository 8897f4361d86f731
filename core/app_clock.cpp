/*
 * Holds one process-wide clock override behind a mutex. The environment variable is read lazily,
 * at most once, and set() and reset() mark it as read, so a later now() never replaces an explicit
 * choice with the variable's value.
 */
#include "app_clock.h"

#include <cstdlib>
#include <mutex>
#include <optional>

namespace appclock {
namespace {

std::mutex mutex;
std::optional<wxDateTime> fixedMoment;
bool environmentRead = false;

void readEnvironment()
{
    if (environmentRead) return;
    environmentRead = true;
    const char* value = std::getenv("KVRO_TARLY_CLOCK");
    if (!value || !*value) return;
    wxDateTime t;
    wxString::const_iterator end;
    const wxString text = wxString::FromUTF8(value);
    // Each format must use up the whole text; a date alone becomes midnight, and any other text
    // leaves the system clock.
    if (t.ParseFormat(text, "%Y-%m-%d %H:%M:%S", &end) && end == text.end()) fixedMoment = t;
    else if (t.ParseFormat(text, "%Y-%m-%d", &end) && end == text.end()) fixedMoment = t.ResetTime();
}

}  // namespace

wxDateTime now()
{
    std::lock_guard lock(mutex);
    readEnvironment();
    return fixedMoment ? *fixedMoment : wxDateTime::Now();
}

int currentYear() { return now().GetYear(); }

void set(const wxDateTime& fixed)
{
    std::lock_guard lock(mutex);
    environmentRead = true;
    fixedMoment = fixed;
}

void reset()
{
    std::lock_guard lock(mutex);
    environmentRead = true;
    fixedMoment.reset();
}

}  // namespace appclock
