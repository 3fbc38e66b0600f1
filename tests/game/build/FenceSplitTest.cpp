// Splitting a standing fence part at a gate or a jamb: where the new jambs stand and of which
// type, which sides are built, how the links are rewired, and the refusals of walls and data
// without the types.
#include "FenceCommitFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/build/CSnapSystemImpl.h"
#include "game/objects/AppGameObject.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
class FenceSplitTest : public FenceCommitFixture
{
protected:
    static bool LinkedBothWays(std::uint32_t a, std::uint32_t b)
    {
        const std::vector<std::uint32_t> fromA = Links(a);
        const std::vector<std::uint32_t> fromB = Links(b);
        return std::find(fromA.begin(), fromA.end(), b) != fromA.end() &&
               std::find(fromB.begin(), fromB.end(), a) != fromB.end();
    }
    // The standing part (of the type) whose back end is at x, 0 when none.
    static std::uint32_t SideFrom(float backX, const wchar_t* type = L"wfence_f")
    {
        for (const std::uint32_t id : ObjectsOf(type))
        {
            if (std::fabs(Object(id)->Vec3At(BACKTRANSLATION)->x - backX) < 0.01f)
            {
                return id;
            }
        }
        return 0;
    }
};

TEST_F(FenceSplitTest, AGateSplitsThePartBetweenTwoJambsAtItsEndsAndTheLinksFollowTheEnds)
{
    // The gate reaches 50 from its centre and its emitter 10 further: jambs 60 either side. The
    // emitter gate's own jamb type is taller than the fence's, so its jambs are of that type.
    const struct
    {
        const wchar_t* gate;
        const wchar_t* jambType;
        NiPoint3 at;
    } cases[] = {
        {L"wgate_gate", L"wfence_j", NiPoint3(400.0f, 400.0f, 0.0f)},
        {L"egate_gate", L"tall_j", NiPoint3(400.0f, 400.0f, 0.0f)},
        // Off the line by 5: the jambs still stand on the part's axis.
        {L"wgate_gate", L"wfence_j", NiPoint3(400.0f, 405.0f, 0.0f)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::wstring(c.gate) + L" " + std::to_wstring(c.at.y));
        std::uint32_t backEnd = 0;
        std::uint32_t frontEnd = 0;
        const GameObjectPtr part =
            StandingPart(NiPoint3(200.0f, 400.0f, 0.0f), NiPoint3(600.0f, 400.0f, 0.0f), &backEnd, &frontEnd);
        const std::uint32_t partId = part->GetId();
        const GameObjectPtr gate = PreviewJamb(c.gate, c.at);
        ASSERT_TRUE(gate);
        std::vector<std::uint32_t> created;
        SNAPSYSTEM()->startObjectId = 99;
        BUILDTOOLS()->InsertJambIntoFence(&created, gate, part);

        EXPECT_EQ(SNAPSYSTEM()->startObjectId, 0u);
        EXPECT_FALSE(Object(partId));
        ASSERT_EQ(created.size(), 2u);
        const GameObjectPtr back = Object(created[0]);
        const GameObjectPtr front = Object(created[1]);
        ASSERT_TRUE(back && front);
        EXPECT_EQ(back->GetName(), c.jambType);
        EXPECT_EQ(*back->Vec3At(TRANSLATION), NiPoint3(340.0f, 400.0f, 0.0f));
        EXPECT_EQ(*front->Vec3At(TRANSLATION), NiPoint3(460.0f, 400.0f, 0.0f));
        EXPECT_TRUE(AppGameObject::IsActive(back));

        const std::uint32_t backSide = SideFrom(200.0f);
        const std::uint32_t frontSide = SideFrom(460.0f);
        ASSERT_NE(backSide, 0u);
        ASSERT_NE(frontSide, 0u);
        EXPECT_EQ(*Object(backSide)->Vec3At(FRONTTRANSLATION), NiPoint3(340.0f, 400.0f, 0.0f));
        EXPECT_FLOAT_EQ(Object(backSide)->Vec3At(DIMENSION)->x, 70.0f);
        EXPECT_FLOAT_EQ(Object(frontSide)->Vec3At(DIMENSION)->z, 50.0f);
        EXPECT_TRUE(AppGameObject::IsActive(Object(frontSide)));
        // Each side between its old end and its new jamb, the gate on both jambs. The old back
        // jamb faces along the fence (the part lies ahead of it) and still gets the back side.
        EXPECT_TRUE(LinkedBothWays(backEnd, backSide));
        EXPECT_TRUE(LinkedBothWays(back->GetId(), backSide));
        EXPECT_TRUE(LinkedBothWays(front->GetId(), frontSide));
        EXPECT_TRUE(LinkedBothWays(frontEnd, frontSide));
        EXPECT_TRUE(LinkedBothWays(gate->GetId(), back->GetId()));
        EXPECT_TRUE(LinkedBothWays(gate->GetId(), front->GetId()));
        EXPECT_FALSE(LinkedBothWays(backEnd, frontSide));
        const std::vector<std::uint32_t> endLinks = Links(backEnd);
        EXPECT_EQ(std::count(endLinks.begin(), endLinks.end(), partId), 0);
        GAMEOBJECTMANAGER()->Clear();
    }
}

