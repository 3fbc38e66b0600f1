// Any bytes as a saved game: EcoSimImpl::Load must load every document into a defined state (one
// blocked flag per account type, a sum for every account type and none for other names) without
// sizing anything from the document, and a loaded bank saves and loads again to the same state.
#include "base/utils/XMLDocument.h"
#include "game/economy/EcoSimImpl.h"
#include "game/screens/GuiDeposit.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

void QuietFuzzLogs();

namespace
{
void Check(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}

void CheckState(const EcoSimImpl& bank)
{
    Check(bank.GetBlockedFlags().size() == bank.GetAccountTypes().size());
    for (const std::int32_t flag : bank.GetBlockedFlags())
    {
        Check(flag == 0 || flag == 1);
    }
    const EcoSimImpl::AccountSums none = bank.GetAccountSums("no account type");
    Check(none.income == 0 && none.outgo == 0);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzLogs();
    // The display the load redraws lives for the whole run, like the bank.
    GUIDEPOSIT();
    ECOSIM()->ApplySettings({{"construction", "ground", "0", "interest"}, {-1000, -1000, 0, 0}, {0, 0, 0, 0}, 0.1f});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    XMLDocument document;
    if (!document.Tree().ReadText(std::string_view(reinterpret_cast<const char*>(data), size)))
    {
        return 0;
    }
    EcoSimImpl* bank = ECOSIM();
    Check(bank->Load(document));
    CheckState(*bank);

    XMLDocument saved;
    Check(bank->Save(saved));
    const std::int64_t deposit = bank->GetDeposit();
    const std::vector<std::int32_t> flags = bank->GetBlockedFlags();
    std::vector<EcoSimImpl::AccountSums> sums;
    for (const std::string& type : bank->GetAccountTypes())
    {
        sums.push_back(bank->GetAccountSums(type));
    }
    Check(bank->Load(saved));
    Check(bank->GetDeposit() == deposit && bank->GetBlockedFlags() == flags);
    for (std::size_t i = 0; i < sums.size(); ++i)
    {
        const EcoSimImpl::AccountSums again = bank->GetAccountSums(bank->GetAccountTypes()[i]);
        Check(again.income == sums[i].income && again.outgo == sums[i].outgo);
    }
    return 0;
}
