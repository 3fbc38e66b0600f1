// The fence controller's commit and cancel over hand-made previews: the ends joined (reused,
// replaced, split), plants sold, the booking order, links to ends that went away, the catwalk's
// doors on cancel; and the joint angles and the on-object test.
#include "FenceCommitFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectVariablesXml.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/utils/XMLDocument.h"
#include "game/build/BuildControllerSet.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/build/CFenceBuildController.h"
#include "game/build/CSnapSystemImpl.h"
#include "game/economy/EcoSimImpl.h"
#include "game/objects/AppGameObject.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{
// Each test lays a preview by hand with FillPreview, sets the snap system's start and end ids to
// say what the ends touch (0 for bare ground), and then runs Commit or Cancel. buildObject is the
// wfence object that every Commit here is given; it is no part of the preview.
class FenceCommitTest : public FenceCommitFixture
{
protected:
    void SetUp() override
    {
        FenceCommitFixture::SetUp();
        GameObjectPtr build;
        GAMEOBJECTMANAGER()->CreateObject(build, L"wfence", L"test", 0);
        buildObject = build;
    }
    void TearDown() override
    {
        // The handle is dropped before the base teardown, the reverse of SetUp, so the test no
        // longer holds the object when the fixture goes.
        buildObject = GameObjectPtr();
        FenceCommitFixture::TearDown();
    }

    // What the economy asks for the objects (0 for ids that name none).
    static std::int64_t PriceOf(const std::vector<std::uint32_t>& ids)
    {
        // Tests call this before Commit: a commit may delete preview jambs, and a vanished id
        // would then add 0 and make the expected price too low.
        std::int64_t sum = 0;
        for (const std::uint32_t id : ids)
        {
            sum += ECOSIM()->PurchasePrice(Object(id));
        }
        return sum;
    }
    // Every standing fence part is linked to two standing jambs, and every id in a link list
    // names an object.
    static void ExpectConsistent()
    {
        for (const wchar_t* type : {L"wfence_f"})
        {
            for (const std::uint32_t part : ObjectsOf(type))
            {
                int jambs = 0;
                for (const std::uint32_t linked : Links(part))
                {
                    const GameObjectPtr object = Object(linked);
                    EXPECT_TRUE(object) << "part " << part << " links to vanished " << linked;
                    // A vanished link has already failed the check above, but the loop goes on, so
                    // the null test must come before TestBool. Links to things that are not jambs
                    // are allowed; only the number of jambs has to be two.
                    jambs += object && object->TestBool(JAMB) ? 1 : 0;
                }
                EXPECT_EQ(jambs, 2) << "part " << part;
            }
        }
    }
    // Looks in a's list only. A link that must hold both ways needs two calls with the ids
    // swapped, as the joint test makes them.
    static bool IsLinked(std::uint32_t a, std::uint32_t b)
    {
        const std::vector<std::uint32_t> links = Links(a);
        return std::find(links.begin(), links.end(), b) != links.end();
    }

    GameObjectPtr buildObject;
};

TEST_F(FenceCommitTest, ACommitOnTheGroundBooksJambsThenPartsFromLastToFirstAndLinksThem)
{
    CFenceBuildController fence;
    FillPreview(fence,
                {NiPoint3(200.0f, 400.0f, 0.0f), NiPoint3(400.0f, 400.0f, 0.0f), NiPoint3(600.0f, 400.0f, 0.0f)});
    // The ids are copied first because a commit that succeeds empties both lists, and everything
    // below is checked by id.
    const std::vector<std::uint32_t> jambs = fence.jambIds;
    const std::vector<std::uint32_t> parts = fence.partIds;
    std::vector<std::uint32_t> all = jambs;
    all.insert(all.end(), parts.begin(), parts.end());
    const std::int64_t price = PriceOf(all);
    ASSERT_GT(price, 0);
    // Set to the opposite of the value expected at the end, so that the last check proves that
    // Commit turned it back on.
    fence.decideBend = false;

    ASSERT_TRUE(fence.Commit(buildObject));
    EXPECT_TRUE(fence.jambIds.empty());
    EXPECT_TRUE(fence.partIds.empty());
    EXPECT_EQ(ECOSIM()->GetDeposit(), 100000 - price);
    // Jambs from the last to the first, then the parts likewise; each paid.
    const std::vector<std::uint32_t> order = {jambs[2], jambs[1], jambs[0], parts[1], parts[0]};
    std::vector<std::uint32_t> paid;
    // Entries recorded as unpaid are passed over, so the order is checked for paid objects only.
    for (const auto& [id, isPaid] : recorded)
    {
        if (isPaid)
        {
            paid.push_back(id);
        }
    }
    EXPECT_EQ(paid, order);
    for (const std::uint32_t id : all)
    {
        EXPECT_TRUE(AppGameObject::IsActive(Object(id)));
    }
    // The lists are compared with their order: the back jamb comes first, then the front one. The
    // middle jamb at x = 400 is the front of the first part and the back of the second.
    EXPECT_EQ(Links(parts[0]), (std::vector<std::uint32_t>{jambs[0], jambs[1]}));
    EXPECT_EQ(Links(parts[1]), (std::vector<std::uint32_t>{jambs[1], jambs[2]}));
    ExpectConsistent();
    // The next piece starts at the new end, in a fresh undo step.
    EXPECT_EQ(SNAPSYSTEM()->startObjectId, jambs[2]);
    EXPECT_EQ(SNAPSYSTEM()->endObjectId, 0u);
    // One step ended and one begun by a single Commit: the piece just built closes its step, and
    // the one opened after it is left for the next piece.
    EXPECT_EQ(stepsEnded, 1);
    EXPECT_EQ(stepsBegun, 1);
    EXPECT_TRUE(fence.decideBend);
}