TEST_F(FenceSplitTest, AJambKeepsItsOwnTypeOnlyWhereThePartIsLowerThanIt)
{
    const struct
    {
        const wchar_t* jamb;
        const wchar_t* made;
    } cases[] = {{L"tall_j", L"tall_j"}, {L"wfence_j", L"wfence_j"}, {L"low_j", L"wfence_j"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.jamb);
        const GameObjectPtr part = StandingPart(NiPoint3(200.0f, 400.0f, 0.0f), NiPoint3(600.0f, 400.0f, 0.0f));
        const GameObjectPtr jamb = PreviewJamb(c.jamb, NiPoint3(300.0f, 400.0f, 0.0f));
        std::vector<std::uint32_t> created;
        BUILDTOOLS()->InsertJambIntoFence(&created, jamb, part);
        ASSERT_EQ(created.size(), 1u);
        const GameObjectPtr made = Object(created[0]);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->GetName(), c.made);
        EXPECT_EQ(SNAPSYSTEM()->startObjectId, created[0]);
        EXPECT_EQ(*made->Vec3At(TRANSLATION), NiPoint3(300.0f, 400.0f, 0.0f));
        // Both sides end at the one jamb.
        const std::vector<std::uint32_t> links = Links(made);
        EXPECT_EQ(links.size(), 2u);
        EXPECT_EQ(ObjectsOf(L"wfence_f").size(), 2u);
        GAMEOBJECTMANAGER()->Clear();
    }
}

TEST_F(FenceSplitTest, ASideNoLongerThanThePartIsThickIsLeftOutAndAGateAtTheBackEndStaysFinite)
{
    // 2 from the back end the side would be 1 long on each half, the part 5 thick.
    {
        const GameObjectPtr part = StandingPart(NiPoint3(200.0f, 400.0f, 0.0f), NiPoint3(600.0f, 400.0f, 0.0f));
        const GameObjectPtr gate = PreviewJamb(L"wgate_gate", NiPoint3(262.0f, 400.0f, 0.0f));
        std::vector<std::uint32_t> created;
        BUILDTOOLS()->InsertJambIntoFence(&created, gate, part);
        ASSERT_EQ(created.size(), 2u);
        EXPECT_EQ(SideFrom(200.0f), 0u);
        EXPECT_NE(SideFrom(322.0f), 0u);
        EXPECT_EQ(ObjectsOf(L"wfence_f").size(), 1u);
        GAMEOBJECTMANAGER()->Clear();
    }
    // A gate on the back end itself: there is no direction to move the jambs along, so both
    // stand at the end, never at a point that is not a number.
    const GameObjectPtr part = StandingPart(NiPoint3(200.0f, 400.0f, 0.0f), NiPoint3(600.0f, 400.0f, 0.0f));
    const GameObjectPtr gate = PreviewJamb(L"wgate_gate", NiPoint3(200.0f, 400.0f, 0.0f));
    std::vector<std::uint32_t> created;
    BUILDTOOLS()->InsertJambIntoFence(&created, gate, part);
    ASSERT_EQ(created.size(), 2u);
    for (const std::uint32_t id : created)
    {
        const NiPoint3 at = *Object(id)->Vec3At(TRANSLATION);
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
        EXPECT_EQ(at, NiPoint3(200.0f, 400.0f, 0.0f));
    }
    EXPECT_NE(SideFrom(200.0f), 0u);
    EXPECT_EQ(ObjectsOf(L"wfence_f").size(), 1u);
}

