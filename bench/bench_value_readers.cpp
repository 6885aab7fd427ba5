// The readers of a pasted text, at 16 KB to 512 KB of one line of blank-parted words (a long
// paste into a date, time, number or code box): each must take time in proportion to the
// text's length. Google Benchmark fits the complexity of each; the baseline walks the text
// once, so each ratio stays flat as the text grows.

#include <benchmark/benchmark.h>

#include <QString>
#include <algorithm>
#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/text_gate.h"
#include "platform/value_readers.h"

namespace {

// Words and blanks of every kind the readers part values by, with digits, points and
// slashes among them, as a long copied paragraph has them.
QString longLine(qsizetype size)
{
    static const QString words[] = {QStringLiteral("کريمي"), QStringLiteral("1405/09/02"), QStringLiteral("ه.ش"),
                                    QStringLiteral("10:30"), QStringLiteral("۱۲۶۰"), QStringLiteral("abc")};
    static const QString blanks[] = {QStringLiteral(" "), QStringLiteral("\u00A0"), QStringLiteral("\u2009"),
                                     QStringLiteral("\u200C")};
    QString text;
    for (int i = 0; text.size() < size; ++i)
        text += words[i % 6] + blanks[i % 4];
    text.truncate(size);
    return text;
}

template <class Read>
void run(benchmark::State& state, Read read)
{
    const QString text = longLine(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(read(text));
    state.SetComplexityN(state.range(0));
}

void BM_Baseline(benchmark::State& state)
{
    run(state, [](const QString& t) { return std::count_if(t.begin(), t.end(), [](QChar c) { return c.isSpace(); }); });
}
void BM_Date(benchmark::State& state)
{
    run(state, [](const QString& t) { return platform::readers::date(QStringLiteral("##/##/##"), t).has_value(); });
}
void BM_Time(benchmark::State& state)
{
    run(state, [](const QString& t) { return platform::readers::time(QStringLiteral("##:##"), t).has_value(); });
}
void BM_Number(benchmark::State& state)
{
    run(state, [](const QString& t) { return platform::readers::boxNumber(QStringLiteral("12 ") + t); });
}
void BM_Code(benchmark::State& state)
{
    run(state, [](const QString& t) { return platform::readers::code(QStringLiteral("5551002 ") + t).size(); });
}
void BM_Line(benchmark::State& state)
{
    run(state, [](const QString& t) { return platform::readers::line(t).size(); });
}
void BM_DateMaskTake(benchmark::State& state)
{
    const platform::TextGate gate{platform::TextGate::Kind::Masked, 0, true, QStringLiteral("##/##/##")};
    run(state, [&gate](const QString& t) { return gate.take(t, 8, 0).size(); });
}

#define READER(name) BENCHMARK(name)->RangeMultiplier(2)->Range(16 << 10, 512 << 10)->Complexity()
READER(BM_Baseline);
READER(BM_Date);
READER(BM_Time);
READER(BM_Number);
READER(BM_Code);
READER(BM_Line);
READER(BM_DateMaskTake);

}  // namespace

int main(int argc, char** argv)
{
    // Each reader beside the baseline at the shortest and the longest text: a ratio that grows
    // with the length is a reader that does not run in proportion to it.
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const char* reader : {"BM_Date", "BM_Time", "BM_Number", "BM_Code", "BM_Line", "BM_DateMaskTake"})
        for (const char* size : {"/16384", "/524288"})
            pairs.emplace_back(std::string(reader) + size, std::string("BM_Baseline") + size);
    return bench::runWithRatios(argc, argv, pairs);
}