TEST_F(FenceCommitTest, ACommittedFenceKeepsItsLengthsPricesAndLinksThroughASaveAndALoad)
{
    CFenceBuildController fence;
    // The two sides are 300 and 160 long and meet at a right angle, so the parts differ in length
    // and direction, and a mix-up between them would show. Half of each gives the 150 and 80
    // expected below.
    FillPreview(fence,
                {NiPoint3(200.0f, 400.0f, 0.0f), NiPoint3(500.0f, 400.0f, 0.0f), NiPoint3(500.0f, 560.0f, 0.0f)});
    // Three jambs come first, so the two parts sit at indexes 3 and 4; the length checks below
    // count on that.
    std::vector<std::uint32_t> built = fence.jambIds;
    built.insert(built.end(), fence.partIds.begin(), fence.partIds.end());
    ASSERT_TRUE(fence.Commit(buildObject));

    // Holds copies of the values, not pointers into the objects, because the objects are removed
    // before the comparison is made.
    struct Standing
    {
        std::wstring name;
        std::wstring folder;
        Vec3f dimension;
        Vec3f back;
        Vec3f front;
        std::int32_t price;
        std::vector<std::uint32_t> links;
    };
    std::vector<Standing> before;
    for (const std::uint32_t id : built)
    {
        const GameObjectPtr object = Object(id);
        ASSERT_TRUE(object);
        // An object without the key yields a default vector, so jambs and parts can go through the
        // same code; the back and front values are compared later for fences only.
        const auto vec3 = [&](KeyId key) { return object->HasVec3(key) ? *object->Vec3At(key) : Vec3f(); };
        before.push_back({object->GetName(), object->GetFolder(), vec3(DIMENSION), vec3(BACKTRANSLATION),
                          vec3(FRONTTRANSLATION), ECOSIM()->PurchasePrice(object), Links(object)});
    }
    // Each part reaches from post to post (DIMENSION x is half its length).
    EXPECT_NEAR(before[3].dimension.x, 150.0f, 0.01f);
    EXPECT_NEAR(before[4].dimension.x, 80.0f, 0.01f);

    // Saved as the park is, taken out, and read back into fresh objects of the same ids, which
    // the load then activates.
    const std::wstring file = (folder.Path() / "park.xml").wstring();
    {
        XMLDocument document;
        document.SetCompress(false);
        ASSERT_TRUE(document.Open(file, XMLDocument::kCreate));
        for (const std::uint32_t id : built)
        {
            // Each object gets an element of its own, found again by its id when reading. The
            // letter in front is needed because an XML name may not begin with a digit.
            ASSERT_TRUE(document.Enter("o" + std::to_string(id)));
            ASSERT_TRUE(SaveGameObjectVariables(*Object(id), document));
            document.Leave();
        }
        ASSERT_TRUE(document.Close());
    }
    for (const std::uint32_t id : built)
    {
        // Each object is deactivated while the manager can still find it by id, and only then
        // removed; that frees the id for the object made from the file.
        AppGameObject::DeactivateById(id, true);
        GAMEOBJECTMANAGER()->RemoveObject(id);
    }
    {
        XMLDocument document;
        ASSERT_TRUE(document.Open(file, XMLDocument::kRead));
        for (std::size_t i = 0; i < built.size(); ++i)
        {
            GameObjectPtr object;
            // The old id is asked for on purpose: the saved links are lists of ids, and they would
            // point to nothing if the fresh objects were numbered anew.
            GAMEOBJECTMANAGER()->CreateObject(object, before[i].name, before[i].folder, built[i]);
            ASSERT_TRUE(object);
            ASSERT_TRUE(document.Enter("o" + std::to_string(built[i])));
            LoadGameObjectVariables(document, *object, kFirstVersionWithPaths);
            document.Leave();
        }
    }
    // Activation waits for a loop of its own, after all objects have been read. The jambs come
    // before the parts they are linked to, so activating while reading would meet links to objects
    // that do not exist yet.
    for (std::size_t i = 0; i < built.size(); ++i)
    {
        const GameObjectPtr object = Object(built[i]);
        AppGameObject::Activate(object, true);
        SCOPED_TRACE(i);
        const auto expectNear = [](const Vec3f& got, const Vec3f& want)
        {
            EXPECT_NEAR(got.x, want.x, 0.01f);
            EXPECT_NEAR(got.y, want.y, 0.01f);
            EXPECT_NEAR(got.z, want.z, 0.01f);
        };
        expectNear(*object->Vec3At(DIMENSION), before[i].dimension);
        if (object->TestBool(FENCE))
        {
            expectNear(*object->Vec3At(BACKTRANSLATION), before[i].back);
            expectNear(*object->Vec3At(FRONTTRANSLATION), before[i].front);
        }
        EXPECT_EQ(ECOSIM()->PurchasePrice(object), before[i].price);
        // The list must match element by element, so a load that kept the same links in another
        // order would fail here too.
        EXPECT_EQ(Links(object), before[i].links);
    }
    ExpectConsistent();
}

