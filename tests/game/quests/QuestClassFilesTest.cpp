// The quest-file keys of the GUI, calendar, quest and park classes: each definition saved loads
// back to the same keys, and a file that lacks a required key is refused with the class's text.
#include "QuestFixture.h"

#include "base/quest/Command.h"
#include "base/quest/Objective.h"
#include "base/quest/QuestFactory.h"
#include "base/utils/XMLDocument.h"
#include "game/quests/AppQuestSystemInit.h"
#include "game/quests/GuiCommands.h"
#include "game/quests/SystemCommands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Works on text in memory: the helpers load a class from its keys and give back the text it saves,
// so the tests can compare classes without knowing their fields.
class QuestClassFilesTest : public QuestFixture
{
protected:
    void SetUp() override
    {
        QuestFixture::SetUp();
        // The factory can build only registered types. A failure here also keeps GoogleTest from
        // running the test body.
        ASSERT_TRUE(AppQuestSystemInit());
    }

    // Null means that either the text could not be parsed or the factory refused it. The tests for
    // missing keys rely on the second.
    static std::unique_ptr<Objective> LoadObjective(const std::string& text)
    {
        XMLDocument document;
        if (!document.OpenText(text))
        {
            return nullptr;
        }
        // Loaded as a definition, which matches the flag that Saved passes when it writes the
        // objective.
        return std::unique_ptr<Objective>(QuestFactory::CreateObjective(&document, true));
    }
    static std::unique_ptr<Command> LoadCommand(const std::string& text)
    {
        XMLDocument document;
        if (!document.OpenText(text))
        {
            return nullptr;
        }
        return std::unique_ptr<Command>(QuestFactory::CreateCommand(&document));
    }
    // The document is never opened on a file; Save fills its tree, and the tree's text is the
    // result. A failed save is reported, but the text so far is still returned.
    static std::string Saved(Objective& objective)
    {
        XMLDocument document;
        EXPECT_TRUE(objective.Save(&document, true));
        return document.Tree().WriteText();
    }
    static std::string Saved(Command& command)
    {
        XMLDocument document;
        EXPECT_TRUE(command.Save(&document));
        return document.Tree().WriteText();
    }
    // The console line holding the text names the source file of its class.
    void ExpectLoggedFrom(const wchar_t* text, const wchar_t* source) const
    {
        // Checks each line that holds the text and passes when there is none, so callers first
        // check that the text was logged exactly once.
        for (const std::wstring& line : console)
        {
            if (line.find(text) != std::wstring::npos)
            {
                EXPECT_NE(line.find(source), std::wstring::npos) << line;
            }
        }
    }
};

