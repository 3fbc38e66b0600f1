/*
 * Gives each test an economy whose console lines and notices can be read back. SetUp points the
 * log at the temporary folder, hooks the console and loads the notice texts before it fetches the
 * economy. TearDown then drops the hooks and singletons, so the next SetUp has to fetch the
 * economy anew.
 */
#include "EcoSimFixture.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/economy/EconomyHooks.h"
#include "game/screens/GuiNotice.h"

#include <algorithm>

std::vector<std::wstring> EcoSimFixture::console;

namespace
{
// A plain function has no fixture instance at hand, which is why the list it fills is static and
// outlives each test.
void RecordConsole(std::wstring line)
{
    EcoSimFixture::console.push_back(std::move(line));
}
} // namespace

void EcoSimFixture::SetUp()
{
    ErrorImpl* log = ERROR();
    SetLogFolder(folder.ProgramPath() + L"\\log\\");
    log->consoleEnabled = true;
    log->SetConsoleHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordConsole));
    // Clears the lines of the test before, as the static list keeps them.
    console.clear();
    folder.WriteUtf16("text/en.txt", L"folder\tlabel\ttextual\n"
                                     L"message\tblock_activated_construction\tBuilding stops below #, until #.\n"
                                     L"message\tblock_deactivated_construction\tBuilding again above #.\n"
                                     L"message\tblock_warning\tIn debt.\n");
    ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {folder.ProgramPath() + L"\\text"}, false));
    economy = ECOSIM();
}

void EcoSimFixture::TearDown()
{
    EconomyHooks::Install({});
    GameObjectHooks::Install({});
    DestroySingletons();
}

std::vector<std::wstring> EcoSimFixture::TakeNotices()
{
    std::vector<std::wstring> names;
    for (const auto& entry : GUINOTICE()->GetEntries())
    {
        names.push_back(entry.name);
    }
    GUINOTICE()->Hide();
    return names;
}

int EcoSimFixture::CountConsole(const std::wstring& text) const
{
    return static_cast<int>(std::count_if(console.begin(), console.end(),
                                          [&text](const std::wstring& line)
                                          { return line.find(text) != std::wstring::npos; }));
}

// The amount is passed without its sign and the fourth argument carries the direction: from 5 to
// -3 the difference is -8, booked as an expense of 8. The difference must fit into 32 bits.
void EcoSimFixture::MoveDepositTo(std::int64_t deposit)
{
    const std::int64_t difference = deposit - economy->GetDeposit();
    economy->Transaction("", static_cast<std::int32_t>(difference < 0 ? -difference : difference), 1.0f, difference < 0,
                         false, false);
}