TEST_F(FenceCommitTest, APieceFromAnObjectBackToItBuildsNothingAndStartsAgainThere)
{
    std::uint32_t backEnd = 0;
    StandingPart(NiPoint3(200.0f, 400.0f, 0.0f), NiPoint3(600.0f, 400.0f, 0.0f), &backEnd);
    CFenceBuildController fence;
    FillPreview(fence, {NiPoint3(200.0f, 400.0f, 0.0f), NiPoint3(200.0f, 800.0f, 0.0f)});
    const std::vector<std::uint32_t> preview = {fence.jambIds[0], fence.jambIds[1], fence.partIds[0]};
    const cPosition there = *Object(backEnd)->PositionAt(POSITION);
    // Guards the test itself: if the preview already started at the jamb's position, the equality
    // after the commit would prove nothing.
    ASSERT_FALSE(fence.startPosition == there);
    SNAPSYSTEM()->startObjectId = backEnd;
    // Both ends name the same object, and this alone makes the piece void; the preview's own
    // points lie 400 apart.
    SNAPSYSTEM()->endObjectId = backEnd;

    // Commit answers true although nothing was built, since the piece is dealt with and its
    // preview is gone. In the blocked account test it answers false and the preview stays.
    ASSERT_TRUE(fence.Commit(buildObject));
    for (const std::uint32_t id : preview)
    {
        EXPECT_FALSE(Object(id));
    }
    EXPECT_EQ(fence.startPosition, there);
    EXPECT_EQ(ECOSIM()->GetDeposit(), 100000);
    EXPECT_TRUE(recorded.empty());
}

TEST_F(FenceCommitTest, AnEndJambIsReplacedByATallerOneAndReusedOtherwise)
{
    // The preview's jambs are 50 high.
    const struct
    {
        // The old jamb gives way only if it is lower than the preview's. The wfence_j rows pin the
        // case of equal height, where the old one stays, and the tall_j row the case of a higher
        // one.
        const wchar_t* existing;
        bool replaced;
        bool atStart;
    } cases[] = {{L"low_j", true, false},
                 {L"wfence_j", false, false},
                 {L"tall_j", false, false},
                 {L"low_j", true, true},
                 {L"wfence_j", false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::wstring(c.existing) + (c.atStart ? L" at the start" : L" at the end"));
        // The old jamb ends a fence part already.
        const NiPoint3 joint(600.0f, 400.0f, 0.0f);
        // Preview helpers build the old fence as well; activating the objects and linking them by
        // hand is what makes them standing ones.
        const GameObjectPtr old = PreviewJamb(c.existing, joint);
        AppGameObject::Activate(old, true);
        const GameObjectPtr oldPart = PreviewPart(L"wfence_f", joint, NiPoint3(600.0f, 800.0f, 0.0f));
        const GameObjectPtr farEnd = PreviewJamb(L"wfence_j", NiPoint3(600.0f, 800.0f, 0.0f));
        AppGameObject::Activate(oldPart, true);
        AppGameObject::Activate(farEnd, true);
        LinkObjects(old->GetId(), oldPart->GetId());
        LinkObjects(farEnd->GetId(), oldPart->GetId());

        CFenceBuildController fence;
        if (c.atStart)
        {
            // At the start the joint must be the first point, so that the preview's first jamb
            // lies on the old one; in the other branch it is the last point for the same reason.
            FillPreview(fence, {joint, NiPoint3(1000.0f, 400.0f, 0.0f)});
            SNAPSYSTEM()->startObjectId = old->GetId();
        }
        else
        {
            FillPreview(fence, {NiPoint3(200.0f, 400.0f, 0.0f), joint});
            SNAPSYSTEM()->endObjectId = old->GetId();
        }
        // The preview's own jamb at the joint, read before the commit empties the lists. Either
        // this one or the old one survives, never both.
        const std::uint32_t own = c.atStart ? fence.jambIds.front() : fence.jambIds.back();
        const std::uint32_t part = fence.partIds[0];
        ASSERT_TRUE(fence.Commit(buildObject));

        const std::uint32_t standing = c.replaced ? own : old->GetId();
        const std::uint32_t gone = c.replaced ? old->GetId() : own;
        EXPECT_TRUE(Object(standing));
        EXPECT_FALSE(Object(gone));
        // The joint jamb holds the new part and the old one.
        EXPECT_TRUE(IsLinked(standing, part));
        EXPECT_TRUE(IsLinked(standing, oldPart->GetId()));
        // The old part has to know the surviving jamb as well, and must have lost the other: a
        // replacement that rewired only the jamb's side would leave the part with a link to a
        // deleted id.
        EXPECT_TRUE(IsLinked(oldPart->GetId(), standing));
        EXPECT_FALSE(IsLinked(oldPart->GetId(), gone));
        ExpectConsistent();
        // The commit leaves its new end as the next start, so the ids are zeroed along with the
        // objects; otherwise the next case would begin at a jamb that is gone.
        GAMEOBJECTMANAGER()->Clear();
        SNAPSYSTEM()->startObjectId = 0;
        SNAPSYSTEM()->endObjectId = 0;
    }
}