// Loads, saves, loads the saved text and saves again; the two saved texts must be equal. A key
// lost in the first save would be missing from both and go unnoticed, so each row also names a
// piece of text that the first save must contain.
TEST_F(QuestClassFilesTest, EveryDefinitionSavedLoadsBackEqual)
{
    const struct
    {
        const char* type;
        std::string keys;
        // Part of a value, a key or the type name. For daychange it is the type itself, because an
        // objective's saved text has to carry it.
        const char* kept;
    } objectives[] = {
        {"guipressbutton", "<buttonname.st>ok</buttonname.st><buttonfolder.st>mainmenu</buttonfolder.st>", "mainmenu"},
        {"guicontainerstate", "<containername.st>shop</containername.st><containeropen.b>0</containeropen.b>", "shop"},
        {"daychange", "<text.st>day</text.st>", "daychange"},
        {"monthchange", "<text.st>month</text.st>", "monthchange"},
    };
    for (const auto& c : objectives)
    {
        SCOPED_TRACE(c.type);
        auto first = LoadObjective(std::string("<type.st>") + c.type + "</type.st>" + c.keys);
        ASSERT_NE(first, nullptr);
        const std::string saved = Saved(*first);
        EXPECT_NE(saved.find(c.kept), std::string::npos) << saved;
        // The saved text is loaded as it stands, so it must hold the type along with the keys.
        auto second = LoadObjective(saved);
        ASSERT_NE(second, nullptr) << saved;
        EXPECT_EQ(Saved(*second), saved);
    }

    // Some types appear twice, to cover a missing optional key, an empty name or an empty vector.
    // For example, guihighlightbutton without keys must still load, and its save must name
    // buttonfolder.
    const struct
    {
        const char* type;
        std::string keys;
        const char* kept;
    } commands[] = {
        {"guihighlightbutton", "<buttonname.st>ok</buttonname.st><buttonfolder.st>hud</buttonfolder.st>", "hud"},
        {"guihighlightbutton", "", "buttonfolder"},
        {"guisetbuttonstate",
         "<buttonname.st>ok</buttonname.st><buttonfolder.st>hud</buttonfolder.st><buttonenabled.b>0</buttonenabled.b>",
         "buttonenabled"},
        {"guisetcontainerpos",
         "<containername.st>instructionpanel</containername.st><relposx.f>0.25</relposx.f><relposy.f>0.5</relposy.f>",
         "relposy"},
        {"openinstructionpanel", "<text.st>walk</text.st>", "walk"},
        {"openmenu", "<name.st>shop</name.st><open.b>0</open.b><state.ui>3</state.ui>", "shop"},
        // Without "state": saved as 0.
        {"openmenu", "<name.st>shop</name.st><open.b>1</open.b>", "state"},
        {"systemdeletequest", "<questname.st>first</questname.st>", "questname"},
        {"systemdeletequest", "<questname.st></questname.st>", "questname"},
        {"systemgivequest", "<questname.st>next</questname.st><assignlocation.b>1</assignlocation.b>", "next"},
        {"setparklevel", "<value.s>-1</value.s>", "value"},
        {"setmaxparklevel", "<value.s>5</value.s>", "value"},
        {"setmissionavailable", "<location.st>m2.loc</location.st>", "m2.loc"},
        {"setcategories",
         "<categories><size.ui>2</size.ui><vector><0.st>cats</0.st><1.st>birds</1.st></vector></categories>", "birds"},
        {"setcategories", "<categories><size.ui>0</size.ui></categories>", "categories"},
    };
    for (const auto& c : commands)
    {
        // The keys are part of the trace because the type alone does not tell apart two rows of
        // the same command.
        SCOPED_TRACE(std::string(c.type) + c.keys);
        auto first = LoadCommand(std::string("<type.st>") + c.type + "</type.st>" + c.keys);
        ASSERT_NE(first, nullptr);
        const std::string saved = Saved(*first);
        EXPECT_NE(saved.find(c.kept), std::string::npos) << saved;
        // Unlike with objectives, the type is put in front again before the second load.
        auto second = LoadCommand(std::string("<type.st>") + c.type + "</type.st>" + saved);
        ASSERT_NE(second, nullptr) << saved;
        EXPECT_EQ(Saved(*second), saved);
    }
}

// The round trip compares only texts, so a value misread the same way twice would pass there. Here
// the loaded fields themselves are compared with the file.
TEST_F(QuestClassFilesTest, TheLoadedValuesAreTheFilesAndTheDefaultsFillTheOptionalKeys)
{
    auto menu = LoadCommand("<type.st>openmenu</type.st><name.st>shop</name.st><open.b>0</open.b>");
    ASSERT_NE(menu, nullptr);
    auto* open = static_cast<GuiOpenMenu*>(menu.get());
    EXPECT_EQ(open->m_screenName, L"shop");
    EXPECT_FALSE(open->m_open);
    // The text has no state key, so this is the default.
    EXPECT_EQ(open->m_state, 0u);

    auto give = LoadCommand("<type.st>systemgivequest</type.st><questname.st>next</questname.st>");
    ASSERT_NE(give, nullptr);
    EXPECT_FALSE(static_cast<SystemGiveQuest*>(give.get())->m_assignLocation);

    auto pos = LoadCommand("<type.st>guisetcontainerpos</type.st><containername.st>InstructionPanel</"
                           "containername.st><relposx.f>0.25</relposx.f><relposy.f>0.5</relposy.f>");
    ASSERT_NE(pos, nullptr);
    // 0.5 has an exact binary form, so comparing floats for equality is sound here.
    EXPECT_EQ(static_cast<GuiSetContainerPos*>(pos.get())->m_relY, 0.5f);

    auto categories = LoadCommand("<type.st>setcategories</type.st><categories><size.ui>2</size.ui><vector><0.st>"
                                  "cats</0.st><1.st>birds</1.st></vector></categories>");
    ASSERT_NE(categories, nullptr);
    // The elements must keep the order of their numbered keys. The outer parentheses keep the
    // preprocessor from splitting the macro's arguments at the comma inside the braces.
    EXPECT_EQ(static_cast<SetCategories*>(categories.get())->m_categories, (std::vector<std::string>{"cats", "birds"}));
}

