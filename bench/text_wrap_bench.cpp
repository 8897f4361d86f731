// What breaking a long text into lines costs, measured in a fixed-pitch
// measure (a kana or kanji two units, any other letter one): the characters
// measured grow with the text, not with its square.
#include "text_wrap.h"

#include <benchmark/benchmark.h>

#include <wx/string.h>

namespace {

int units(const wxString& line)
{
    int width = 0;
    for (const wxUniChar c : line) width += c.GetValue() >= 0x2E80 ? 2 : 1;
    return width;
}

// A message paragraph repeated to `length` characters, without breaks.
wxString paragraph(size_t length)
{
    const wxString sentence = wxString::FromUTF8(
        "JVデータフォルダー「/srv/共有/競馬データ」がないか、読み込めません。ツール > JV-Link設定 で選んでください。");
    wxString text;
    while (text.length() < length) text += sentence;
    return text.Left(length);
}

void BM_WrapParagraph(benchmark::State& state)
{
    const wxString text = paragraph(static_cast<size_t>(state.range(0)));
    size_t measured = 0;
    const TextMeasure counting = [&](const wxString& part) {
        measured += part.length();
        return units(part);
    };
    size_t runs = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(wrapText(text, 80, counting));
        ++runs;
    }
    state.counters["measured_per_char"] = static_cast<double>(measured) / static_cast<double>(runs * text.length());
}

BENCHMARK(BM_WrapParagraph)->Arg(1000)->Arg(10000)->Arg(160000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
