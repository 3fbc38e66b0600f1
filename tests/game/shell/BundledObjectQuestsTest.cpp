// The free-play quests on game objects with the bundled data and the game's quest registry,
// headless on the bundled park with its systems started as in a run: the gate quest waits until a
// gate joins the fence of the enclosure whose post the level marks, the fence quest until that
// fence is also a closed ring again with the gate in it; neither passes before (a gate the fence
// tool places on its own beside the fence does not count). The fence tool sets the gate into a
// rail piece of the enclosure, which stands on level ground.
// The building quest is fulfilled when the butchery the level marks is selected.
// The user's quests saved and read back keep their states and address the same objects. No error
// line is written.
#include "BundledLevel.h"
#include "BundledVisitorParkStart.h"
#include "LogLines.h"
#include "MinimalApplication.h"
#include "TempFolder.h"

#include "base/Application/BaseApplication.h"
#include "base/Application/EventData.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/quest/Objective.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestHandle.h"
#include "base/quest/QuestSystem.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/FolderFileIndex.h"
#include "base/utils/XMLDocument.h"
#include "game/ai/AppAI.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/build/PlacementHint.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/Statistic.h"
#include "game/economy/UserManager.h"
#include "game/economy/UserQuestNodes.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/FindObjectByMarker.h"
#include "game/quests/AppQuestSystemInit.h"
#include "platform/win32/PathResolver.h"
#include "tools/levelterrain/FreePlayTerrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{
std::uint32_t ObjectQuestClock()
{
    return 5000;
}

class BundledObjectQuests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(BuildFreePlayLevelText(testsupport::BundledDataPath(), FreePlayLayout{}, levelText, error))
            << error;
        log.emplace(folder.ProgramPath() + L"\\log\\");
        ASSERT_TRUE(StartBundledVisitorPark(index, application, hub, &ObjectQuestClock, levelText));
        QuestSystem* quests = QUESTSYSTEM();
        const std::wstring init = win32::ToProgramPath((testsupport::BundledDataPath() / "init").string());
        ASSERT_TRUE(quests->Initialize({init}, false));
        ASSERT_TRUE(AppQuestSystemInit());
    }
    void TearDown() override
    {
        FOCUSSYSTEM()->ClearFocus();
        QUESTSYSTEM()->Clear();
        log.reset();
        GAMEOBJECTMANAGER()->Clear();
        SetBaseApplication(nullptr);
        application.reset();
        EconomyHooks::Reset();
        testsupport::StopBundledPark();
    }

    // An object of the bundled data placed by the game's creation, on a spot of a row south of
    // the middle; marked when a marker is given, as the level marks its objects.
    GameObjectPtr Place(const wchar_t* name, const wchar_t* folderName, float x, float y,
                        const std::wstring& marker = L"")
    {
        const float middle = TERRAIN()->GetTerrainSize() * 0.5f;
        GameObjectPtr object;
        AppGameObject::CreateObject(object, name, folderName, NiPoint3(middle + x, middle + y, 0.0f), -1.0f, true, 0, 0,
                                    0);
        EXPECT_TRUE(object);
        if (object && !marker.empty())
        {
            // Every placed object carries an (empty) marker.
            std::wstring* value = FindValue<VariableMap::WString>(*object, OBJECTMARKER);
            EXPECT_TRUE(value);
            if (value)
            {
                *value = marker;
            }
        }
        return object;
    }

    // Actors of the bundled data placed until `wanted` active ones carry the flag.
    void PlaceActors(const wchar_t* name, const wchar_t* folderName, std::size_t wanted, KeyId flag, float row)
    {
        const auto count = [flag]
        {
            std::size_t active = 0;
            for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetFlaggedObjects(flag))
            {
                active += object && object->TestBool(ACTIVE) && !AppGameObject::GetAIState(object) ? 1 : 0;
            }
            return active;
        };
        for (int i = 0; count() < wanted && i < 100; ++i)
        {
            Place(name, folderName, -500.0f + 100.0f * static_cast<float>(i), row);
        }
        ASSERT_EQ(count(), wanted);
    }

    testsupport::TempFolder folder;
    std::optional<LogLines> log;
    std::optional<MinimalApplication> application;
    FolderFileIndex index{win32::ToProgramPath(testsupport::BundledDataPath().string())};
    std::string levelText;
    AppAI* hub = nullptr;
};

// The names of the user's quests, in the user's order.
std::vector<std::wstring> HeldQuests()
{
    std::vector<QuestHandle> quests;
    USERMANAGER()->GetQuests(quests);
    std::vector<std::wstring> names;
    for (const QuestHandle& quest : quests)
    {
        names.push_back(quest->name);
    }
    return names;
}