TEST_F(FenceCommitTest, EndingOnAFencePartSplitsItAtTheNewJamb)
{
    std::uint32_t backEnd = 0;
    std::uint32_t frontEnd = 0;
    // The crossed part runs from y = 200 to y = 800 and the new piece meets it at y = 400, so the
    // halves are 200 and 400 long and cannot be mistaken for each other.
    const GameObjectPtr crossed =
        StandingPart(NiPoint3(600.0f, 200.0f, 0.0f), NiPoint3(600.0f, 800.0f, 0.0f), &backEnd, &frontEnd);
    const std::uint32_t crossedId = crossed->GetId();
    CFenceBuildController fence;
    FillPreview(fence, {NiPoint3(200.0f, 400.0f, 0.0f), NiPoint3(600.0f, 400.0f, 0.0f)});
    const std::uint32_t previewEnd = fence.jambIds.back();
    const std::uint32_t part = fence.partIds[0];
    // The end names a fence part and not a jamb, which is what calls for a split.
    SNAPSYSTEM()->endObjectId = crossedId;
    // The preview's end jamb is left out of the sum, because the jamb made by the split takes its
    // place and the preview's is deleted unpaid.
    const std::int64_t price = PriceOf({fence.jambIds[0], part});

    ASSERT_TRUE(fence.Commit(buildObject));
    EXPECT_FALSE(Object(crossedId));
    EXPECT_FALSE(Object(previewEnd));
    // The split's jamb is the new end: it holds the new part and both halves of the old one.
    const std::uint32_t joint = SNAPSYSTEM()->startObjectId;
    ASSERT_TRUE(Object(joint));
    EXPECT_EQ(*Object(joint)->Vec3At(TRANSLATION), NiPoint3(600.0f, 400.0f, 0.0f));
    EXPECT_TRUE(IsLinked(joint, part));
    EXPECT_EQ(Links(joint).size(), 3u);
    // Three parts stand: the new one and the two halves. The part that was crossed is gone and
    // does not count.
    EXPECT_EQ(ObjectsOf(L"wfence_f").size(), 3u);
    ExpectConsistent();
    // Only what the preview added is paid for: the split's own pieces are free.
    EXPECT_EQ(ECOSIM()->GetDeposit(), 100000 - price);
}

TEST_F(FenceCommitTest, PlantsUnderTheFenceAreSoldOnCommitNotBefore)
{
    // Planted: standing in the park with the size of their model.
    const GameObjectPtr under = PreviewJamb(L"bush", NiPoint3(400.0f, 400.0f, 0.0f));
    // This bush stands 600 away from the fence line at y = 400 and must outlive the commit, which
    // shows that only plants in the way are sold.
    const GameObjectPtr beside = PreviewJamb(L"bush", NiPoint3(400.0f, 1000.0f, 0.0f));
    AppGameObject::Activate(under, true);
    AppGameObject::Activate(beside, true);
    CFenceBuildController fence;
    FillPreview(fence, {NiPoint3(200.0f, 400.0f, 0.0f), NiPoint3(600.0f, 400.0f, 0.0f)});
    std::vector<std::uint32_t> all = fence.jambIds;
    all.push_back(fence.partIds[0]);
    const std::int64_t price = PriceOf(all);
    // The value is asked for while the bush still stands, as the commit deletes it. The check that
    // it is above zero keeps the deposit sum from passing without a sale.
    const std::int64_t sale = ECOSIM()->SellValue(under);
    ASSERT_GT(sale, 0);
    EXPECT_TRUE(Object(under->GetId()));

    ASSERT_TRUE(fence.Commit(buildObject));
    // The test's own handle still gives the id after the sale; Object then tells whether the
    // manager knows it.
    EXPECT_FALSE(Object(under->GetId()));
    EXPECT_TRUE(Object(beside->GetId()));
    EXPECT_EQ(ECOSIM()->GetDeposit(), 100000 - price + sale);
}

