// A CSV file written under the Japanese locale the program sets at start
// holds the same bytes as under the C locale: decimal points, figures and
// cells as the golden file of the output tests has them.
#include "csv_output_seiseki.h"
#include "race_card_world.h"
#include "startup.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <sstream>

namespace {

std::string resultsCsv(const std::string& racecode)
{
    std::ostringstream out;
    SeisekiCSVOutput w(racecode.c_str(), &out);
    EXPECT_TRUE(w.Load()) << racecode;
    w.Write();
    return out.str();
}

std::optional<std::string> environment(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

void restore(const char* name, const std::optional<std::string>& value)
{
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
}

TEST(JapaneseLocale, AResultsCsvIsTheSameByteForByte)
{
    const std::string racecode = raceCardWorld().fixtureRace;
    std::setlocale(LC_ALL, "C");
    const std::string plain = resultsCsv(racecode);

    const auto lcAll = environment("LC_ALL"), language = environment("LANGUAGE");
    const bool found = chooseJapaneseLocale();
    loadJapaneseTexts();
    const std::string japanese = resultsCsv(racecode);
    std::setlocale(LC_ALL, "C");
    restore("LC_ALL", lcAll);
    restore("LANGUAGE", language);

    EXPECT_TRUE(found) << "no Japanese UTF-8 locale: .ci/install generates ja_JP.UTF-8";
    EXPECT_EQ(japanese, plain);
    EXPECT_EQ(plain, readFile(KT_OUTPUT_GOLDEN "/seiseki_fixture.csv"));
}

}  // namespace
