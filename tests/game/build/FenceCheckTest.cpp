// The fence preview's check on the fixture's flat ground: a picket fence from (250, 400) to
// (650, 400) with a post in the middle is tested against objects placed around it; what blocks,
// what is let through, the colours, the outlines and the guide's hint.
#include "FenceFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/CSnapSystemImpl.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
// The comparison is exact, since the tints are plain constants and not computed. A missing object
// or one without a colour counts as no match, so an expectation fails instead of dereferencing
// null.
bool IsColour(const GameObjectPtr& object, float r, float g, float b)
{
    const Color4f* colour = object ? object->Color4At(COLORFORTEXSET0) : nullptr;
    return colour && colour->r == r && colour->g == g && colour->b == b && colour->a == 1.0f;
}
// The red tint expected on the blocker and on the preview piece that met it.
bool IsBlockedColour(const GameObjectPtr& object)
{
    return IsColour(object, 1.0f, 0.4f, 0.4f);
}
// White, the colour the preview parts must have again after a check that finds nothing.
bool IsNeutralColour(const GameObjectPtr& object)
{
    return IsColour(object, 1.0f, 1.0f, 1.0f);
}

// Fills the preview directly through the controller and then runs its check, so a test decides
// exactly which posts, parts and obstacles are present. Preview has to run before Check, which
// takes its id from the picket made there.
class FenceCheckTest : public FenceFixture
{
protected:
    void WriteData() override
    {
        FenceFixture::WriteData();
        // Every obstacle gets the same collision lines, the plants included, so a bush that is let
        // through is let through for being a plant and not for lack of collision.
        const std::string solid = "obstacle = 1\ncollisiontype = obstacle\n";
        folder.Write("init/test/bush.ini", "plant = 1\n" + solid + "dimension = 20, 20, 40\n");
        // The blossom carries no plant flag of its own; only its parent can excuse it.
        folder.Write("init/test/blossom.ini", solid + "dimension = 10, 10, 10\n");
        // The grey differs from both the red and the white tint, so a colour that was really
        // restored can be told from one that was merely reset.
        folder.Write("init/test/crate.ini", solid + "dimension = 20, 20, 20\ncolorfortexset0 = 0.5, 0.5, 0.5, 1\n");
        folder.Write("init/test/slab.ini", solid + "dimension = 20, 20, 2\nsize = 40, 40, 5\n"
                                                   "colorfortexset0 = 1, 1, 1, 1\n");
        // Has the slab's dimension but a size only 0.5 high, so the two separate the effect of the
        // size from that of the dimension.
        folder.Write("init/test/flatslab.ini", solid + "dimension = 20, 20, 2\nsize = 40, 40, 0.5\n");
        folder.Write("init/test/wicket.ini", "gate = 1\n" + solid +
                                                 "dimension = 20, 20, 40\n"
                                                 "colorfortexset0 = 1, 1, 1, 1\n");
    }

    // The preview of the posts at the given x on y = 400, placed as ShowPreview places it.
    void Preview(std::initializer_list<float> xs)
    {
        // Three posts at 250, 450 and 650 give three jambs and two parts, the parts centred at x =
        // 350 and x = 550. The sync comes first because the two placing calls work on the ids it
        // leaves in the controller.
        std::vector<NiPoint3> points;
        for (const float x : xs)
        {
            points.emplace_back(x, 400.0f, 0.0f);
        }
        picket = BuildObject(L"picket");
        controller->SyncPreviewObjects(points, picket);
        controller->PlaceJambs(controller->jambIds, points);
        controller->PlaceParts(controller->partIds, controller->jambIds, points);
        // A free check shows nothing while the path is invalid, so the flag has to be set before
        // the first check.
        controller->pathValid = true;
    }
    bool Check(float tolerance = 1.0f) { return controller->CheckBlockingObjects(picket->GetId(), tolerance); }
    // Puts an object of the test folder on the ground or at a given height; a failed creation is
    // handed back as null.
    static GameObjectPtr Put(const wchar_t* name, float x, float y, float z = 0.0f)
    {
        const GameObjectPtr object = Make(name, L"test", NiPoint3(x, y, z));
        if (object)
        {
            // Written once more after Make, so the object ends at exactly the height the case asks
            // for.
            object->Vec3At(TRANSLATION)->z = z;
        }
        return object;
    }
    // Checks all that a blocked preview shows: the flags, the collider, the hint carrying the
    // blocker's id, and area list 2 in place of list 1. The order in list 2 matters, blocker first
    // and tested piece second.
    void ExpectBlockedBy(const GameObjectPtr& blocker, const GameObjectPtr& tested)
    {
        EXPECT_TRUE(controller->previewBlocked);
        EXPECT_FALSE(controller->pathValid);
        EXPECT_EQ(controller->collider, blocker);
        EXPECT_EQ(BUILDSYSTEM()->shownHint, PlacementHint::kCollider);
        EXPECT_EQ(BUILDSYSTEM()->shownHintValue, blocker->GetId());
        // The tint and the area list are only expected for a blocker that has a colour to change.
        if (blocker->HasColor4(COLORFORTEXSET0))
        {
            EXPECT_TRUE(IsBlockedColour(blocker));
            EXPECT_EQ(FOCUSSYSTEM()->GetAreaList(2),
                      (std::vector<std::uint32_t>{blocker->GetId(), tested ? tested->GetId() : 0}));
        }
        EXPECT_TRUE(FOCUSSYSTEM()->GetAreaList(1).empty());
    }

