// Conversions of fixed-width JV-Data fields (code page 932) into statement
// values. None of them reads outside [src, src + width).
#pragma once

#include "ibpp.h"

#include <cstddef>
#include <string>
#include <string_view>

// The 12-character race code (year, month-day, course, race number) from a
// record's race key at `src` (16 bytes: the meeting number and day are
// skipped), with a terminating zero. `out` holds 13 bytes.
char* makeRaceCode(char* out, const char* src);

// Year (4 digits), month and day (2 each). True when they name a day of
// the calendar. False leaves `out` at day zero (31 December 1899): for a
// zero part (no date) and for digits that name no day (a 13th month, 30
// February), which day arithmetic would carry over into another date.
bool jvDateField(IBPP::Date& out, const char* year, const char* month, const char* day);

// True when the 8 bytes yyyymmdd at `src` are digits naming a calendar day
// from year 1 to 9999.
bool jvCalendarDate(const char* src);

// True when the year, month or day of the yyyymmdd field is zero (or holds
// no digits): the records' way of saying no date.
bool jvNoDateField(const char* src);

// As jvDateField, plus hour and minute (2 digits each), seconds 0. `out` is
// day zero at midnight unless year, month and day name a calendar day; an hour above
// 23 or a minute above 59 throws IBPP::Exception.
bool jvTimestampField(IBPP::Timestamp& out, const char* year, const char* month, const char* day, const char* hour,
                      const char* minute);

// Converts a code page 932 field to UTF-8 and trims leading and trailing
// U+0020 and U+3000. A byte sequence that does not convert becomes U+FFFD,
// a zero byte a space. Returns out (its storage is reused).
std::string& sjisFieldToUtf8(std::string& out, const char* src, size_t length);
std::string sjisFieldToUtf8(const char* src, size_t length);

// Where the first byte of the field lies that belongs to no character of
// code page 932 (a lead byte cut off at the end included); `length` when
// every byte does.
size_t jvCp932Unconverted(const char* src, size_t length);
// A field bound as text: its bytes when they are ASCII (codes, flags, digit
// strings), else converted from code page 932 with U+FFFD for what does not
// convert, untrimmed: the database takes UTF-8 only.
std::string& jvTextField(std::string& out, const char* src, size_t length);

// Copies `length` bytes and a terminating zero into buf. A buffer of fewer
// than length + 1 bytes is a programming error: it is reported and the copy
// is cut to fit.
char* get_text(char* buf, size_t buf_len, const char* src, size_t length);

// The field without leading and trailing ASCII spaces and ideographic
// spaces (0x81 0x40), still in code page 932.
std::string_view jvTrimmedField(const char* src, size_t width);

// Decimal number: leading white space skipped, a sign accepted, parsing stops
// at the first non-digit, no digits give 0, values beyond the type's range
// are clamped to it.
int jvIntField(const char* src, size_t width);
long long jvInt64Field(const char* src, size_t width);

// A 4-digit time M SS T in tenths of a second: (M * 60 + SS) * 10 + T. A
// field that is not four digits (four spaces: no time) gives 0.
int jvTenthsField(const char* src);

// An 11-byte count: a leading space means no value (false); "*" gives 2,
// "-" gives 1; anything else is read as a decimal number.
bool jvCountField(const char* src, long long& out);

// True when the field holds only what the records write in numbers: digits,
// spaces, signs and the "*" of a value that is not there.
bool jvNumberField(const char* src, size_t width);

// A yyyymmdd field: a calendar day, no date (spaces, or digits with a zero
// year, month or day) or neither.
enum class JVDay { Calendar, None, Impossible };
JVDay jvDayField(const char* src);
// A 4-byte hhmm field holding a time of day: hour 0 to 23, minute 0 to 59,
// each two digits or spaces (spaces are 0).
bool jvTimeOfDayField(const char* src);
// An 8-byte mmddhhmm field of the year at `year` (4 digits): no date (a zero
// year, month or day) or a calendar day, and a time of day.
bool jvDayTimeField(const char* year, const char* src);

// True when the field holds only ASCII spaces.
bool jvBlankField(const char* src, size_t width);
// True when the field holds only the digit zero.
bool jvZeroField(const char* src, size_t width);
