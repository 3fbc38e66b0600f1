// The quest list over its bundled layouts and quests of the quest engine: which objectives become
// rows (kinds, visibility, location, empty texts), the selection across refreshes, the rows'
// texts, state pictures and icons, row presses, the editor's buttons, and quests that go while
// listed.
#include "game/screens/GuiAvatarStatusQuestlist.h"
#include "QuestFixture.h"
#include "ScreenTest.h"
#include "TestQuestClasses.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestHandle.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/Singleton.h"
#include "base/utils/XMLDocument.h"
#include "game/screens/GuiAvatarStatusQuestlistEntry.h"
#include "game/screens/GuiFrontMenu.h"
#include "game/screens/GuiIcons.h"
#include "game/screens/GuiInstructionPanel.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/ScreensHooks.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
// The state behind the hooks that SetUp installs. Tests change it after the install, and the next
// refresh or show of the list picks the change up.
struct QuestlistWorld
{
    // Ids rather than handles, in the order Give added them. A quest that has left the quest
    // system keeps its id here, and the hook then skips it because FindQuest fails.
    std::vector<std::int32_t> held;
    // Empty for most of the fixture's life. ShowQuest's test fills it to see that a show then goes
    // back to kind 13.
    std::wstring locationSource;
    // When false, the getUserQuests hook answers false and adds nothing, even if quests are held.
    bool hasAvatar = true;
};
// The hook lambdas capture nothing, so they reach the running test's world through this pointer.
// It is valid only between SetUp and TearDown.
QuestlistWorld* g_questlist = nullptr;

class GuiAvatarStatusQuestlistTest : public ScreenTest
{
protected:
    // Layouts and icon pictures are written to disk first, then the icons are loaded, the hooks
    // installed and the location named. The list is initialised last, when everything it may ask
    // for is in place.
    void SetUp() override
    {
        ScreenTest::SetUp();
        g_questlist = &world;
        WriteIconSizes();
        WriteInstructionPanelLayout();
        for (const char* layer : {"objectivelist", "objectivelistentry"})
        {
            WriteBundledLayout(layer);
        }
        AddPicture("cast/menu/icon/quest/default.tga");
        AddPicture("cast/menu/icon/quest/special.tga");
        ASSERT_TRUE(GuiLoadGameIcons());
        ScreensHooks hooks;
        hooks.getUserQuests = [](std::vector<QuestHandle>& out)
        {
            if (!g_questlist->hasAvatar)
            {
                return false;
            }
            // Quests go out in the order they were given, which the row order expected by the
            // tests relies on.
            for (std::int32_t id : g_questlist->held)
            {
                QuestHandle quest;
                if (QUESTSYSTEM()->FindQuest(id, quest))
                {
                    out.push_back(quest);
                }
            }
            return true;
        };
        hooks.getLocationSource = [] { return g_questlist->locationSource; };
        ScreensHooks::Install(hooks);
        // Give's quests have an empty location by default and are listed anywhere. One assigned to
        // "park" is listed here, one assigned to "stable" is not.
        QUESTSYSTEM()->SetLocationName("park");
        list = GUIAVATARSTATUSQUESTLIST();
        ASSERT_TRUE(list->Init(true));
    }
    // The list goes first, while the quest system, the icons, the hooks and the world it reads
    // still exist. g_questlist is cleared only after the hooks that read through it have been
    // reset.
    void TearDown() override
    {
        DeleteSingleton<GuiAvatarStatusQuestlist>();
        DeleteSingleton<GuiInstructionPanel>();
        DeleteSingleton<GuiFrontMenu>();
        DeleteSingleton<QuestSystem>();
        GuiReleaseGameIcons();
        ScreensHooks::Reset();
        g_questlist = nullptr;
        ScreenTest::TearDown();
    }