    GameObjectPtr picket;
};
} // namespace

// Each case gets a fresh preview and at most one object near it. The results cover both verdicts,
// and the end of the loop clears everything so that no case sees the one before.
TEST_F(FenceCheckTest, WhatStandsUnderTheFenceDecidesWhetherItMayBeBuilt)
{
    struct Case
    {
        const char* what;
        std::function<GameObjectPtr()> place; // the object expected to block, or null
        // The height difference passed to the check; only the case 2 above the ground raises it,
        // to 3.
        float tolerance;
        bool blocked;
        bool byJamb; // blocked at the middle jamb rather than at the first part
    };
    // The first part runs from x = 250 to 450, so an object at 350 lies under its middle, while
    // one at 450 stands at the second jamb.
    const std::vector<Case> cases = {
        {"nothing", [] { return GameObjectPtr(); }, 1.0f, false, false},
        {"a plant under a part", [] { return Put(L"bush", 350.0f, 400.0f); }, 1.0f, false, false},
        {"a plant's child under a part",
         []
         {
             // The bush stands well away from the fence, so the blossom alone meets the part and
             // the parent link must be what lets it pass.
             const GameObjectPtr bush = Put(L"bush", 700.0f, 700.0f);
             const GameObjectPtr blossom = Put(L"blossom", 350.0f, 400.0f);
             *blossom->ULongAt(PARENTID) = bush->GetId();
             return GameObjectPtr();
         },
         1.0f, false, false},
        {"a crate at the part's height", [] { return Put(L"crate", 350.0f, 400.0f); }, 1.0f, true, false},
        // The slab's own height (5) reaches the part from 2 below; a tolerance of 1 alone would not.
        {"an object 2 below with size 5", [] { return Put(L"slab", 350.0f, 400.0f, -2.0f); }, 1.0f, true, false},
        {"an object 2 below with size 0.5", [] { return Put(L"flatslab", 350.0f, 400.0f, -2.0f); }, 1.0f, false, false},
        {"an object 2 above at a tolerance of 3", [] { return Put(L"crate", 350.0f, 400.0f, 2.0f); }, 3.0f, true,
         false},
        // High above the parts, but a jamb stands in whatever it overlaps.
        {"a crate high above the middle post", [] { return Put(L"crate", 450.0f, 400.0f, 50.0f); }, 1.0f, true, true},
        {"the build system's own object",
         []
         {
             // The same crate at the same place blocks in an earlier case; here its id as the
             // build object is the only difference.
             BUILDSYSTEM()->buildObjectId = Put(L"crate", 350.0f, 400.0f)->GetId();
             return GameObjectPtr();
         },
         1.0f, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Undoes the case that sets its crate as the build object, or that id would carry over to
        // later cases.
        BUILDSYSTEM()->buildObjectId = 0;
        Preview({250, 450, 650});
        const GameObjectPtr blocker = c.place();
        EXPECT_EQ(Check(c.tolerance), c.blocked);
        if (c.blocked)
        {
            ASSERT_TRUE(blocker);
            // Index 1 is the middle jamb at x = 450, index 0 the part from 250 to 450.
            const GameObjectPtr tested = Object(c.byJamb ? controller->jambIds[1] : controller->partIds[0]);
            ExpectBlockedBy(blocker, tested);
            EXPECT_TRUE(IsBlockedColour(tested));
        }
        else
        {
            EXPECT_FALSE(controller->previewBlocked);
            EXPECT_FALSE(controller->collider);
            EXPECT_EQ(BUILDSYSTEM()->shownHint, PlacementHint::kToolHelp);
            // Three jambs and two parts make the five areas of a free preview.
            EXPECT_EQ(FOCUSSYSTEM()->GetAreaList(1).size(), 5u);
            for (const std::uint32_t id : controller->partIds)
            {
                EXPECT_TRUE(IsNeutralColour(Object(id)));
            }
        }
        // Nothing of the preview stays registered with the collision system.
        for (const std::uint32_t id : controller->jambIds)
        {
            EXPECT_FALSE(Object(id)->placed);
        }
        for (const std::uint32_t id : controller->partIds)
        {
            EXPECT_FALSE(Object(id)->placed);
        }
        // The next check gives the remembered collider its colour back, so the pointer is dropped
        // before its object is cleared away.
        controller->collider = nullptr;
        // Syncing to no points empties the preview while its objects still exist; clearing the
        // manager first would leave the controller with ids of removed objects.
        controller->SyncPreviewObjects({}, picket);
        GAMEOBJECTMANAGER()->Clear();
    }
}

// Runs several checks on one preview, so what the blocked check leaves behind is still there for
// the next one. The colour must survive the round trip from 0.5 to the red tint and back.
TEST_F(FenceCheckTest, TheColliderGetsItsColourBackOnTheNextCheck)
{
    Preview({250, 450, 650});
    const GameObjectPtr crate = Put(L"crate", 350.0f, 400.0f);
    ASSERT_TRUE(Check());
    EXPECT_EQ(controller->savedColliderColour.r, 0.5f);
    // Taken out of the collision system only: it can no longer block, but the object lives on and
    // its colour can still be read.
    COLLISIONSYSTEM()->RemoveGameObject(crate->GetId());
    EXPECT_FALSE(Check());
    EXPECT_TRUE(IsColour(crate, 0.5f, 0.5f, 0.5f));
    EXPECT_FALSE(controller->collider);
    EXPECT_TRUE(IsNeutralColour(Object(controller->partIds[0])));

    // A free preview of a path that is already invalid shows nothing and keeps the old verdict.
    controller->previewBlocked = true;
    // The flag above is set by hand so that any write to it would show. The check returns false
    // while the flag stays true, so the return value and the stored verdict can differ.
    controller->pathValid = false;
    EXPECT_FALSE(Check());
    EXPECT_TRUE(controller->previewBlocked);
    EXPECT_TRUE(FOCUSSYSTEM()->GetAreaList(1).empty());

    // Without parts there is nothing to check.
    controller->SyncPreviewObjects({}, picket);
    controller->previewBlocked = false;
    EXPECT_FALSE(Check());
}

// Here the fence starts and ends on existing jambs, and what counts is how those are linked to
// each other, to parts and to gates. Each case changes the links or the snapped ids after the
// common setup.
TEST_F(FenceCheckTest, TheObjectsAtTheEndsTheirLinksAndGatesDecide)
{
    struct Case
    {
        const char* what;
        bool blocked;
        // Sets up the ends; gives the expected blocker.
        std::function<GameObjectPtr(const GameObjectPtr& a, const GameObjectPtr& b)> ends;
        // The whole fence is tinted, not only the piece that met the blocker.
        bool wholeFenceTinted = false;
    };
    const std::vector<Case> cases = {
        {"attached at both ends", false, [](const GameObjectPtr&, const GameObjectPtr&) { return GameObjectPtr(); }},
        {"the ends already linked to each other", true,
         [](const GameObjectPtr& a, const GameObjectPtr& b)
         {
             // The direct link is enough, with nothing standing between the ends; the start object
             // is then named as the blocker.
             LinkObjects(a->GetId(), b->GetId());
             return a;
         }},
        // Both ends are the jambs of a part already standing between them.
        {"along a part that already joins the two ends", true,
         [](const GameObjectPtr& a, const GameObjectPtr& b)
         {
             const GameObjectPtr part = Put(L"picket_f", 350.0f, 400.0f);
             LinkObjects(a->GetId(), part->GetId());
             LinkObjects(b->GetId(), part->GetId());
             return part;
         }},
        {"the same object at both ends", true,
         [](const GameObjectPtr& a, const GameObjectPtr&)
         {
             // Replaces the end id the loop has just set, which works because the case runs after
             // both snapped ids are in place.
             SNAPSYSTEM()->endObjectId = a->GetId();
             return a;
         }},
        {"from a gate back to the same gate", true,
         [](const GameObjectPtr& a, const GameObjectPtr& b)
         {
             // The gate stands 300 away from the fence line, so no overlap can explain the
             // verdict; it blocks through its links to both ends.
             const GameObjectPtr gate = Put(L"wicket", 450.0f, 700.0f);
             LinkObjects(a->GetId(), gate->GetId());
             LinkObjects(b->GetId(), gate->GetId());
             return gate;
         },
         true},
        // The end jamb holds another gate first, so the start's gate is not the end's; the parts
        // and the last jamb pass over it as one of the end's links, but the fence ends on it.
        {"round from a gate's jamb to its other jamb, which holds a second gate", true,
         [](const GameObjectPtr& a, const GameObjectPtr& b)
         {
             const GameObjectPtr second = Put(L"wicket", 650.0f, 700.0f);
             const GameObjectPtr gate = Put(L"wicket", 650.0f, 400.0f);
             // The order of the links on the end jamb makes this case: with the first gate linked
             // earlier, it would repeat the one above.
             LinkObjects(b->GetId(), second->GetId());
             LinkObjects(a->GetId(), gate->GetId());
             LinkObjects(b->GetId(), gate->GetId());
             return gate;
         },
         true},
        {"a gate beside the start jamb", false,
         [](const GameObjectPtr& a, const GameObjectPtr&)
         {
             // The next case puts a gate at the same spot without the link, so the pair shows that
             // the link to the start jamb lets it pass.
             const GameObjectPtr gate = Put(L"wicket", 230.0f, 400.0f);
             LinkObjects(a->GetId(), gate->GetId());
             return GameObjectPtr();
         }},
        {"an unlinked gate beside the start jamb", true,
         [](const GameObjectPtr&, const GameObjectPtr&) { return Put(L"wicket", 230.0f, 400.0f); }},
        {"links to objects that are gone", false,
         [](const GameObjectPtr& a, const GameObjectPtr& b)
         {
             const GameObjectPtr gone = Put(L"crate", 700.0f, 700.0f);
             LinkObjects(a->GetId(), gone->GetId());
             LinkObjects(b->GetId(), gone->GetId());
             // The links are made while the crate exists and it is then removed from both systems,
             // which leaves the ends with an id that no longer finds an object.
             COLLISIONSYSTEM()->RemoveGameObject(gone->GetId());
             GAMEOBJECTMANAGER()->RemoveObject(gone->GetId());
             return GameObjectPtr();
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Preview({250, 450, 650});
        // Existing jambs the fence starts and ends on.
        const GameObjectPtr a = Put(L"picket_j", 250.0f, 400.0f);
        const GameObjectPtr b = Put(L"picket_j", 650.0f, 400.0f);
        // Both ids are set before the case runs, so that it can override them.
        SNAPSYSTEM()->startObjectId = a->GetId();
        SNAPSYSTEM()->endObjectId = b->GetId();
        const GameObjectPtr blocker = c.ends(a, b);
        EXPECT_EQ(Check(), c.blocked);
        if (c.blocked)
        {
            ASSERT_TRUE(blocker);
            EXPECT_EQ(controller->collider, blocker);
            EXPECT_EQ(BUILDSYSTEM()->shownHintValue, blocker->GetId());
            // The last part, from x = 450 to 650, serves as the sample: it turns red only when the
            // whole fence is tinted.
            EXPECT_EQ(IsBlockedColour(Object(controller->partIds.back())), c.wholeFenceTinted);
        }
        else
        {
            EXPECT_FALSE(controller->collider);
        }
        controller->collider = nullptr;
        controller->SyncPreviewObjects({}, picket);
        // Cleared together with the objects, so the next preview is not built with ends that no
        // longer exist.
        SNAPSYSTEM()->startObjectId = 0;
        SNAPSYSTEM()->endObjectId = 0;
        GAMEOBJECTMANAGER()->Clear();
    }
}
