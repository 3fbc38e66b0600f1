// Creating build objects: position, height, age and heading of the build object, its default
// child and attachments, and the types whose data is bad.
#include "BuildFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/time/CDateImpl.h"
#include "game/build/BuildSystemImpl.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

class BuildCreateTest : public BuildFixture
{
protected:
    GameObjectPtr Create(const wchar_t* folderName, const wchar_t* name)
    {
        BuildSystemImpl* build = BUILDSYSTEM();
        build->SetTool(folderName);
        return build->CreateObjectFromData(name, 0) ? Object(build->buildObjectId) : GameObjectPtr();
    }
};
} // namespace

TEST_F(BuildCreateTest, TheBuildObjectStartsAtThePointerFacingTheCamera)
{
    GLOBALDATE()->m_TicksPerDay = 500;
    PointAt(NiPoint3(400.0f, 400.0f, 0.0f));
    // The camera 100 degrees round from the pointer (x right, y down the screen).
    const float towards = 100.0f * kPi / 180.0f;
    CameraAt(NiPoint3(400.0f + 1000.0f * std::cos(towards), 400.0f - 1000.0f * std::sin(towards), 500.0f));

    BuildSystemImpl* build = BUILDSYSTEM();
    const GameObjectPtr bench = Create(L"test", L"bench");
    ASSERT_TRUE(bench);
    EXPECT_FLOAT_EQ(bench->Vec3At(TRANSLATION)->x, 400.0f);
    const float free = BuildSystemImpl::GetRotationZ(bench);
    EXPECT_NEAR(free, towards - 0.15f * kPi, 0.05f);
    EXPECT_FLOAT_EQ(build->rotationAngle, free);

    // With grid snap the heading is rounded to a quarter turn: 100 degrees less 27 gives 90.
    build->gridSnapActive = true;
    const GameObjectPtr snapped = Create(L"test", L"bench");
    ASSERT_TRUE(snapped);
    EXPECT_NEAR(BuildSystemImpl::GetRotationZ(snapped), kPi / 2.0f, 1e-4f);
    // "interactorleft" turns the interaction side to the camera: a further quarter.
    const GameObjectPtr kiosk = Create(L"test", L"kiosk");
    ASSERT_TRUE(kiosk);
    EXPECT_NEAR(BuildSystemImpl::GetRotationZ(kiosk), kPi, 1e-4f);

    // An animal over water 3 deep hangs 103 above the ground, plus the height offset; it gets
    // its age as life count.
    build->gridSnapActive = false;
    SetWaterDepth(3.0f);
    build->heightOffset = 7.0f;
    const GameObjectPtr lion = Create(L"animal", L"lion");
    ASSERT_TRUE(lion);
    EXPECT_FLOAT_EQ(lion->Vec3At(TRANSLATION)->z, 110.0f);
    EXPECT_EQ(*lion->Int64At(LIFECOUNT), 2 * 360 * 500);
}

TEST_F(BuildCreateTest, NothingIsCreatedWithoutFolderDataOrGround)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    const std::size_t before = GAMEOBJECTMANAGER()->GetObjectCount();
    EXPECT_FALSE(build->CreateObjectFromData(L"bench", 0));
    build->SetTool(L"test");
    EXPECT_FALSE(build->CreateObjectFromData(L"bench", 0));
    PointAt(NiPoint3(400.0f, 400.0f, 0.0f));
    EXPECT_FALSE(build->CreateObjectFromData(L"vanished", 0));
    PointAt(NiPoint3(std::nanf(""), 400.0f, 0.0f));
    EXPECT_FALSE(build->CreateObjectFromData(L"bench", 0));
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), before);
    EXPECT_EQ(build->buildObjectId, 0u);
}

TEST_F(BuildCreateTest, DefaultChildStandsWithItsParentAndAttachmentsAreMadeOnce)
{
    PointAt(NiPoint3(400.0f, 400.0f, 0.0f));
    const GameObjectPtr kiosk = Create(L"test", L"kiosk");
    ASSERT_TRUE(kiosk);
    // The sign and the three attachments hang on the kiosk.
    const std::vector<std::uint32_t>& children = *kiosk->ULongListAt(CHILDIDLIST);
    ASSERT_EQ(children.size(), 4u);
    GameObjectPtr sign;
    ASSERT_TRUE(GAMEOBJECTMANAGER()->FindObject(sign, L"sign", L"test"));
    EXPECT_NE(std::find(children.begin(), children.end(), sign->GetId()), children.end());
    EXPECT_EQ(*sign->ULongAt(PARENTID), kiosk->GetId());
    EXPECT_FLOAT_EQ(sign->Vec3At(TRANSLATION)->x, kiosk->Vec3At(TRANSLATION)->x);
    EXPECT_FLOAT_EQ(BuildSystemImpl::GetRotationZ(sign), BuildSystemImpl::GetRotationZ(kiosk));

    const std::vector<std::wstring> keys = *kiosk->WStringListAt(DEFAULTBASEATTACHMENTLIST);
    EXPECT_EQ(keys, (std::vector<std::wstring>{L"test\\awning", L"test\\lamp", L"test\\lamp2"}));
    for (const wchar_t* name : {L"awning", L"lamp", L"lamp2"})
    {
        GameObjectPtr attachment;
        ASSERT_TRUE(GAMEOBJECTMANAGER()->FindObject(attachment, name, L"test"));
        EXPECT_TRUE(OBJECTSUBORDINATOR()->IsChildOf(kiosk->GetId(), attachment->GetId()));
    }

    // A second run makes nothing.
    const std::size_t before = GAMEOBJECTMANAGER()->GetObjectCount();
    EXPECT_TRUE(BUILDSYSTEM()->CreateDefaultAttachments(kiosk));
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), before);
    EXPECT_EQ(*kiosk->WStringListAt(DEFAULTBASEATTACHMENTLIST), keys);
    EXPECT_FALSE(BUILDSYSTEM()->CreateDefaultAttachments(sign));
}