// The objects the objectives of the user's quest of that name address.
std::vector<std::uint32_t> AddressedObjects(const std::wstring& name)
{
    QuestHandle quest;
    std::vector<std::uint32_t> ids;
    if (USERMANAGER()->FindQuest(name, quest))
    {
        for (Objective* objective : quest->GetObjectives())
        {
            ids.push_back(objective->FindObject());
        }
    }
    return ids;
}

// The marked object of the bundled level.
GameObjectPtr LevelMarked(const wchar_t* marker)
{
    GameObjectPtr object;
    FindObjectByMarker(*GAMEOBJECTMANAGER(), object, L"", marker);
    return object;
}

// The placed objects of that type.
std::vector<GameObjectPtr> PlacedOfType(const wchar_t* name)
{
    std::vector<GameObjectPtr> placed;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        if (object && object->GetName() == name && AppGameObject::IsActive(object))
        {
            placed.push_back(object);
        }
    }
    return placed;
}

// The catalogue's wooden gate set by the fence tool as a click sets it, the pointer on the
// ground at the point and the clicked object under it (null for open ground). True when the tool
// placed it; the hint it showed in `hint`.
bool SetGateWithTool(const NiPoint3& at, const GameObjectPtr& clicked, PlacementHint* hint = nullptr)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    GRAPHICSYSTEM()->mouseOnGround = true;
    GRAPHICSYSTEM()->mouseWorldPosition = at;
    build->SetTool(L"separator");
    if (!build->CreateObjectFromData(L"woodengate", 0) || build->toolName != L"fencetool")
    {
        return false;
    }
    const bool placed = build->PlaceObject(clicked);
    if (hint)
    {
        *hint = build->shownHint;
    }
    build->StopTool();
    return placed;
}