TEST_F(FenceCommitTest, EndingOnAStationWithoutAFreeEndStopsTheTool)
{
    // A station already holding two rail pieces has no free end left.
    const NiPoint3 at(600.0f, 400.0f, 0.0f);
    const GameObjectPtr station = PreviewJamb(L"station", at);
    AppGameObject::Activate(station, true);
    // The pieces leave the station in opposite directions, to y = 200 and y = 600. They are linked
    // but not activated: the links alone use up both ends.
    for (const float y : {200.0f, 600.0f})
    {
        const GameObjectPtr piece = PreviewPart(L"track_f", at, NiPoint3(600.0f, y, 0.0f));
        LinkObjects(station->GetId(), piece->GetId());
    }
    CFenceBuildController fence;
    FillPreview(fence, {NiPoint3(200.0f, 400.0f, 0.0f), at});
    const std::uint32_t part = fence.partIds[0];
    // The drag flag and the build folder are given values that differ from those of a stopped
    // tool, so the checks below see them being cleared.
    fence.dragStarted = true;
    BUILDSYSTEM()->buildFolder = L"test";
    SNAPSYSTEM()->endObjectId = station->GetId();

    ASSERT_TRUE(fence.Commit(buildObject));
    // The part stands, joined to the station; the drag is over and the tool stopped.
    EXPECT_TRUE(AppGameObject::IsActive(Object(part)));
    EXPECT_TRUE(IsLinked(part, station->GetId()));
    EXPECT_FALSE(fence.dragStarted);
    // On open ground the next piece would start at the new end; here the start is 0, because the
    // fence cannot go on from a full station.
    EXPECT_EQ(SNAPSYSTEM()->startObjectId, 0u);
    EXPECT_TRUE(BUILDSYSTEM()->buildFolder.empty());
}

TEST_F(FenceCommitTest, ABlockedAccountKeepsThePreviewAndBooksNothing)
{
    const std::vector<std::string> accounts = {"construction", "plant", "animal", "salary", "ground"};
    // Limits and accounts go together by index. INT32_MIN keeps the other accounts from blocking,
    // so only construction, with its limit of 0, can refuse a deposit of -500.
    std::vector<std::int32_t> blocking(accounts.size(), INT32_MIN);
    blocking[0] = 0;
    ECOSIM()->ApplySettings({accounts, blocking, std::vector<std::int32_t>(accounts.size(), 1000), 0.0f});
    ECOSIM()->SetDeposit(-500);
    CFenceBuildController fence;
    FillPreview(fence, {NiPoint3(200.0f, 400.0f, 0.0f), NiPoint3(600.0f, 400.0f, 0.0f)});
    EXPECT_FALSE(fence.Commit(buildObject));
    // Both jambs and the part stay in the lists, still inactive, so the same preview can be
    // committed again later.
    EXPECT_EQ(fence.jambIds.size(), 2u);
    EXPECT_EQ(fence.partIds.size(), 1u);
    EXPECT_FALSE(AppGameObject::IsActive(Object(fence.partIds[0])));
    EXPECT_EQ(ECOSIM()->GetDeposit(), -500);
}

TEST_F(FenceCommitTest, EndsThatVanishedLeaveAFenceOfLiveJambsAndAPriceOfWhatStands)
{
    // The start jamb, the end jamb and the split part the snap system names are gone.
    const struct
    {
        bool start;
        bool end;
        bool part;
    } cases[] = {{true, false, false}, {false, true, false}, {true, true, false}, {false, false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.start) + std::to_string(c.end) + std::to_string(c.part));
        ECOSIM()->SetDeposit(100000);
        // The object is made only to be removed again, which gives an id that once named a real
        // jamb or, in the last case, a part running through the first point.
        const GameObjectPtr gone =
            c.part ? PreviewPart(L"wfence_f", NiPoint3(200.0f, 0.0f, 0.0f), NiPoint3(200.0f, 800.0f, 0.0f))
                   : PreviewJamb(L"wfence_j", NiPoint3(200.0f, 400.0f, 0.0f));
        const std::uint32_t goneId = gone->GetId();
        GAMEOBJECTMANAGER()->RemoveObject(goneId);
        CFenceBuildController fence;
        FillPreview(fence,
                    {NiPoint3(200.0f, 400.0f, 0.0f), NiPoint3(400.0f, 400.0f, 0.0f), NiPoint3(600.0f, 400.0f, 0.0f)});
        std::vector<std::uint32_t> all = fence.jambIds;
        all.insert(all.end(), fence.partIds.begin(), fence.partIds.end());
        const std::int64_t price = PriceOf(all);
        SNAPSYSTEM()->startObjectId = c.start || c.part ? goneId : 0;
        // The end gets an id other than the start's. With the same id in both, the case where both
        // are gone would be taken for a piece from an object back to itself, which builds nothing.
        SNAPSYSTEM()->endObjectId = c.end ? goneId + 1000 : 0;

        ASSERT_TRUE(fence.Commit(buildObject));
        // With no live object to join, no preview jamb is replaced or dropped; all five objects
        // stand, and the price covers all of them.
        for (const std::uint32_t id : all)
        {
            EXPECT_TRUE(Object(id));
        }
        ExpectConsistent();
        EXPECT_EQ(ECOSIM()->GetDeposit(), 100000 - price);
        GAMEOBJECTMANAGER()->Clear();
        SNAPSYSTEM()->startObjectId = 0;
    }
}

