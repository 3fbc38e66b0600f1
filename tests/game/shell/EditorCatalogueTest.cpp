// The level editor's catalogue of kinds and object names by category, on the bundled data and on
// a small store that shows what is left out, and the objectives' entries that read it.
#include "base/GameObject/GameObjectHooks.h"
#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/data/DataStart.h"
#include "base/utils/Singleton.h"
#include "game/objects/AppGameObject.h"
#include "game/quests/QuestObjectiveHooks.h"
#include "game/shell/StateEditor.h"

#include "tests/support/BundledSchemaFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
bool Holds(const std::vector<std::wstring>& names, const std::wstring& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

class EditorCatalogueBundled : public BundledSchemaFixture
{
protected:
    void TearDown() override
    {
        QuestObjectiveHooks::Reset();
        BundledSchemaFixture::TearDown();
    }
};

// A store of its own: kinds repeated and empty, a name in two folders, a category flag false or missing, a sub-folder
// and a folder whose name merely begins with the category's.
class EditorCatalogueFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.Write("init/datatypes.ini", "animal = bool\nplant = bool\nstaff = bool\nkind = string\n");
        folder.Write("init/animal/lion.ini", "animal = 1\nkind = lion\n");
        folder.Write("init/animal/lioness.ini", "animal = 1\nkind = lion\n");
        folder.Write("init/animal/cats/tiger.ini", "animal = 1\nkind = tiger\n");
        folder.Write("init/animal/cats/lion.ini", "animal = 1\nkind = lion\n");
        folder.Write("init/animal/nokind.ini", "animal = 1\n");
        folder.Write("init/animal/emptykind.ini", "animal = 1\nkind =\n");
        folder.Write("init/animal/notflagged.ini", "animal = 0\nkind = ghost\n");
        folder.Write("init/animal/unflagged.ini", "kind = shadow\n");
        folder.Write("init/animals/stray.ini", "animal = 1\nkind = stray\n");
        folder.Write("init/maintenance/keeper.ini", "staff = 1\nkind = keeper\n");
        GameObjectHooks hooks;
        AddDataStoreHooks(hooks);
        hooks.registerVariables = &AppGameObject::RegisterVariablesHook;
        GameObjectHooks::Install(hooks);
        DataImpl* store = DATA();
        store->SetProgramFolder(folder.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());
    }
    void TearDown() override
    {
        QuestObjectiveHooks::Reset();
        DestroySingletons();
        GameObjectHooks::Reset();
    }

    testsupport::TempFolder folder;
};
} // namespace

TEST_F(EditorCatalogueBundled, HoldsTheBundledKindsSortedAndDistinctAndTheStaffOfMaintenance)
{
    StateEditor* editor = STATEEDITOR();
    editor->BuildKindCatalogue();

    std::vector<std::string> kinds;
    ASSERT_TRUE(editor->FindKinds("animal", kinds));
    EXPECT_TRUE(std::is_sorted(kinds.begin(), kinds.end()));
    EXPECT_EQ(std::adjacent_find(kinds.begin(), kinds.end()), kinds.end()) << "each kind once";
    for (const char* kind : {"lion", "tiger", "leopard", "parrot"})
    {
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << kind;
    }
    std::vector<std::wstring> names;
    ASSERT_TRUE(editor->FindObjectNames("animal", names));
    EXPECT_TRUE(Holds(names, L"lion"));
    EXPECT_TRUE(Holds(names, L"tiger")) << "the sub-folder animal\\cats counts";

    ASSERT_TRUE(editor->FindObjectNames("staff", names));
    EXPECT_TRUE(Holds(names, L"zookeeper"));
    EXPECT_TRUE(Holds(names, L"gardener"));
    for (const char* category : {"plant", "visitor"})
    {
        EXPECT_TRUE(editor->FindKinds(category, kinds)) << category;
        EXPECT_TRUE(editor->FindObjectNames(category, names)) << category;
        EXPECT_FALSE(names.empty()) << category;
    }
    // The bundled shops carry no "service" flag: the category is catalogued, with no entries.
    EXPECT_TRUE(editor->FindObjectNames("service", names));
    EXPECT_FALSE(editor->FindKinds("maintenance", kinds)) << "categories go by key, not folder";
    EXPECT_TRUE(kinds.empty());
}

TEST_F(EditorCatalogueFixture, TakesFlaggedObjectsOfTheFolderAndItsSubFoldersOnly)
{
    StateEditor* editor = STATEEDITOR();
    editor->BuildKindCatalogue();

    std::vector<std::string> kinds;
    ASSERT_TRUE(editor->FindKinds("animal", kinds));
    EXPECT_EQ(kinds, (std::vector<std::string>{"lion", "tiger"}))
        << "no empty kind, none of an object flagged false or not at all, none of \"animals\"";
    std::vector<std::wstring> names;
    ASSERT_TRUE(editor->FindObjectNames("animal", names));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"emptykind", L"lion", L"lion", L"lioness", L"nokind", L"tiger"}))
        << "a name in two sub-folders is listed twice";

    ASSERT_TRUE(editor->FindKinds("staff", kinds));
    EXPECT_EQ(kinds, std::vector<std::string>{"keeper"});
    // A category without objects still has an entry: the catalogue was built for it.
    ASSERT_TRUE(editor->FindKinds("plant", kinds));
    EXPECT_TRUE(kinds.empty());

    // Asking changes nothing in the data: an object without the flag did not gain it.
    DataObjectRef unflagged(L"unflagged", L"animal");
    ASSERT_TRUE(unflagged);
    EXPECT_FALSE(Config::HasBool("animal", unflagged));

    // Building again replaces each entry rather than adding to it.
    editor->BuildKindCatalogue();
    ASSERT_TRUE(editor->FindObjectNames("animal", names));
    EXPECT_EQ(names.size(), 6u);
}

TEST_F(EditorCatalogueFixture, TheObjectivesEntriesAnswerFromTheEditorOnlyWhenItExists)
{
    QuestObjectiveHooks hooks;
    AddStateEditorQuestHooks(hooks);
    QuestObjectiveHooks::Install(hooks);

    std::vector<std::string> kinds{"left over"};
    EXPECT_FALSE(FindEditorKinds("animal", kinds)) << "no editor state: no entry, none made";
    EXPECT_TRUE(kinds.empty());
    EXPECT_FALSE(SingletonExists<StateEditor>());

    STATEEDITOR()->BuildKindCatalogue();
    EXPECT_TRUE(FindEditorKinds("animal", kinds));
    EXPECT_EQ(kinds, (std::vector<std::string>{"lion", "tiger"}));
    std::vector<std::wstring> names;
    EXPECT_TRUE(FindEditorObjectNames("staff", names));
    EXPECT_EQ(names, std::vector<std::wstring>{L"keeper"});
    EXPECT_FALSE(FindEditorKinds("rock", kinds));
    EXPECT_FALSE(FindEditorObjectNames("rock", names));
}