TEST_F(FenceSplitTest, WithoutItsJambTypeThePartStaysWholeAndNothingIsLinked)
{
    // The "nowall" parts have no "_j" type of their own and the jamb a gate would get is missing.
    GameObjectPtr part;
    GAMEOBJECTMANAGER()->CreateObject(part, L"nowall_f", L"test", 0);
    SetVec3(part, "backtranslation", NiPoint3(200.0f, 400.0f, 0.0f));
    SetVec3(part, "fronttranslation", NiPoint3(600.0f, 400.0f, 0.0f));
    SetVec3(part, "translation", NiPoint3(400.0f, 400.0f, 0.0f));
    const GameObjectPtr gate = PreviewJamb(L"wgate_gate", NiPoint3(400.0f, 400.0f, 0.0f));
    std::vector<std::uint32_t> created;
    debug.clear();
    BUILDTOOLS()->InsertJambIntoFence(&created, gate, part);
    EXPECT_TRUE(created.empty());
    EXPECT_TRUE(Object(part->GetId()));
    EXPECT_TRUE(Links(gate).empty());
    EXPECT_TRUE(Logged(debug, L"nowall_j in test not found"));
    // Nothing to split with or into.
    BUILDTOOLS()->InsertJambIntoFence(&created, GameObjectPtr(), part);
    BUILDTOOLS()->InsertJambIntoFence(&created, gate, GameObjectPtr());
    EXPECT_TRUE(created.empty());
}

TEST_F(FenceSplitTest, AWallSideNeedsAWallToolWithStepSizes)
{
    const GameObjectPtr jamb = PreviewJamb(L"wfence_j", NiPoint3(300.0f, 400.0f, 0.0f));
    const struct
    {
        const wchar_t* part;
        const wchar_t* message;
    } cases[] = {{L"wall_f", L"Fencetool wall/test has no steps defined"},
                 {L"nowall_f", L"could not create fencetool! nowall/test"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.part);
        GameObjectPtr part;
        GAMEOBJECTMANAGER()->CreateObject(part, c.part, L"test", 0);
        SetVec3(part, "backtranslation", NiPoint3(200.0f, 400.0f, 0.0f));
        SetVec3(part, "fronttranslation", NiPoint3(600.0f, 400.0f, 0.0f));
        const std::size_t objects = GAMEOBJECTMANAGER()->GetObjectCount();
        debug.clear();
        EXPECT_EQ(BUILDTOOLS()->BuildFenceSide(part, jamb->GetId(), true), 0u);
        EXPECT_TRUE(Logged(debug, c.message));
        // The wall's build object went again.
        EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), objects);
    }
    // No side without a part or its jamb.
    EXPECT_EQ(BUILDTOOLS()->BuildFenceSide(GameObjectPtr(), jamb->GetId(), true), 0u);
    EXPECT_EQ(BUILDTOOLS()->BuildFenceSide(Object(jamb->GetId()), 0, false), 0u);
}
} // namespace
