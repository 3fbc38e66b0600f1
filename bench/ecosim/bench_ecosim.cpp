// The bank under the load of a full park: one booking with 20 account types (the block pass runs
// over all of them), and the saved-game node written and read back.
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/EcoSimImpl.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
constexpr int kAccountTypes = 20;

EcoSimImpl* MakeBank()
{
    ERROR()->consoleEnabled = false;
    EcoSimImpl::Settings settings;
    for (int i = 0; i < kAccountTypes; ++i)
    {
        settings.accountTypes.push_back("account" + std::to_string(i));
        settings.limits.push_back(-1'000'000'000);
        settings.unblockLimits.push_back(-999'999'000);
    }
    EcoSimImpl* bank = ECOSIM();
    bank->ApplySettings(settings);
    return bank;
}

// An income and an expense of the same amount on the last account type: the deposit stays where
// it is, every booking reaches the sums and walks the block pass.
void BM_Transaction(benchmark::State& state)
{
    EcoSimImpl* bank = MakeBank();
    const std::string type = bank->GetAccountTypes().back();
    bool expense = false;
    for (auto _ : state)
    {
        bank->Transaction(type, 125, 0.8f, expense, false, false);
        expense = !expense;
    }
    benchmark::DoNotOptimize(bank->GetDeposit());
    DestroySingletons();
}
BENCHMARK(BM_Transaction);

void BM_SaveAndLoad(benchmark::State& state)
{
    EcoSimImpl* bank = MakeBank();
    for (const std::string& type : bank->GetAccountTypes())
    {
        bank->Transaction(type, 1234, 1.0f, false, false, false);
        bank->Transaction(type, 567, 1.0f, true, false, false);
    }
    bank->SetDeposit(-5'000'000'000);
    for (auto _ : state)
    {
        XMLDocument document;
        bank->Save(document);
        bank->Load(document);
    }
    benchmark::DoNotOptimize(bank->GetDeposit());
    DestroySingletons();
}
BENCHMARK(BM_SaveAndLoad);
} // namespace