    // A quest of the avatar with one objective per text; "!" before a text marks it fulfilled.
    std::int32_t Give(const std::wstring& name, std::int32_t kind, const std::vector<std::wstring>& texts,
                      bool visible = true, const std::string& location = "")
    {
        QuestHandle quest(new Quest(name, QUESTSYSTEM()->NextQuestId()));
        XMLDocument definition;
        // EXPECT is used here, not ASSERT, because an ASSERT returns without a value and so does
        // not compile in a function that returns an id.
        EXPECT_TRUE(definition.OpenText(QuestXml(ListXml("objectivelist", 0, ""))));
        EXPECT_TRUE(definition.Enter("quest"));
        // AddQuest answers the id under which the quest is found later. The check below takes 0 as
        // a failure.
        const std::int32_t id = QUESTSYSTEM()->AddQuest(L"u", quest, false, &definition);
        EXPECT_NE(id, 0);
        // These fields are set after AddQuest has been handed the definition, so the arguments of
        // Give have the last word.
        quest->kind = kind;
        quest->visible = visible;
        quest->assignedLocation = location;
        quest->text = "label_" + std::to_string(id);
        for (const std::wstring& text : texts)
        {
            auto* objective = new TestObjective();
            // L"!water the plants" gives done = true and the text "water the plants". An empty
            // text gives an unfulfilled objective without text, which the tests use for objectives
            // that get no row.
            const bool done = !text.empty() && text[0] == L'!';
            objective->SetText(done ? text.substr(1) : text);
            objective->SetFullfilled(done);
            // The quest takes the raw pointer and nothing here deletes it. The delete test counts
            // destructions to check that the quest's side frees it.
            quest->AddObjective(objective);
        }
        // Only now does the hook report the quest, so a list that is already open needs a refresh
        // to see it.
        world.held.push_back(id);
        return id;
    }
    // The rows as (quest id, objective index).
    std::vector<std::pair<std::int32_t, std::uint32_t>> Rows() const
    {
        std::vector<std::pair<std::int32_t, std::uint32_t>> rows;
        for (const GuiAvatarStatusQuestlistEntry* entry : list->GetEntries())
        {
            // The index is the objective's place in its quest, not the row number, so the two
            // differ once an objective without a row precedes it.
            rows.emplace_back(entry->GetQuestId(), entry->GetObjectiveIndex());
        }
        return rows;
    }
    // A screen whose show has begun but not finished counts as open, so the tests need not run its
    // animation to the end.
    static bool Open(const gui::Container* screen) { return screen->shown || screen->showing; }

    // A member of the fixture, so each test starts with no quests, no location source and an
    // avatar.
    QuestlistWorld world;
    // Not owned: it points at the singleton. A test that deletes the singleton must fetch the list
    // again before using it.
    GuiAvatarStatusQuestlist* list = nullptr;
};
} // namespace

TEST_F(GuiAvatarStatusQuestlistTest, RowsAreTheShownObjectivesOfTheQuestsOfTheKindAndPlace)
{
    // The texts have the indices 0 to 3. "[]" at 0 and the empty text at 1 give no row, so the
    // first row carries index 2 and not 0.
    const std::int32_t primary = Give(L"primary", 13, {L"[]", L"", L"feed", L"water"});
    const std::int32_t secondary = Give(L"secondary", 14, {L"sweep"});
    const std::int32_t optional = Give(L"optional", 15, {L"smile"});
    const std::int32_t hidden = Give(L"hidden", 13, {L"secret"}, false);
    // The id is not kept because the quest must not turn up in any case: its location is "stable"
    // while the current one is "park".
    Give(L"elsewhere", 13, {L"far"}, true, "stable");
    const std::int32_t here = Give(L"here", 13, {L"near"}, true, "park");
    using RowList = std::vector<std::pair<std::int32_t, std::uint32_t>>;
    const struct
    {
        const char* name;
        std::int32_t kind;
        bool editorDialog;
        RowList rows;
    } cases[] = {
        {"primary: empty and [] texts give no row, later ones keep their index",
         13,
         false,
         {{primary, 2}, {primary, 3}, {here, 0}}},
        {"secondary lists the optional quests too", 14, false, {{secondary, 0}, {optional, 0}}},
        {"optional does not list the secondary ones", 15, false, {{optional, 0}}},
        {"an editor dialog lists the invisible quests", 13, true, {{primary, 2}, {primary, 3}, {hidden, 0}, {here, 0}}},
        {"a kind without quests", 16, false, {}},
    };
    for (const auto& c : cases)
    {
        // Both the dialog flag and the kind have to be set before the refresh, since the rows are
        // compared right after it. The cases share one list, so each also shows that the rows of
        // the case before are gone.
        application->editorDialogOpen = c.editorDialog;
        list->SetShownKind(c.kind);
        list->Refresh();
        EXPECT_EQ(Rows(), c.rows) << c.name;
    }
    // The last case left no rows anyway, so this checks that a hook answering false is handled as
    // an empty list.
    world.hasAvatar = false;
    list->Refresh();
    EXPECT_TRUE(list->GetEntries().empty()) << "no avatar, no rows";
}