TEST_F(BundledObjectQuests, FenceGateAndButcheryQuestsFollowThePark)
{
    GameObjectPtr avatar;
    GAMEOBJECTMANAGER()->CreateObject(avatar, L"avatar", L"avatar", 900000);
    ASSERT_TRUE(avatar);
    UserManager* users = USERMANAGER();
    users->SetAvatarId(avatar->GetId());
    ECOSIM()->SetDeposit(100000);
    ASSERT_TRUE(BUILDSYSTEM()->Initialize());
    ASSERT_TRUE(BUILDTOOLS()->Initialize());

    // The level marks a post of its enclosure's closed fence ring and the butchery beside it.
    const GameObjectPtr post = LevelMarked(FreePlayFenceMarker);
    const GameObjectPtr butchery = LevelMarked(FreePlayBuildingMarker);
    ASSERT_TRUE(post && butchery);
    ASSERT_EQ(butchery->GetName(), L"butchery");
    ASSERT_TRUE(IsInLinkedRing(post, GetKeyIdLowerCase("obstacle")));
    const GameObjectPtr rail = GAMEOBJECTMANAGER()->ObjectOrNull(GetLinkedObjectIdById(post->GetId(), 0));
    ASSERT_TRUE(rail);
    ASSERT_EQ(rail->GetName(), L"woodfence_f");
    // The second park level's quest, done, gives the three.
    STATISTIC()->m_parkLevel = 2;
    ASSERT_TRUE(users->AddQuest(L"parklevel2"));
    PlaceActors(L"visitor", L"visitor", 10, VISITOR, -3000.0f);
    PlaceActors(L"lion", L"animal", 3, ANIMAL, 3000.0f);
    QuestSystem* quests = QUESTSYSTEM();
    quests->Update(EventData{});
    EXPECT_EQ(STATISTIC()->m_parkLevel, 3);
    EXPECT_EQ(HeldQuests(), (std::vector<std::wstring>{L"freeplay_fence", L"freeplay_gate", L"freeplay_kiosk"}));

    // Another building selected does not count; the marked butchery does.
    const GameObjectPtr other = Place(L"kiosk", L"building", 800.0f, 1500.0f);
    FOCUSSYSTEM()->AddFocusObject(other->GetId(), CFocusSystemImpl::kMainList, 0);
    quests->Update(EventData{});
    EXPECT_EQ(HeldQuests().size(), 3u);
    FOCUSSYSTEM()->ClearFocus();
    FOCUSSYSTEM()->AddFocusObject(butchery->GetId(), CFocusSystemImpl::kMainList, 0);
    quests->Update(EventData{});
    EXPECT_EQ(HeldQuests(), (std::vector<std::wstring>{L"freeplay_fence", L"freeplay_gate"}));
    FOCUSSYSTEM()->ClearFocus();

    // The user's quests saved and read back: the same quests address the same objects, the
    // enclosure's marked post.
    const std::vector<std::uint32_t> fenceObjects = AddressedObjects(L"freeplay_fence");
    const std::vector<std::uint32_t> gateObjects = AddressedObjects(L"freeplay_gate");
    EXPECT_EQ(fenceObjects, (std::vector<std::uint32_t>{post->GetId(), post->GetId()}));
    EXPECT_EQ(gateObjects, (std::vector<std::uint32_t>{post->GetId()}));
    const std::wstring path = folder.ProgramPath() + L"\\user.xml";
    {
        XMLDocument document;
        ASSERT_TRUE(document.Open(path, XMLDocument::kCreate));
        ASSERT_TRUE(WriteUserQuestNodes(*users, document, L"player"));
        document.Close();
    }
    users->RemoveAllQuests();
    ASSERT_TRUE(HeldQuests().empty());
    {
        XMLDocument document;
        ASSERT_TRUE(document.Open(path, XMLDocument::kRead));
        ASSERT_TRUE(ReadUserQuestNodes(*users, document));
    }
    EXPECT_EQ(HeldQuests(), (std::vector<std::wstring>{L"freeplay_fence", L"freeplay_gate"}));
    EXPECT_EQ(AddressedObjects(L"freeplay_fence"), fenceObjects);
    EXPECT_EQ(AddressedObjects(L"freeplay_gate"), gateObjects);
    quests->Update(EventData{});
    EXPECT_EQ(HeldQuests().size(), 2u) << "the closed ring without a gate keeps both quests";

    // A gate the tool places on its own outside the enclosure (south-west of the marked corner
    // post), between posts of its own, joins no part of the fence.
    const Vec3f at = *post->Vec3At(TRANSLATION);
    const Vec3f middle = *rail->Vec3At(TRANSLATION);
    ASSERT_TRUE(SetGateWithTool(NiPoint3(at.x - 1500.0f, at.y - 1500.0f, middle.z), GameObjectPtr()));
    ASSERT_EQ(PlacedOfType(L"woodengate_gate").size(), 1u);
    quests->Update(EventData{});
    EXPECT_EQ(HeldQuests().size(), 2u) << "a gate beside the fence counts for neither quest";

    // The ring opened far from the marked post (a rail piece there let go of its first post), then the tool's gate set
    // into the rail piece beside the marked post: the enclosure stands on level ground, so the piece's ends are level
    // enough for a gate. The gate replaces the piece and joins the marked post's fence, but the ring is still open.
    GameObjectPtr far;
    GameObjectPtr farPost;
    for (const GameObjectPtr& piece : PlacedOfType(L"woodfence_f"))
    {
        if (piece->Vec3At(TRANSLATION)->y > at.y + 1000.0f)
        {
            far = piece;
            farPost = GAMEOBJECTMANAGER()->ObjectOrNull(GetLinkedObjectIdById(piece->GetId(), 0));
            break;
        }
    }
    ASSERT_TRUE(far && farPost);
    RemoveLinkOneWay(far, farPost);
    RemoveLinkOneWay(farPost, far);
    ASSERT_FALSE(IsInLinkedRing(post, GetKeyIdLowerCase("obstacle")));
    const std::uint32_t railId = rail->GetId();
    PlacementHint hint = PlacementHint::kBuildOnGround;
    ASSERT_TRUE(SetGateWithTool(NiPoint3(middle.x, middle.y, middle.z), rail, &hint))
        << "hint " << static_cast<int>(hint);
    EXPECT_FALSE(GAMEOBJECTMANAGER()->ObjectOrNull(railId)) << "the gate replaces the rail piece";
    const std::vector<GameObjectPtr> gates = PlacedOfType(L"woodengate_gate");
    ASSERT_EQ(gates.size(), 2u);
    std::set<std::uint32_t> fence;
    CollectConnectedObjects(post->GetId(), fence);
    EXPECT_EQ(std::count_if(gates.begin(), gates.end(),
                            [&fence](const GameObjectPtr& gate) { return fence.count(gate->GetId()) != 0; }),
              1);
    quests->Update(EventData{});
    EXPECT_EQ(HeldQuests(), (std::vector<std::wstring>{L"freeplay_fence"})) << "the gate is in, the ring open";

    // The last piece joined again closes the ring with the gate in it.
    LinkObjectPtrs(farPost, far);
    EXPECT_TRUE(IsInLinkedRing(post, GetKeyIdLowerCase("obstacle")));
    quests->Update(EventData{});
    EXPECT_TRUE(HeldQuests().empty());
    EXPECT_EQ(log->Errors(L""), 0);
}
} // namespace
