// Log texts and list widening: a console line's three placeholders filled (the text as the
// writer gets it; writing the file is not measured), and a list of 100,000 narrow texts widened.
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
void BM_FormatConsoleLine(benchmark::State& state)
{
    ErrorImpl* log = ERROR();
    const std::wstring format = L"Loaded # objects of folder # in # s";
    const std::string folder = "animal";
    for (auto _ : state)
    {
        std::wstring line = FormatLogText(log, format, std::uint32_t{1234}, folder, 0.25f);
        benchmark::DoNotOptimize(line.data());
    }
    DestroySingletons();
}
BENCHMARK(BM_FormatConsoleLine);

void BM_StringListToWide(benchmark::State& state)
{
    std::vector<std::string> in(100000);
    for (std::size_t i = 0; i < in.size(); ++i)
    {
        in[i] = "objectname" + std::to_string(i);
    }
    std::vector<std::wstring> out;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(StringListToWide(out, in));
    }
}
BENCHMARK(BM_StringListToWide)->Unit(benchmark::kMillisecond);
} // namespace
