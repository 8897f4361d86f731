// Exceptions, dates and times of the client layer (no engine calls here).
#include "ibpp.h"

#include <algorithm>
#include <cerrno>

namespace IBPP {

// Context "Date::SetDate" and message "Out of range" make the full text "Date::SetDate: Out of
// range"; an empty context leaves the message alone.
Exception::Exception(std::string context, std::string message, int sqlCode, std::vector<long> engineCodes,
                     int osError)
    : context_(std::move(context)), message_(std::move(message)), sqlCode_(sqlCode), codes_(std::move(engineCodes)),
      osError_(osError)
{
    full_ = context_.empty() ? message_ : context_ + ": " + message_;
}

bool Exception::HasEngineCode(long code) const
{
    // Matches a code in any position of the carried list.
    return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

bool Exception::IsConflict() const
{
    // update conflict, deadlock, lock conflict on no-wait transaction
    return HasEngineCode(335544451L) || HasEngineCode(335544336L) || HasEngineCode(335544345L);
}

bool Exception::IsConnectionLost() const
{
    // net_read_err, net_write_err, att_shutdown, lost_db_connection
    return HasEngineCode(335544726L) || HasEngineCode(335544727L) || HasEngineCode(335544856L)
           || HasEngineCode(335544741L);
}

Exception::Access Exception::AccessFault() const
{
    // Engine codes are tried in this order and the first found decides, so a status holding both
    // isc_login and isc_network_error reads as Account.
    if (HasEngineCode(335544472L)) return Access::Account;     // isc_login
    if (HasEngineCode(335544352L)) return Access::Privilege;   // isc_no_priv
    if (HasEngineCode(335544992L)) return Access::LockFiles;   // isc_lock_dir_access
    if (HasEngineCode(335544721L)) return Access::Network;     // isc_network_error
    // The text is a fallback for statuses that lost their error number.
    const bool denied = osError_ == EACCES || osError_ == EPERM || osError_ == EROFS
                        || message_.find("Permission denied") != std::string::npos;
    // Reached only without the four codes above.
    if (denied)
        // A file the engine opens fails as an I/O error (isc_io_error); the
        // lock folder fails as an operating system directive.
        return HasEngineCode(335544344L) ? Access::File : Access::LockFiles;
    return Access::None;
}

Exception Exception::WithLead(const std::string& line) const
{
    // The lead goes above the message on a line of its own, and the constructor rebuilds the full
    // text with the kept context.
    return Exception(context_, line + "\n" + message_, sqlCode_, codes_, osError_);
}

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (any month 1..12, any day).
long long daysFromCivil(long long y, int m, int d)
{
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls last in its year.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153LL * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(long long z, int& year, int& month, int& day)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = yoe + era * 400;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // Undoes the March-based count, so January and February move into the next computed year.
    year = static_cast<int>(y + (month <= 2));
}

// 1899-12-31, day 0 of this layer.
constexpr long long kEpochOffset = -25568;

}  // namespace

int dtoi(int year, int month, int day)
{
    // Normalise the month first so that month 13 is January of the next year.
    long long y = year;
    // Example: month 13 of 2024 gives m0 12, so y becomes 2025 and m0 0 (January); month 0 gives
    // m0 -1, y one less and m0 11 (December).
    long long m0 = static_cast<long long>(month) - 1;
    y += m0 >= 0 ? m0 / 12 : (m0 - 11) / 12;
    m0 = ((m0 % 12) + 12) % 12;
    // A day past the month's end rolls on: day 32 of January lands on February 1, since day - 1 is
    // added to the month's first day.
    const long long n = daysFromCivil(y, static_cast<int>(m0 + 1), 1) + (static_cast<long long>(day) - 1) - kEpochOffset;
    if (n < Date::MinDate || n > Date::MaxDate)
        throw Exception("Date::SetDate", "Out of range");
    return static_cast<int>(n);
}

void itod(int dayNumber, int& year, int& month, int& day)
{
    civilFromDays(static_cast<long long>(dayNumber) + kEpochOffset, year, month, day);
}

void Date::SetDate(int year, int month, int day) { date_ = dtoi(year, month, day); }

void Date::SetDate(int dayNumber)
{
    if (dayNumber < MinDate || dayNumber > MaxDate)
        throw Exception("Date::SetDate", "Out of range");
    date_ = dayNumber;
}

void Date::GetDate(int& year, int& month, int& day) const { itod(date_, year, month, day); }

int Date::Year() const { int y, m, d; GetDate(y, m, d); return y; }
int Date::Month() const { int y, m, d; GetDate(y, m, d); return m; }
int Date::Day() const { int y, m, d; GetDate(y, m, d); return d; }

// The double modulo keeps days before day 0 in 0..6: day -1 gives 6, a Saturday.
int Date::WeekDay() const
{
    // Day 0 (1899-12-31) was a Sunday.
    return ((date_ % 7) + 7) % 7;
}

// Goes through SetDate, so a sum outside MinDate..MaxDate throws and leaves the date unchanged.
void Date::Add(int days) { SetDate(date_ + days); }

bool Date::IsValid(int year, int month, int day)
{
    // Checks years 1 to 9999 on its own, without MinDate and MaxDate.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    static const int len[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= len[month - 1] + (month == 2 && leap ? 1 : 0);
}

void Time::SetTime(int hour, int minute, int second, int tenthousandths)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || tenthousandths < 0
        || tenthousandths >= TicksPerSecond)
        throw Exception("Time::SetTime", "Invalid hour, minute, second values");
    // Example: 1:02:03 with 4 gives (62 * 60 + 3) = 3723 seconds, times TicksPerSecond, plus 4.
    time_ = ((hour * 60 + minute) * 60 + second) * TicksPerSecond + tenthousandths;
}

void Time::SetTime(int ticks)
{
    if (ticks < 0 || ticks >= 24 * 3600 * TicksPerSecond)
        throw Exception("Time::SetTime", "Invalid time value");
    time_ = ticks;
}

void Time::GetTime(int& hour, int& minute, int& second) const
{
    hour = Hours();
    minute = Minutes();
    second = Seconds();
}

void Time::GetTime(int& hour, int& minute, int& second, int& tenthousandths) const
{
    GetTime(hour, minute, second);
    tenthousandths = SubSeconds();
}

}  // namespace IBPP