TEST_F(FenceCommitTest, CancelDropsThePreviewAndRefreshesTheDoorsOfACatwalkStart)
{
    // A catwalk piece linked to a shed through a jamb; an old door hangs on the shed.
    const GameObjectPtr catwalk =
        PreviewPart(L"catwalk_f", NiPoint3(200.0f, 400.0f, 0.0f), NiPoint3(400.0f, 400.0f, 0.0f));
    const GameObjectPtr jamb = PreviewJamb(L"wfence_j", NiPoint3(400.0f, 400.0f, 0.0f));
    const GameObjectPtr shed = Make(L"shed", L"test", NiPoint3(800.0f, 800.0f, 0.0f));
    const GameObjectPtr oldDoor = PreviewJamb(L"door", NiPoint3(800.0f, 740.0f, 0.0f));
    for (const GameObjectPtr& object : {catwalk, jamb, shed, oldDoor})
    {
        AppGameObject::Activate(object, true);
    }
    // These links make the chain that the walk follows: from the catwalk to the jamb, from there
    // to the shed, and from the shed to its old door.
    LinkObjects(jamb->GetId(), catwalk->GetId());
    LinkObjects(jamb->GetId(), shed->GetId());
    LinkObjects(shed->GetId(), oldDoor->GetId());

    CFenceBuildController fence;
    FillPreview(fence, {NiPoint3(200.0f, 400.0f, 0.0f), NiPoint3(200.0f, 800.0f, 0.0f)});
    const std::vector<std::uint32_t> preview = {fence.jambIds[0], fence.jambIds[1], fence.partIds[0]};
    // The cursor's jamb is known to the controller by id only and is in neither list, so Cancel
    // has to remove it apart from the preview.
    const GameObjectPtr cursor = PreviewJamb(L"wfence_j", NiPoint3(200.0f, 800.0f, 0.0f));
    fence.cursorJambId = cursor->GetId();
    // A collider tinted by the last check gets its colour back.
    const GameObjectPtr bench = Make(L"bench", L"test", NiPoint3(1200.0f, 1200.0f, 0.0f));
    *bench->Color4At(COLORFORTEXSET0) = Color4f(1.0f, 0.4f, 0.4f, 1.0f);
    fence.collider = bench;
    // Differs from the bench's present tint as well as from plain white, so only putting back the
    // saved colour passes the check below.
    fence.savedColliderColour = Color4f(0.5f, 0.6f, 0.7f, 1.0f);
    BUILDSYSTEM()->pathBuilding = true;
    // Starting on the catwalk is what sets off the refresh of the doors; the shed itself is named
    // by neither end.
    SNAPSYSTEM()->startObjectId = catwalk->GetId();
    SNAPSYSTEM()->endObjectId = jamb->GetId();

    ASSERT_TRUE(fence.Cancel());
    // The walk reached the shed through the jamb: its old door went.
    EXPECT_FALSE(Object(oldDoor->GetId()));
    for (const std::uint32_t id : preview)
    {
        EXPECT_FALSE(Object(id));
    }
    EXPECT_FALSE(Object(cursor->GetId()));
    EXPECT_EQ(fence.cursorJambId, 0u);
    EXPECT_TRUE(fence.jambIds.empty() && fence.partIds.empty());
    EXPECT_FALSE(fence.collider);
    EXPECT_EQ(*bench->Color4At(COLORFORTEXSET0), Color4f(0.5f, 0.6f, 0.7f, 1.0f));
    EXPECT_FALSE(BUILDSYSTEM()->pathBuilding);
    EXPECT_EQ(SNAPSYSTEM()->startObjectId, 0u);
    EXPECT_EQ(SNAPSYSTEM()->endObjectId, 0u);
    // Only the door is dropped on the way: the pieces the walk passes through were built earlier
    // and must survive a cancel.
    EXPECT_TRUE(Object(catwalk->GetId()) && Object(shed->GetId()));
}

TEST_F(FenceCommitTest, APointLiesOnAPartBetweenItsEndsOrOnAnObjectWithinOne)
{
    const GameObjectPtr part = PreviewPart(L"wfence_f", NiPoint3(200.0f, 400.0f, 0.0f), NiPoint3(600.0f, 400.0f, 0.0f));
    const GameObjectPtr point = PreviewJamb(L"wfence_j", NiPoint3(0.0f, 0.0f, 0.0f));
    const GameObjectPtr other = PreviewJamb(L"wfence_j", NiPoint3(1000.0f, 1000.0f, 0.0f));
    const struct
    {
        // The ends of the part count as on it. The points at x = 100 and x = 700 lie on its line
        // but past an end, and the one at y = 420 is 20 beside it. In the last two rows the
        // offsets add up to 1 and 1.5, while the straight distances are about 0.71 and 0.87, so a
        // straight distance below one is not enough.
        NiPoint3 at;
        bool onPart;
        bool onJamb;
    } cases[] = {
        {NiPoint3(400.0f, 400.0f, 0.0f), true, false},   {NiPoint3(200.0f, 400.0f, 0.0f), true, false},
        {NiPoint3(600.0f, 400.0f, 0.0f), true, false},   {NiPoint3(400.0f, 420.0f, 0.0f), false, false},
        {NiPoint3(100.0f, 400.0f, 0.0f), false, false},  {NiPoint3(700.0f, 400.0f, 0.0f), false, false},
        {NiPoint3(1000.5f, 1000.5f, 0.0f), false, true}, {NiPoint3(1000.5f, 1000.5f, 0.5f), false, false},
    };
    for (const auto& c : cases)
    {
        *point->Vec3At(TRANSLATION) = c.at;
        EXPECT_EQ(CFenceBuildController::LiesOnObject(point, part), c.onPart) << c.at.x << "," << c.at.y;
        EXPECT_EQ(CFenceBuildController::LiesOnObject(point, other), c.onJamb) << c.at.x << "," << c.at.y;
    }
    // A part of no length: only its end lies on it.
    SetVec3(part, "backtranslation", NiPoint3(600.0f, 400.0f, 0.0f));
    *point->Vec3At(TRANSLATION) = NiPoint3(600.0f, 400.0f, 0.0f);
    // Both ends are now at (600, 400), so there is no length to measure a position along the part
    // against; this case must still give a plain yes or no.
    EXPECT_TRUE(CFenceBuildController::LiesOnObject(point, part));
    *point->Vec3At(TRANSLATION) = NiPoint3(500.0f, 400.0f, 0.0f);
    EXPECT_FALSE(CFenceBuildController::LiesOnObject(point, part));
}