TEST_F(GuiAvatarStatusQuestlistTest, ARowShowsItsObjectiveAndItsState)
{
    const std::int32_t id = Give(L"feeding", 13, {L"feed the lions", L"!water the plants", L""});
    list->Show();
    ASSERT_TRUE(list->loaded);
    // Three objectives but two rows, as the last has an empty text. The assertion also guards the
    // two index accesses below.
    ASSERT_EQ(list->GetEntries().size(), 2u);
    const GuiAvatarStatusQuestlistEntry* open = list->GetEntries()[0];
    const GuiAvatarStatusQuestlistEntry* done = list->GetEntries()[1];
    EXPECT_EQ(open->GetObjectiveText()->GetText(), L"feed the lions");
    EXPECT_TRUE(open->GetObjectiveText()->visible);
    EXPECT_TRUE(open->GetUnsolvedPicture()->visible);
    EXPECT_FALSE(open->GetSolvedPicture()->visible);
    EXPECT_TRUE(done->GetSolvedPicture()->visible);
    EXPECT_FALSE(done->GetUnsolvedPicture()->visible);
    EXPECT_EQ(open->pixelWidth, list->GetEntryWidth());
    EXPECT_EQ(open->pixelHeight, list->GetEntryHeight());
    // An objective without an icon of its own falls back on the quests' "default" icon; one with
    // its own shows it.
    EXPECT_NE(TextureOf(open->GetIcon()).find(L"default.tga"), std::wstring::npos) << TextureOf(open->GetIcon());

    QuestHandle quest;
    // The handle leads to the same quest the list shows, so changes made through it are what the
    // next update reads.
    ASSERT_TRUE(QUESTSYSTEM()->FindQuest(id, quest));
    quest->GetObjectives()[0]->SetIcon("special", "quest");
    quest->GetObjectives()[0]->SetText(L"feed the tigers");
    // The fulfilled state is set through TestObjective, so the base pointer has to be cast back.
    // Give creates only TestObjective, which makes the cast succeed.
    dynamic_cast<TestObjective*>(quest->GetObjectives()[0])->SetFullfilled(true);
    const GuiAvatarStatusQuestlistEntry* before = list->GetEntries()[0];
    // UpdateEntries writes the new text and state into the existing rows, so the pointer taken
    // before stays usable. The new icon is checked only after the full Refresh further down.
    list->UpdateEntries();
    EXPECT_EQ(list->GetEntries()[0], before) << "an update keeps the rows";
    EXPECT_EQ(before->GetObjectiveText()->GetText(), L"feed the tigers");
    EXPECT_TRUE(before->GetSolvedPicture()->visible);
    list->Refresh();
    EXPECT_NE(TextureOf(list->GetEntries()[0]->GetIcon()).find(L"special.tga"), std::wstring::npos);
}

TEST_F(GuiAvatarStatusQuestlistTest, TheSelectionStaysWithItsQuestAndARemovedQuestLeavesNone)
{
    const std::int32_t first = Give(L"first", 13, {L"a", L"b"});
    const std::int32_t second = Give(L"second", 13, {L"c", L"d"});
    list->Show();
    // Rows 0 and 1 are "a" and "b" of the first quest, rows 2 and 3 are "c" and "d" of the second.
    // The indices below rest on this order.
    ASSERT_EQ(list->GetEntries().size(), 4u);
    // A press anywhere: the row button, the state picture and "readmore" all select the row.
    list->GetEntries()[0]->OnClicked();
    EXPECT_EQ(list->GetSelectedEntry(), list->GetEntries()[0]);
    EXPECT_TRUE(list->GetEntries()[0]->GetHighlight()->visible);
    EXPECT_TRUE(list->GetEditorButton(1)->enabled);
    EXPECT_TRUE(list->GetEditorButton(2)->enabled);

    // The refresh keeps the selection by quest and not by row: row 0 was pressed, yet row 1 is
    // selected afterwards, as it is the last row of the same quest. Code that acts on the selected
    // objective must allow for that.
    list->Refresh();
    ASSERT_NE(list->GetSelectedEntry(), nullptr);
    EXPECT_EQ(list->GetSelectedEntry(), list->GetEntries()[1]) << "the quest's last row";
    EXPECT_EQ(list->GetSelectedEntry()->GetQuestId(), first);
    EXPECT_FALSE(list->GetSelectedEntry()->GetHighlight()->visible) << "only a press lights a row";
    EXPECT_TRUE(list->GetEditorButton(1)->enabled);

    // A quest that goes while listed: its rows stay until the next refresh, logged at an update.
    ASSERT_TRUE(QUESTSYSTEM()->RemoveQuest(first));
    list->UpdateEntries();
    // One line for each of the two rows that belong to the removed quest; the rows of the second
    // quest log nothing. The count is taken before the press and the refresh, so these cannot add
    // to it.
    EXPECT_EQ(ConsoleLinesWith(L"Quest with id " + std::to_wstring(first) + L" doesn't exist!"), 2u);
    list->GetEntries()[0]->OnClicked(); // a press on a row of a gone quest only selects it
    list->Refresh();
    EXPECT_EQ(list->GetEntries().size(), 2u);
    // Neither remaining row belongs to the selected quest, so the selection ends up empty and the
    // button that needs one is disabled.
    EXPECT_EQ(list->GetSelectedEntry(), nullptr);
    EXPECT_FALSE(list->GetEditorButton(1)->enabled);
    EXPECT_EQ(list->GetEntries()[0]->GetQuestId(), second);
}

