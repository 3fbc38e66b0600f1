/*
 * Gives each test a park, a table of English texts and a bank with three account types. The
 * parent's SetUp runs first, then the text file is written into the test folder so that
 * SetLanguage can read it, and last the account settings are applied. A language that fails to
 * load ends SetUp there, before the bank is configured.
 */
#include "MissionObjectiveFixture.h"

#include "base/Application/LanguageImpl.h"
#include "game/economy/EcoSimImpl.h"

void MissionObjectiveFixture::SetUp()
{
    ParkObjectiveFixture::SetUp();
    folder.WriteUtf16("text/en.txt", L"folder\tlabel\ttextual\ttextualplural\n"
                                     L"global\ton\tOn\n"
                                     L"global\toff\tOff\n"
                                     L"questobjective\tday\t<value> days\n"
                                     L"questobjective\twait\tWait <value> days\n"
                                     L"questobjective\tdate\tOn <value>.<value>\n"
                                     L"questobjective\tmoney\tHave <value>\n"
                                     L"questobjective\tlevel\tReach level <value>\n"
                                     L"questobjective\tlocked\tHighest <value>\n"
                                     L"questobjective\tbooks\t<value> from <value>\n"
                                     L"statistic\tsum\tAll accounts\n"
                                     L"statistic\tentrancefee\tEntrance\n"
                                     L"statistic\tservice\tServices\n"
                                     L"statistic\tfood\tFood\n"
                                     L"service\tkiosk\tKiosk\n"
                                     L"shop\tkiosk\tShop kiosk\n");
    ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {folder.ProgramPath() + L"\\text"}, false));
    EcoSimImpl::Settings settings;
    // Both limit lists hold one entry per account type, so a type added here needs an entry in
    // each of them.
    settings.accountTypes = {"service", "entrancefee", "food"};
    settings.limits = {0, 0, 0};
    settings.unblockLimits = {0, 0, 0};
    ECOSIM()->ApplySettings(settings);
}