TEST_F(FenceCommitTest, JointAnglesForEachPairOfTouchingEnds)
{
    // a runs from (0,0) to (100,0) heading 0.2; b heading 1.0 touches it as the case says.
    const struct
    {
        NiPoint3 bBack;
        NiPoint3 bFront;
        // Names the value written on a: its front one if b touches a's front at (100, 0), its back
        // one if b touches a's back at (0, 0).
        const char* key;
        // Half the turn from a to b: (1.0 - 0.2) / 2 = 0.4. Where two fronts or two backs meet, b
        // runs against a, which takes half of a half turn off: 0.4 - 1.571 = -1.171.
        float expected;
    } cases[] = {
        {NiPoint3(100.0f, 0.0f, 0.0f), NiPoint3(200.0f, 0.0f, 0.0f), "frontrotation", 0.4f},
        {NiPoint3(200.0f, 0.0f, 0.0f), NiPoint3(100.0f, 0.0f, 0.0f), "frontrotation", 0.4f - kPi / 2.0f},
        {NiPoint3(-100.0f, 0.0f, 0.0f), NiPoint3(0.0f, 0.0f, 0.0f), "backrotation", 0.4f},
        {NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(-100.0f, 0.0f, 0.0f), "backrotation", 0.4f - kPi / 2.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key + std::to_string(c.expected));
        GameObjectPtr a = PreviewPart(L"wfence_f", NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(100.0f, 0.0f, 0.0f));
        GameObjectPtr b = PreviewPart(L"wfence_f", c.bBack, c.bFront);
        // The headings are set after the parts are made, since PreviewPart turns each along its
        // own ends. They disagree with the ends on purpose: the ends decide which joint it is, the
        // headings give the angle.
        COLLISIONSYSTEM()->SetObjectRotation(a, 0.2f);
        COLLISIONSYSTEM()->SetObjectRotation(b, 1.0f);
        CFenceBuildController::UpdateJointRotation(a, b);
        ASSERT_TRUE(a->HasFloatByName(c.key));
        EXPECT_NEAR(*a->FloatAtByName(c.key), c.expected, 1e-5f);
    }
    // Half the turn is brought into a quarter turn either way.
    GameObjectPtr a = PreviewPart(L"wfence_f", NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(100.0f, 0.0f, 0.0f));
    GameObjectPtr b = PreviewPart(L"wfence_f", NiPoint3(100.0f, 0.0f, 0.0f), NiPoint3(200.0f, 0.0f, 0.0f));
    COLLISIONSYSTEM()->SetObjectRotation(a, 0.0f);
    COLLISIONSYSTEM()->SetObjectRotation(b, 4.0f);
    CFenceBuildController::UpdateJointRotation(a, b);
    // Half of 4.0 is 2.0, which is more than a quarter turn (1.571), so half a turn comes off and
    // -1.142 is left.
    EXPECT_NEAR(*a->FloatAtByName("frontrotation"), 2.0f - kPi, 1e-5f);
    // Apart: nothing is written.
    GameObjectPtr far = PreviewPart(L"wfence_f", NiPoint3(500.0f, 0.0f, 0.0f), NiPoint3(600.0f, 0.0f, 0.0f));
    CFenceBuildController::UpdateJointRotation(far, a);
    EXPECT_FALSE(far->HasFloatByName("frontrotation") || far->HasFloatByName("backrotation"));
}