TEST_F(GuiAvatarStatusQuestlistTest, ALayoutWithOneRowTemplateStillListsRowsWithoutAGap)
{
    Give(L"main", 13, {L"a", L"b", L"c"});
    // Replacing "|1|6|" by itself keeps the bundled layout as the reference. "|1|1|" leaves one
    // cell down, which is logged once and makes the rows follow each other without a gap.
    const struct
    {
        const char* templates; // the row vector's count of cells down
        std::size_t logged;
        bool gap;
    } cases[] = {{"|1|6|", 0, true}, {"|1|1|", 1, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.templates);
        // The singleton keeps the layout it has loaded, so it has to go before a changed table can
        // take effect.
        DeleteSingleton<GuiAvatarStatusQuestlist>();
        std::string table = BundledMenuTable("objectivelist");
        const std::size_t vector = table.find("|1|6|");
        ASSERT_NE(vector, std::string::npos);
        table.replace(vector, 5, c.templates);
        WriteTable("menu/objectivelist.txt", table);
        // Debug lines add up over the cases, so only the difference to this count is compared.
        const std::size_t before = DebugLinesWith(L"objectivelistentry needs two templates, has 1");
        list = GUIAVATARSTATUSQUESTLIST();
        // Init(false) loads the layout at once, so the template message can be counted right after
        // it.
        ASSERT_TRUE(list->Init(false));
        EXPECT_EQ(DebugLinesWith(L"objectivelistentry needs two templates, has 1") - before, c.logged);
        list->Show();
        const auto& rows = list->GetEntries();
        ASSERT_EQ(rows.size(), 3u);
        ASSERT_GT(list->GetEntryHeight(), 0);
        for (std::size_t i = 1; i < rows.size(); ++i)
        {
            // The distance from the top of one row to the top of the next. With a height of 20, a
            // pitch of 22 leaves a gap of 2 and a pitch of 20 leaves none; anything below 20 would
            // overlap.
            const std::int32_t pitch = rows[i]->pixelY - rows[i - 1]->pixelY;
            EXPECT_EQ(pitch > list->GetEntryHeight(), c.gap) << "pitch " << pitch;
            EXPECT_GE(pitch, list->GetEntryHeight()) << "rows never overlap";
        }
        list->Hide();
    }

    // No row vector at all: logged, the list stays unloaded and lists nothing.
    DeleteSingleton<GuiAvatarStatusQuestlist>();
    std::string table = BundledMenuTable("objectivelist");
    const std::size_t vector = table.find("Picture_Vector|objectivelistentry|");
    ASSERT_NE(vector, std::string::npos);
    // The 14 characters of "Picture_Vector" become "Picture", so the control keeps its name but is
    // no longer a vector.
    table.replace(vector, 14, "Picture");
    WriteTable("menu/objectivelist.txt", table);
    list = GUIAVATARSTATUSQUESTLIST();
    EXPECT_FALSE(list->Init(false));
    EXPECT_EQ(DebugLinesWith(L"objectivelistentry should be a vector."), 1u);
    // Showing and refreshing a list whose Init failed must do no harm. The quest from the start of
    // the test is still held, so the empty result comes from the failed layout.
    list->Show();
    list->Refresh();
    EXPECT_TRUE(list->GetEntries().empty());
}

