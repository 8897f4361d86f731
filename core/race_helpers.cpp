/*
 * Turns the codes of race and result records into tests, marks, class levels and numbers, each
 * function working on its arguments alone. getRaceClassValue checks the grade before the condition
 * code, so a graded race never reaches the condition ranges.
 */
#include "race_helpers.h"

#include <algorithm>
#include <initializer_list>

namespace {

bool isOneOf(const std::string& code, std::initializer_list<const char*> codes)
{
    for (const char* c : codes) {
        if (code == c) return true;
    }
    return false;
}

bool inRange(const std::string& code, const char* low, const char* high)
{
    // Lexicographic comparison; for three-character codes this is numeric order, so "015" lies
    // within "014".."018".
    return code.compare(low) >= 0 && code.compare(high) <= 0;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// atoi over one piece: leading blanks, an optional sign, digits up to the
// first other character; 0 when there is no digit.
int32_t pieceValue(const std::string& text, std::size_t begin, std::size_t end)
{
    std::size_t i = begin;
    while (i < end && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int32_t value = 0;
    for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

}  // namespace

bool hasChakujun(const std::string& ijou)
{
    return isOneOf(ijou, {"0", "5", "6", "7"});
}

bool isTorikesiJogai(const std::string& ijou)
{
    return isOneOf(ijou, {"1", "2", "3"});
}

std::wstring getGradeText(const std::string& grade)
{
    if (grade == "A") return L"Ｇ１";
    if (grade == "B") return L"Ｇ２";
    if (grade == "C") return L"Ｇ３";
    if (grade == "D") return L"重賞";
    if (grade == "F") return L"JG1";
    if (grade == "G") return L"JG2";
    if (grade == "H") return L"JG3";
    if (grade == "L") return L"Ｌ";
    return {};
}

bool isGradedRace(const std::string& grade) { return !getGradeText(grade).empty(); }

JVCodeRecord getBabaJoutai(const JVCodeTrackRecord& course, const std::string& turfCode,
                           const std::string& dirtCode)
{
    return getJVCodeCondition(course.track_category == 2 ? dirtCode : turfCode);
}

int getRaceClassValue(const std::string& grade, const JVCodeRecord& jouken)
{
    if (isOneOf(grade, {"A", "F"})) return 100;
    if (isOneOf(grade, {"B", "G"})) return 90;
    if (isOneOf(grade, {"C", "H"})) return 80;
    if (grade == "D") return 70;
    const std::string& c = jouken.code;
    if (c == "999") return 60;
    if (inRange(c, "014", "018")) return 50;
    if (inRange(c, "008", "011")) return 40;
    if (inRange(c, "004", "006")) return 30;
    if (inRange(c, "701", "703")) return 20;
    return 10;
}

int calcWakuban(int n, int umaban)
{
    if (n <= 8) return umaban;
    const int q = n / 8;
    const int r = n % 8;
    const int d = (8 - r) * q;  // horses in the frames of q horses
    if (umaban <= d) return (umaban - 1) / q + 1;
    // Frames of q horses come first, and the last r frames take q+1: a field of 10 gives q=1, r=2,
    // d=6, so horses 1 to 6 fill frames 1 to 6, horses 7 and 8 frame 7, and horses 9 and 10 frame
    // 8.
    return (umaban - d - 1) / (q + 1) + 1 + (8 - r);
}

std::string getCircledNumber(int n)
{
    if (n < 1 || n > 20) return {};
    // U+2460 CIRCLED DIGIT ONE onwards, all three-byte sequences E2 91 xx.
    const unsigned cp = 0x2460 + static_cast<unsigned>(n - 1);
    std::string s;
    // Every code point from 0x2460 to 0x2473 lies between 0x800 and 0xFFFF, so the three-byte
    // UTF-8 form with lead byte 1110xxxx always fits.
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
    return s;
}

std::vector<int32_t> parseThreeDigitList(const std::string& text)
{
    std::vector<int32_t> values;
    for (std::size_t offset = 0; offset < text.size(); offset += 3) {
        const std::size_t end = std::min(offset + 3, text.size());
        const int32_t value = pieceValue(text, offset, end);
        // A zero piece ends the list: "123118000125" gives 123 and 118, and the 125 after "000" is
        // never read. A length that isn't a multiple of three leaves a short last piece, so
        // "12345" gives 123 and 45.
        if (value <= 0) break;
        values.push_back(value);
    }
    return values;
}

bool isRegisteredUmacode(const std::string& umacode)
{
    return !umacode.empty() && umacode != kNoRegistrationUmacode;
}