TEST_F(BuildCreateTest, MissingAndSelfNamingDefaultsEndWithoutCrashing)
{
    PointAt(NiPoint3(400.0f, 400.0f, 0.0f));
    // A child type that does not exist and an attachment that does not: the object is made,
    // the bad attachment logged and skipped, the good one made.
    const GameObjectPtr broken = Create(L"test", L"broken");
    ASSERT_TRUE(broken);
    GameObjectPtr lamp;
    ASSERT_TRUE(GAMEOBJECTMANAGER()->FindObject(lamp, L"lamp", L"test"));
    EXPECT_EQ(*broken->ULongListAt(CHILDIDLIST), std::vector<std::uint32_t>{lamp->GetId()});
    EXPECT_EQ(*broken->WStringListAt(DEFAULTBASEATTACHMENTLIST), std::vector<std::wstring>{L"test\\lamp"});
    EXPECT_TRUE(std::any_of(debug.begin(), debug.end(),
                            [](const std::wstring& line) {
                                return line.find(L"Invalid entry (test\\ghost) in defaultattachmentlist of broken") !=
                                       std::wstring::npos;
                            }));
    EXPECT_TRUE(
        std::any_of(debug.begin(), debug.end(),
                    [](const std::wstring& line)
                    { return line.find(L"Invalid defaultchild (test\\nothing) of broken") != std::wstring::npos; }));

    // A type that names itself as child and attachment stops at the depth limit.
    BUILDSYSTEM()->DropBuildObject(0);
    const std::size_t before = GAMEOBJECTMANAGER()->GetObjectCount();
    const GameObjectPtr loop = Create(L"test", L"loop");
    ASSERT_TRUE(loop);
    const std::size_t made = GAMEOBJECTMANAGER()->GetObjectCount() - before;
    EXPECT_GT(made, 1u);
    EXPECT_LT(made, 100000u);
    EXPECT_TRUE(std::any_of(console.begin(), console.end(),
                            [](const std::wstring& line)
                            { return line.find(L"nest deeper than") != std::wstring::npos; }));
}

TEST_F(BuildCreateTest, AnInventoryOwnerGetsNoSecondUniqueItemAndNothingIsLeftBehind)
{
    GameObjectPtr keeper;
    GAMEOBJECTMANAGER()->CreateObject(keeper, L"keeper", L"test", 0);
    ASSERT_TRUE(keeper);
    GameObjectPtr cap;
    GAMEOBJECTMANAGER()->CreateObject(cap, L"cap", L"test", 0);
    if (!keeper->HasULongList(INVENTORYLIST))
    {
        keeper->AddULongList("inventorylist", {});
    }
    keeper->ULongListAt(INVENTORYLIST)->push_back(cap->GetId());
    const std::size_t before = GAMEOBJECTMANAGER()->GetObjectCount();

    EXPECT_TRUE(BUILDSYSTEM()->CreateDefaultAttachments(keeper));
    // The lamp is listed and recorded; the second cap was made, refused and removed again.
    std::vector<std::uint32_t> caps;
    GAMEOBJECTMANAGER()->CollectObjectIds(caps, L"cap", L"test");
    EXPECT_EQ(caps, std::vector<std::uint32_t>{cap->GetId()});
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), before + 1);
    const std::vector<std::uint32_t>& items = *keeper->ULongListAt(INVENTORYLIST);
    ASSERT_EQ(items.size(), 2u);
    const GameObjectPtr lamp = Object(items[1]);
    ASSERT_TRUE(lamp);
    EXPECT_EQ(lamp->GetName(), L"lamp");
    EXPECT_EQ(*keeper->WStringListAt(DEFAULTBASEATTACHMENTLIST), std::vector<std::wstring>{L"test\\lamp"});
}
