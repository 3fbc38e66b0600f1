// The quest commands on money and weather: the deposit set and moved (held at the 64-bit ends),
// the weather pinned at a value or taken from a file, and their keys loaded and saved.
#include "MissionObjectiveFixture.h"

#include "base/ai/AIWeatherSystemImpl.h"
#include "base/quest/QuestFactory.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/EcoSimImpl.h"
#include "game/quests/EconomyWeatherCommands.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace
{
// Makes commands from quest text as the factory does for a quest file, and copies them by saving
// and reading again. Both helpers give null instead of failing the test, so the tests can also
// demand that an element does not load.
class EconomyWeatherCommands : public MissionObjectiveFixture
{
protected:
    // The command a quest element makes; null when it does not load.
    static std::unique_ptr<Command> Make(const std::string& element)
    {
        XMLDocument document;
        // The wrapper gives the text a single root, and entering it puts the document where the
        // factory finds the type and the other keys.
        if (!document.OpenText("<command>" + element + "</command>\n") || !document.Enter("command"))
        {
            return nullptr;
        }
        return std::unique_ptr<Command>(QuestFactory::CreateCommand(&document));
    }

    // The command saved and made again from what was written.
    static std::unique_ptr<Command> Copy(Command& command, std::string* text = nullptr)
    {
        XMLDocument saved;
        // The type keyword is written before the command's own keys, because the factory needs it
        // to choose the class when the text is read back.
        if (!saved.SetString("type", QuestFactory::GetCommandKeyword(command.GetTypeCode())) || !command.Save(&saved))
        {
            return nullptr;
        }
        const std::string written = saved.Tree().WriteText();
        // The written text is handed out before it is parsed, so a caller can look at which keys
        // were saved.
        if (text)
        {
            *text = written;
        }
        XMLDocument document;
        // No element is entered here, unlike in Make, because the keys were saved without a
        // wrapper.
        if (!document.OpenText(written))
        {
            return nullptr;
        }
        return std::unique_ptr<Command>(QuestFactory::CreateCommand(&document));
    }
};
} // namespace

TEST_F(EconomyWeatherCommands, DepositCommandsSetAndMoveTheDeposit)
{
    EcoSimImpl* economy = ECOSIM();
    constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
    // Setting ignores the earlier deposit and may go below zero, while a transaction adds to it:
    // 800 - 500 = 300. In the last case the sum would pass the 64-bit maximum by 490 and is held
    // at the maximum instead of wrapping round.
    const struct
    {
        const char* element;
        std::int64_t before;
        std::int64_t after;
    } cases[] = {
        {"<type.st>systemecosimsetdeposit</type.st><amount.l>1000</amount.l>", 1000, 1000},
        {"<type.st>systemecosimsetdeposit</type.st><amount.l>-2500</amount.l>", 700, -2500},
        {"<type.st>systemecosimtransaction</type.st><amount.l>-500</amount.l>", 800, 300},
        {"<type.st>systemecosimtransaction</type.st><amount.l>0</amount.l>", 800, 800},
        {"<type.st>systemecosimtransaction</type.st><amount.l>500</amount.l>", kMost - 10, kMost},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.element);
        const std::unique_ptr<Command> command = Make(c.element);
        ASSERT_TRUE(command);
        // The deposit is reset for each case, since the economy is shared and would otherwise
        // carry over the result of the case before.
        economy->OverwriteDeposit(c.before);
        EXPECT_TRUE(command->Execute());
        EXPECT_EQ(economy->GetDeposit(), c.after);
        // No account type's sums move.
        EXPECT_EQ(economy->GetIncome("service"), 0);
        EXPECT_EQ(economy->GetOutgo("service"), 0);
        const std::unique_ptr<Command> copy = Copy(*command);
        ASSERT_TRUE(copy);
    }
    // Without an amount no command is made. The count of 1 also shows that none of the elements
    // above logged this message.
    EXPECT_FALSE(Make("<type.st>systemecosimtransaction</type.st>"));
    EXPECT_EQ(CountConsole(L"Could not load amount"), 1);
}

TEST_F(EconomyWeatherCommands, WeatherPinnedAtAValueOrTakenFromAFile)
{
    CAIWeatherSystemImpl* weather = AIWEATHERSYSTEM();
    // The start differs from the pinned value, so the jump caused by initialize can be seen.
    weather->m_Weather = 0.1f;
    const std::unique_ptr<Command> pinned =
        Make("<type.st>systemweathersim</type.st><value.f>0.75</value.f><initialize.b>1</initialize.b>");
    ASSERT_TRUE(pinned);
    EXPECT_TRUE(pinned->Execute());
    // Minimum and maximum are set to the same value, which leaves the simulation no range to move
    // in.
    EXPECT_FLOAT_EQ(weather->m_Options[kWeatherMinWeather], 0.75f);
    EXPECT_FLOAT_EQ(weather->m_Options[kWeatherMaxWeather], 0.75f);
    EXPECT_FLOAT_EQ(weather->m_Weather, 0.75f) << "at once";
    EXPECT_FLOAT_EQ(weather->m_TargetWeather, 0.75f);

    const std::unique_ptr<Command> later = Make("<type.st>systemweathersim</type.st><value.f>0.3</value.f>");
    ASSERT_TRUE(later);
    EXPECT_TRUE(later->Execute());
    EXPECT_FLOAT_EQ(weather->m_Options[kWeatherMaxWeather], 0.3f);
    // The limits are already at 0.3, but the current weather keeps the 0.75 of the command before.
    EXPECT_FLOAT_EQ(weather->m_Weather, 0.75f) << "without initialize the simulation walks there";

    // With a file the value is not read; a file that names no data object is logged, and the
    // simulation starts from the edition's ranges.
    const std::unique_ptr<Command> filed =
        Make("<type.st>systemweathersim</type.st><file.st>weather\\nowhere.ini</file.st><value.f>0.2</value.f>");
    ASSERT_TRUE(filed);
    auto* file = static_cast<SystemWeatherSim*>(filed.get());
    EXPECT_TRUE(file->m_fileGiven);
    // The element does hold a value of 0.2, so the 0 here proves that the file takes precedence.
    EXPECT_FLOAT_EQ(file->m_value, 0.0f);
    EXPECT_TRUE(filed->Execute());
    EXPECT_EQ(CountConsole(L"names no data object"), 1);
    // The limit of 0.3 left by the previous command is gone, which shows that the ranges were set
    // anew although the file was not found. The command still reports success.
    EXPECT_NE(weather->m_Options[kWeatherMaxWeather], 0.3f);

    std::string written;
    ASSERT_TRUE(Copy(*filed, &written));
    EXPECT_NE(written.find("file"), std::string::npos);
    // The search covers the whole written text, so no key or type containing the word may appear
    // in it.
    EXPECT_EQ(written.find("value"), std::string::npos) << "only the file is written";
    const std::unique_ptr<Command> copy = Copy(*pinned, &written);
    ASSERT_TRUE(copy);
    EXPECT_FLOAT_EQ(static_cast<SystemWeatherSim*>(copy.get())->m_value, 0.75f);
    EXPECT_TRUE(static_cast<SystemWeatherSim*>(copy.get())->m_initialize);

    // Either a file or a value must be given; initialize alone makes no command.
    EXPECT_FALSE(Make("<type.st>systemweathersim</type.st><initialize.b>1</initialize.b>"));
    EXPECT_EQ(CountConsole(L"Could not load value"), 1);
}