TEST_F(FenceCommitTest, AJointAngleOutOfRangeIsLoggedAndAVerticalJointPitchesAQuarterTurn)
{
    BUILDSYSTEM()->snapRotation90 = false;
    GameObjectPtr a = PreviewPart(L"wfence_f", NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(100.0f, 0.0f, 0.0f));
    GameObjectPtr b = PreviewPart(L"wfence_f", NiPoint3(100.0f, 0.0f, 0.0f), NiPoint3(200.0f, 0.0f, 0.0f));
    // Both start values lie beyond a full turn (6.283), one on each side, so each of the two
    // messages has its cause.
    SetFloat(a, "frontrotation", 9.0f);
    SetFloat(a, "frontyrotation", -7.0f);
    SetBool(a, "railpitchrotation", true);
    // Two steep pieces leaning against each other: together they climb straight up, and the
    // joint's direction has no horizontal part.
    SetVec3(a, "backtranslation", NiPoint3(0.0f, 0.0f, 0.0f));
    // Together a's (10, 0, 100) and b's (-10, 0, 100) add up to (0, 0, 200): the sideways parts
    // cancel out and only the climb remains.
    SetVec3(a, "fronttranslation", NiPoint3(10.0f, 0.0f, 100.0f));
    SetVec3(b, "backtranslation", NiPoint3(10.0f, 0.0f, 100.0f));
    SetVec3(b, "fronttranslation", NiPoint3(0.0f, 0.0f, 200.0f));
    // Drops what was logged while the parts were set up, so a message found below comes from this
    // call.
    debug.clear();
    CFenceBuildController::UpdateJointRotation(a, b);
    EXPECT_TRUE(
        Logged(debug, L"FRONTROTATION or BACKROTATION is out of range objectid=" + std::to_wstring(a->GetId())));
    EXPECT_TRUE(Logged(debug, L"FRONTYROTATION or BACKYROTATION is out of range objectid="));
    EXPECT_FLOAT_EQ(*a->FloatAtByName("frontrotation"), 0.0f);
    const float pitch = *a->FloatAtByName("frontyrotation");
    // With no horizontal length, a slope taken as a plain quotient would divide by zero; this
    // check tells such a result from a merely wrong angle.
    EXPECT_TRUE(std::isfinite(pitch));
    // Climbing counts as negative pitch, so straight up is -1.571; the falling joint at the end
    // gives a positive one.
    EXPECT_NEAR(pitch, -kPi / 2.0f, 1e-5f);
    // A level joint has no pitch; a falling one pitches down.
    SetVec3(a, "fronttranslation", NiPoint3(100.0f, 0.0f, 0.0f));
    SetVec3(b, "backtranslation", NiPoint3(100.0f, 0.0f, 0.0f));
    SetVec3(b, "fronttranslation", NiPoint3(200.0f, 0.0f, 0.0f));
    CFenceBuildController::UpdateJointRotation(a, b);
    EXPECT_FLOAT_EQ(*a->FloatAtByName("frontyrotation"), 0.0f);
    // Now a falls from z = 100 to 0 and b from 0 to -100. Together they go 200 along and 200 down,
    // which is an eighth of a turn, 0.785.
    SetVec3(a, "backtranslation", NiPoint3(0.0f, 0.0f, 100.0f));
    SetVec3(b, "fronttranslation", NiPoint3(200.0f, 0.0f, -100.0f));
    CFenceBuildController::UpdateJointRotation(a, b);
    EXPECT_NEAR(*a->FloatAtByName("frontyrotation"), kPi / 4.0f, 1e-5f);
}
} // namespace

// The fence controller as a drag drives it, with the pointer's ground point as the fixture sets it
// (the fixture has no camera to pick through).
class PointedFence : public CFenceBuildController
{
public:
    // Names the path controller's version outright, which goes past the fence controller's own and
    // also keeps the call from coming back to this override.
    bool GetCursorPoint(GameObjectPtr obj, NiPoint3* out) override
    {
        return CPathBuildController::GetCursorPoint(obj, out);
    }
};

TEST_F(FenceCommitTest, ADragFromClickToClickBuildsWhatItPreviewed)
{
    // The drag routes the build object from post to post, so it needs a place in the collision
    // system: a fence type whose build object has no collision type previews and builds nothing.
    struct Case
    {
        const char* what;
        const wchar_t* type;
        const wchar_t* part;
        bool builds;
    };
    for (const Case& c : {Case{"without a collision type", L"wfence", L"wfence_f", false},
                          Case{"with one", L"routed", L"routed_f", true}})
    {
        SCOPED_TRACE(c.what);
        GameObjectPtr build;
        GAMEOBJECTMANAGER()->CreateObject(build, c.type, L"test", 0);
        ASSERT_TRUE(build);
        // The build object must be in the collision system before it can be moved there, and it is
        // put on the first click's point so that the route starts from it.
        COLLISIONSYSTEM()->AddGameObject(build);
        COLLISIONSYSTEM()->SetObjectTranslation(build, NiPoint3(200.0f, 400.0f, 0.0f));
        PointedFence fence;
        PointAt(NiPoint3(200.0f, 400.0f, 0.0f));
        // The drag starts for both types; the one that cannot be routed is found out only by
        // UpdateDrag, through pathValid.
        ASSERT_TRUE(fence.BeginDrag(build));
        ASSERT_TRUE(fence.dragStarted);
        PointAt(NiPoint3(600.0f, 400.0f, 0.0f));
        fence.UpdateDrag(build);
        EXPECT_EQ(fence.pathValid, c.builds);
        EXPECT_EQ(fence.EndDrag(build), c.builds);
        EXPECT_EQ(ObjectsOf(c.part).empty(), !c.builds);
        ExpectConsistent();
        // Drops what the drag left, the next start among it, so the second case does not go on
        // from the end of the first.
        fence.Cancel();
        COLLISIONSYSTEM()->RemoveGameObject(build->GetId());
    }
}