// Where a class needs several keys, each row leaves out one and gives the others, so the refusal
// and its message belong to that key. For guisetbuttonstate, three rows leave out the name, the
// folder and the enabled flag in turn.
TEST_F(QuestClassFilesTest, AMissingRequiredKeyRefusesTheClassWithItsText)
{
    const struct
    {
        const char* type;
        std::string keys;
        // Null where only the refusal is checked and no console text is expected of the class.
        const wchar_t* text;
    } objectives[] = {
        {"guipressbutton", "<buttonfolder.st>hud</buttonfolder.st>", L"Could not load button name"},
        {"guipressbutton", "<buttonname.st>ok</buttonname.st>", L"Could not load button layer"},
        {"guicontainerstate", "<containeropen.b>1</containeropen.b>", L"Could not load container name"},
        {"guicontainerstate", "<containername.st>shop</containername.st>", nullptr},
    };
    for (const auto& c : objectives)
    {
        SCOPED_TRACE(std::string(c.type) + c.keys);
        // Cleared for each row, because several rows expect the same text and the count must be
        // exactly one.
        console.clear();
        EXPECT_EQ(LoadObjective(std::string("<type.st>") + c.type + "</type.st>" + c.keys), nullptr);
        if (c.text)
        {
            EXPECT_EQ(CountConsole(c.text), 1);
            ExpectLoggedFrom(c.text, L"GuiObjectives.cpp");
        }
    }

    // Several rows carry only onload, which does not make up for the required key.
    const struct
    {
        const char* type;
        std::string keys;
        const wchar_t* text;
    } commands[] = {
        {"guisetbuttonstate", "<buttonfolder.st>hud</buttonfolder.st><buttonenabled.b>0</buttonenabled.b>",
         L"Could not load button name"},
        {"guisetbuttonstate", "<buttonname.st>ok</buttonname.st><buttonenabled.b>0</buttonenabled.b>",
         L"Could not load button layer"},
        {"guisetbuttonstate", "<buttonname.st>ok</buttonname.st><buttonfolder.st>hud</buttonfolder.st>",
         L"Could not load button state"},
        {"guisetcontainerpos", "<relposx.f>0</relposx.f><relposy.f>0</relposy.f>", L"Could not load name"},
        {"guisetcontainerpos", "<containername.st>a</containername.st><relposy.f>0</relposy.f>",
         L"Could not load relposx"},
        {"guisetcontainerpos", "<containername.st>a</containername.st><relposx.f>0</relposx.f>",
         L"Could not load relposy"},
        {"openinstructionpanel", "<onload.b>1</onload.b>", nullptr},
        {"openmenu", "<open.b>1</open.b>", nullptr},
        {"openmenu", "<name.st>shop</name.st>", nullptr},
        {"systemdeletequest", "<onload.b>1</onload.b>", L"Could not load quest name"},
        {"systemgivequest", "<assignlocation.b>1</assignlocation.b>", L"Could not load quest name"},
        {"setparklevel", "<onload.b>1</onload.b>", L"Could not load level parameter"},
        {"setmaxparklevel", "<onload.b>1</onload.b>", L"Could not load level parameter"},
        {"setmissionavailable", "<onload.b>1</onload.b>", L"Could not load mission filename"},
        {"setcategories", "<onload.b>1</onload.b>", L"Could not load categories vector"},
    };
    for (const auto& c : commands)
    {
        SCOPED_TRACE(std::string(c.type) + c.keys);
        // Needed here as well: setparklevel and setmaxparklevel expect the same message, so the
        // second would otherwise count two.
        console.clear();
        EXPECT_EQ(LoadCommand(std::string("<type.st>") + c.type + "</type.st>" + c.keys), nullptr);
        if (c.text)
        {
            EXPECT_EQ(CountConsole(c.text), 1);
            // The prefix of the type picks the expected source file: guisetbuttonstate leads to
            // GuiCommands.cpp, setparklevel to SystemCommands.cpp. The openmenu and
            // openinstructionpanel rows lack the prefix but have no text, so they never get here;
            // giving them one would make this look for SystemCommands.cpp.
            const bool gui = std::string(c.type).starts_with("gui");
            ExpectLoggedFrom(c.text, gui ? L"GuiCommands.cpp" : L"SystemCommands.cpp");
        }
    }
}
} // namespace
