// The data-file hash check of the start over the staged version file and its "hkfiles" (goal:
// under 100 ms): every listed file read and hashed, then the file's own name.
#include "base/Application/DataFileCheck.h"
#include "base/data/IniFile.h"
#include "platform/win32/PathResolver.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace
{
void BM_DataFileHashCheck(benchmark::State& state)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(MENAGERIE_RUN_DIR);
    IniFile versionFile(false);
    if (!versionFile.Open(L".\\menagerie.def", false, false, true))
    {
        std::filesystem::current_path(previous);
        state.SkipWithError("the staged version file cannot be read");
        return;
    }
    bool passed = true;
    for (auto _ : state)
    {
        passed = CheckDefFileHashes(versionFile) && passed;
    }
    std::filesystem::current_path(previous);
    if (!passed)
    {
        state.SkipWithError("the staged data files do not pass their check");
    }
    state.counters["files"] = versionFile.GetValueCount("hkfiles");
}
BENCHMARK(BM_DataFileHashCheck)->Unit(benchmark::kMillisecond);
} // namespace