TEST_F(GuiAvatarStatusQuestlistTest, ShowQuestOpensTheKindAndPressesTheQuestsFirstRow)
{
    Give(L"main", 13, {L"a"});
    // Kind 15 is opened under 14, which works because kind 14 lists the optional quests too. The
    // empty first text makes index 1 the quest's first row.
    const std::int32_t side = Give(L"side", 15, {L"", L"b", L"c"});
    // ShowQuest presses a row and the press opens this panel, so its layout has to be loaded
    // beforehand.
    ASSERT_TRUE(GUIINSTRUCTIONPANEL()->Init(false));
    list->ShowQuest(side, 14);
    EXPECT_TRUE(Open(list));
    EXPECT_EQ(list->GetShownKind(), 14);
    ASSERT_NE(list->GetSelectedEntry(), nullptr);
    EXPECT_EQ(list->GetSelectedEntry()->GetQuestId(), side);
    EXPECT_EQ(list->GetSelectedEntry()->GetObjectiveIndex(), 1u);
    EXPECT_TRUE(list->GetSelectedEntry()->GetHighlight()->visible);
    EXPECT_TRUE(Open(GUIINSTRUCTIONPANEL())) << "the quest's text is shown";

    // A level with a location source shows the primary quests again on every show.
    list->Hide();
    // Without a location source the kind survives a hide and a show; with one, the next show falls
    // back to 13.
    list->Show();
    EXPECT_EQ(list->GetShownKind(), 14);
    world.locationSource = L"source";
    list->Hide();
    list->Show();
    EXPECT_EQ(list->GetShownKind(), 13);
}

TEST_F(GuiAvatarStatusQuestlistTest, TheEditorButtonsShowInTheEditorAndDeleteAnObjective)
{
    const std::int32_t id = Give(L"build", 13, {L"a", L"b", L"c"});
    list->Show();
    for (std::size_t button = 0; button < 5; ++button)
    {
        EXPECT_FALSE(list->GetEditorButton(button)->visible) << button;
    }
    // A requested state takes effect in Update. The qualified name calls exactly that class's
    // Update and bypasses any override in the application.
    application->RequestState("editor", true);
    application->StringStateMachine::Update();
    // The buttons are checked after a fresh show, once the state has changed.
    list->Hide();
    list->Show();
    EXPECT_TRUE(list->GetEditorButton(0)->visible);
    EXPECT_TRUE(list->GetEditorButton(0)->enabled);
    // Buttons 1 and 2 act on a selected row, so they are visible here but stay disabled until one
    // is pressed.
    for (std::size_t button : {1u, 2u})
    {
        EXPECT_TRUE(list->GetEditorButton(button)->visible) << button;
        EXPECT_FALSE(list->GetEditorButton(button)->enabled) << "nothing selected";
    }
    EXPECT_FALSE(list->GetEditorButton(3)->visible);
    EXPECT_FALSE(list->GetEditorButton(4)->visible);

    // Without a selection "delete" removes nothing.
    list->OnDelete();
    QuestHandle quest;
    ASSERT_TRUE(QUESTSYSTEM()->FindQuest(id, quest));
    EXPECT_EQ(quest->GetObjectives().size(), 3u);
    // Row 1 is "b" at index 1. Deleting it leaves "a" and "c", so "c" moves up to index 1.
    list->GetEntries()[1]->OnClicked();
    // The counter is static and runs on across tests, so only its growth is checked.
    const int destroyedBefore = TestObjective::destroyed;
    list->OnDelete();
    ASSERT_EQ(quest->GetObjectives().size(), 2u);
    EXPECT_EQ(quest->GetObjectives()[1]->GetText(), L"c");
    EXPECT_EQ(TestObjective::destroyed, destroyedBefore + 1) << "the removed objective is freed";
    EXPECT_EQ(list->GetSelectedEntry(), nullptr);
    EXPECT_EQ(list->GetEntries().size(), 2u);
}

TEST_F(GuiAvatarStatusQuestlistTest, TheEditorButtonsDriveTheObjectiveEditorScreens)
{
    Give(L"build", 13, {L"a"});
    GuiAppContainer typeList(nullptr, L"objectivetypelist", gui::GuiTypeContainer);
    GuiAppContainer editor(nullptr, L"objectiveeditor", gui::GuiTypeContainer);
    // A table with only its header row is enough for Init to succeed, and the test needs no
    // controls in either screen.
    WriteTable("menu/objectivetypelist.txt", "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n");
    WriteTable("menu/objectiveeditor.txt", "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n");
    ASSERT_TRUE(typeList.Init(false));
    ASSERT_TRUE(editor.Init(false));
    list->Show();

    list->OnNew();
    EXPECT_TRUE(Open(&typeList));
    // Editing needs a selected row, so the press has to come before OnEdit.
    list->GetEntries()[0]->OnClicked();
    list->OnEdit();
    EXPECT_FALSE(Open(&typeList)) << "editing hides the type list";
    EXPECT_TRUE(Open(&editor));
    list->OnNew();
    EXPECT_TRUE(Open(&typeList));
    EXPECT_FALSE(Open(&editor)) << "a new objective hides the editor";

    list->Hide();
    EXPECT_FALSE(Open(&typeList)) << "hiding the list hides both";
    EXPECT_FALSE(Open(&editor));
}
