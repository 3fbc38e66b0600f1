// Notices: the text of the notice with its "<value>" placeholders filled by the parameters, the
// queue of the notice screen and its shown state.
#include "game/screens/GuiNotice.h"
#include "TempFolder.h"
#include "base/Application/LanguageImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/screens/GameGuiIds.h"

#include <gtest/gtest.h>

namespace
{
class GuiNoticeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ERROR();
        SetLogFolder(temp.ProgramPath() + L"\\log\\");
        temp.WriteUtf16("text/en.txt", L"label\tfolder\ttextual\n"
                                       L"born\tmessage\t<value> was born in <value>.\n"
                                       L"once\tmessage\tOnly <value> here\n"
                                       L"plain\tmessage\tNo placeholder\n"
                                       L"born\tmenu\tWrong folder\n");
        ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {temp.ProgramPath() + L"\\text"}, false));
        LANGUAGE()->SelectFolder(L"menu");
    }
    void TearDown() override { DestroySingletons(); }

    testsupport::TempFolder temp;
};
} // namespace

TEST_F(GuiNoticeTest, ParametersFillThePlaceholdersInOrder)
{
    const struct
    {
        const wchar_t* notice;
        const wchar_t* first;
        const wchar_t* second;
        const wchar_t* text;
    } cases[] = {
        {L"born", L"A lion cub", L"the savannah", L"A lion cub was born in the savannah."},
        // A placeholder inside a parameter is text, not the next placeholder.
        {L"born", L"<value>", L"X", L"<value> was born in X."},
        {L"once", L"one", L"two", L"Only one here"},
        {L"plain", L"one", L"two", L"No placeholder"},
        // A notice without a text shows the language tables' answer for a missing label.
        {L"nosuchnotice", L"one", L"two", L"nosuchnotice"},
    };
    GuiNotice* notice = GUINOTICE();
    EXPECT_FALSE(notice->IsShown());
    for (const auto& c : cases)
    {
        GuiNoticeEntry entry(c.notice);
        ShowNoticeWithParameters(*notice, entry, c.first, c.second);
        EXPECT_EQ(entry.text, c.text) << c.notice;
        EXPECT_EQ(entry.parameters, (std::vector<std::wstring>{c.first, c.second}));
        ASSERT_FALSE(notice->GetEntries().empty());
        EXPECT_EQ(notice->GetEntries().back().text, c.text);
    }
    EXPECT_EQ(LANGUAGE()->GetSelectedFolder(), L"message");
    EXPECT_EQ(notice->GetEntries().size(), std::size(cases));
    EXPECT_TRUE(notice->IsShown());
    EXPECT_TRUE(notice->IsShowing());
    EXPECT_TRUE(notice->IsShowing(L"once"));
    EXPECT_FALSE(notice->IsShowing(L"other"));
    notice->Hide();
    EXPECT_FALSE(notice->IsShowing());
    EXPECT_EQ(GUINOTICE(), notice);
}

TEST(GameGuiIds, TheGameKindsAreTheOnesTheToolkitLeftFree)
{
    EXPECT_EQ(gui::GuiTypeDevIconButton, 0);
    EXPECT_EQ(gui::GuiTypeSpinControl, 1);
    EXPECT_LT(gui::GuiTypeSpinControl, gui::GuiTypeLoadBar);
}
