/*
 * Checks the functions that link game objects to each other and the walks and searches that run
 * over those links, plus the multi-selection. A link is stored twice, as an id in each object's
 * list, with a parallel list of bools giving its direction, so most tests make a few objects, link
 * them and compare both lists on both sides. Objects live in the shared object manager, which the
 * functions taking ids use to find them; the fixture empties it after each test so that no object
 * from one test is found by the next.
 */
#include "LogCapture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/MultiSelection.h"
#include "base/GameObject/ObjectLinks.h"

#include <gtest/gtest.h>

namespace
{
using Ids = std::vector<std::uint32_t>;

class ObjectLinksTest : public ::testing::Test
{
protected:
    void TearDown() override { GAMEOBJECTMANAGER()->Clear(); }

    // An object with the link list, with directions when asked, and the flag when given.
    GameObjectPtr Make(const std::wstring& name, bool directions = true, int flag = -1)
    {
        // With flag left at -1 the object has no "fence" variable at all, while 0 adds one holding
        // false. The searches tell these apart: collecting goes by the variable being there,
        // finding and counting go by its value.
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, name, L"test", 0);
        object->AddULongList("linkedobjects", Ids());
        if (directions)
        {
            object->AddBoolList("linkeddirections", std::vector<bool>());
        }
        if (flag >= 0)
        {
            object->AddBool("fence", flag == 1);
        }
        return object;
    }

    // Returns a copy, so a result held by a test would not follow later changes. The pointer is
    // dereferenced unchecked, so the object must have the list; Directions must therefore not be
    // called for an object made with directions set to false.
    static Ids Links(const GameObjectPtr& object) { return *object->ULongListAt(LINKEDOBJECTS); }
    static std::vector<bool> Directions(const GameObjectPtr& object) { return *object->BoolListAt(LINKEDDIRECTIONS); }

    static void Segment(const GameObjectPtr& object, float from, float to)
    {
        // Both ends lie on the x axis, so positions along a chain can be checked as plain x
        // values. Front is the start and back the end in the forward direction: Segment(s1, 0, 10)
        // runs from x = 0 to x = 10.
        object->AddVec3("fronttranslation", Vec3f(from, 0, 0));
        object->AddVec3("backtranslation", Vec3f(to, 0, 0));
    }
};
} // namespace

// The order of the two arguments decides the directions: the first object stores false for the
// second, and the second stores true for the first. Linking the same pair again must add no entry
// to either list, otherwise one removal would leave a link behind.
TEST_F(ObjectLinksTest, LinkingStoresBothSidesOnceWithDirections)
{
    GameObjectPtr a = Make(L"a");
    GameObjectPtr b = Make(L"b");
    LinkObjects(a->GetId(), b->GetId());
    LinkObjects(a->GetId(), b->GetId());
    EXPECT_EQ(Links(a), Ids{b->GetId()});
    EXPECT_EQ(Directions(a), std::vector<bool>{false});
    EXPECT_EQ(Links(b), Ids{a->GetId()});
    EXPECT_EQ(Directions(b), std::vector<bool>{true});

    LinkObjects(a->GetId(), 999); // no such object: nothing changes
    EXPECT_EQ(GetLinkCount(a), 1u);
    AddLinkOneWay(b, a, true); // already there: the old direction stays
    EXPECT_EQ(Directions(a), std::vector<bool>{false});

    // An object without a direction list can still be linked: its id list is filled alone. The
    // other side, a, now holds b at index 0 and plain at index 1. An index past the end, and an id
    // that belongs to no object, both answer 0 instead of failing.
    GameObjectPtr plain = Make(L"plain", false);
    LinkObjectPtrs(plain, a);
    EXPECT_EQ(Links(plain), Ids{a->GetId()});
    EXPECT_EQ(GetLinkedObjectIdById(a->GetId(), 1), plain->GetId());
    EXPECT_EQ(GetLinkedObjectIdById(a->GetId(), 5), 0u);
    EXPECT_EQ(GetLinkCountById(12345), 0u);
}

// Ids and directions are matched by position, so removing an id has to remove the direction at the
// same index. Here hub holds x and y, x holds hub and y, and y holds hub and x; once x is
// unlinked, hub and y are left with just each other.
TEST_F(ObjectLinksTest, RemovingAnObjectKeepsTheOthersConsistent)
{
    GameObjectPtr hub = Make(L"hub");
    GameObjectPtr x = Make(L"x");
    GameObjectPtr y = Make(L"y");
    LinkObjectPtrs(hub, x);
    LinkObjectPtrs(hub, y);
    LinkObjectPtrs(x, y);

    // Before an object goes, every object linked to it forgets it, directions included.
    UnlinkAllById(x->GetId());
    EXPECT_TRUE(Links(x).empty());
    EXPECT_TRUE(Directions(x).empty());
    EXPECT_EQ(Links(hub), Ids{y->GetId()});
    EXPECT_EQ(Directions(hub), std::vector<bool>{false});
    EXPECT_EQ(Links(y), Ids{hub->GetId()});
    EXPECT_EQ(Directions(y), std::vector<bool>{true});
    // The unlinking comes first because it is what takes x's id out of the other lists.
    GAMEOBJECTMANAGER()->RemoveObject(x->GetId());

    // A stale id left in a list is skipped by the searches and kept by the list.
    y->AddBool("fence", true);
    // An id and a direction are pushed together so that the two lists stay equally long. The flag
    // count then finds y alone, while GetLinkCount gives the raw list length of 2.
    hub->ULongListAt(LINKEDOBJECTS)->push_back(4242);
    hub->BoolListAt(LINKEDDIRECTIONS)->push_back(false);
    EXPECT_EQ(CountLinkedObjectsWithFlag(hub, FENCE), 1u);
    EXPECT_EQ(GetLinkCount(hub), 2u);

    // Keeping the own list: the others forget, the object still remembers.
    UnlinkAll(y, false);
    // With false as the second argument y keeps its entry for hub although hub has dropped y, so
    // the link is one-sided from here on. What hub still holds is the stale id, which no unlinking
    // of y touches.
    EXPECT_EQ(Links(y), Ids{hub->GetId()});
    EXPECT_EQ(Links(hub), Ids{4242});
}

// Seen from centre the list is off, on1, on2 with directions false, true, false. off does have the
// flag variable, but it holds false, which is what separates the searches by value from the one by
// presence.
TEST_F(ObjectLinksTest, FlagSearchesAndDirections)
{
    GameObjectPtr centre = Make(L"centre");
    GameObjectPtr off = Make(L"off", true, 0);
    GameObjectPtr on1 = Make(L"on1", true, 1);
    GameObjectPtr on2 = Make(L"on2", true, 1);
    LinkObjectPtrs(centre, off);
    LinkObjectPtrs(on1, centre); // direction true seen from centre
    LinkObjectPtrs(centre, on2);

    // The last argument counts matches, not list positions: off at position 0 is passed over, so
    // match 0 is on1 and match 1 is on2.
    EXPECT_EQ(FindLinkedObjectWithFlag(centre, FENCE, 0), on1->GetId());
    EXPECT_EQ(FindLinkedObjectWithFlag(centre, FENCE, 1), on2->GetId());
    EXPECT_EQ(FindLinkedObjectIdWithFlag(centre->GetId(), FENCE), on1->GetId());
    EXPECT_EQ(CountLinkedObjectsWithFlag(centre, FENCE), 2u);
    Ids collected;
    CollectLinkedObjectsWithFlag(centre, FENCE, collected);
    EXPECT_EQ(collected, (Ids{off->GetId(), on1->GetId(), on2->GetId()})); // presence, not value
    // Both conditions must hold at once. off comes first with direction false, but its flag is
    // false, so the answer is on2.
    EXPECT_EQ(FindLinkedObjectByDirection(centre, FENCE, false), on2->GetId());
    EXPECT_EQ(FindLinkedObjectByDirection(centre, FENCE, true), on1->GetId());
    // With three ids and two directions the search gives 0, even though the entry for on1 at index
    // 1 is still intact: lists of unequal length are not searched by direction at all. The
    // direction is put back before the next step.
    centre->BoolListAt(LINKEDDIRECTIONS)->pop_back();
    EXPECT_EQ(FindLinkedObjectByDirection(centre, FENCE, true), 0u);
    centre->BoolListAt(LINKEDDIRECTIONS)->push_back(false);

    // Removes the links to objects whose flag is true, on both sides. off stays because its flag
    // is false.
    UnlinkObjects(centre, FENCE);
    EXPECT_EQ(Links(centre), Ids{off->GetId()});
    EXPECT_TRUE(Links(on1).empty());
}

TEST_F(ObjectLinksTest, TransferAndReplace)
{
    GameObjectPtr from = Make(L"from");
    GameObjectPtr to = Make(L"to");
    GameObjectPtr n = Make(L"n");
    LinkObjectPtrs(from, n);
    LinkObjectPtrs(from, to);
    // Before the call from holds n and to, n holds from, and to holds from. Each entry of from is
    // appended to the list of to, and every back link naming from is rewritten to name to, which
    // is how to ends up holding itself twice: once rewritten, once appended.
    TransferLinks(from, to, true);
    // to takes n; its own back link to from now names itself. n's back link names to.
    EXPECT_EQ(Links(to), (Ids{to->GetId(), n->GetId(), to->GetId()}));
    EXPECT_EQ(Directions(to).size(), 3u);
    EXPECT_EQ(Links(n), Ids{to->GetId()});
    EXPECT_TRUE(Links(from).empty());
    EXPECT_TRUE(Directions(from).empty());

    GameObjectPtr other = Make(L"other");
    // Replaces the id in place, so the order of the list, and with it the pairing with the
    // directions, is kept.
    ReplaceLinkedId(to, n, other);
    EXPECT_EQ(Links(to), (Ids{to->GetId(), other->GetId(), to->GetId()}));
    RemoveLinkOneWay(to, to); // only the first of two equal entries goes
    EXPECT_EQ(Links(to), (Ids{other->GetId(), to->GetId()}));
    EXPECT_EQ(Directions(to).size(), 2u);
}

// A ring counts when a walk over flagged objects gets back to its start without going straight
// back over the link it came by. Two linked objects are therefore no ring, and three in a row
// become one once the last is linked to the first.
TEST_F(ObjectLinksTest, RingsAndConnectedSets)
{
    GameObjectPtr a = Make(L"fence_a", true, 1);
    GameObjectPtr b = Make(L"fence_b", true, 1);
    GameObjectPtr c = Make(L"fence_c", true, 1);
    GameObjectPtr d = Make(L"wall_d", true, 1);
    LinkObjectPtrs(a, b);
    EXPECT_FALSE(IsInLinkedRing(a, FENCE)); // a pair
    LinkObjectPtrs(b, c);
    EXPECT_FALSE(IsInLinkedRing(a, FENCE)); // a chain
    LinkObjectPtrs(c, a);
    EXPECT_TRUE(IsInLinkedRing(a, FENCE));
    EXPECT_TRUE(IsInLinkedRing(b, FENCE));
    *a->BoolAt(FENCE) = false;
    // Clearing the flag on a breaks the ring although the links are untouched, since every member
    // has to carry the flag.
    EXPECT_FALSE(IsInLinkedRing(a, FENCE));
    *a->BoolAt(FENCE) = true;

    // A tail that reaches a ring not through the start ends (the walk never circles it).
    GameObjectPtr tail = Make(L"tail", true, 1);
    LinkObjectPtrs(tail, a);
    EXPECT_FALSE(IsInLinkedRing(tail, FENCE));

    LinkObjectPtrs(c, d);
    std::set<std::uint32_t> all;
    // The start object is part of the result, and links are followed whatever their direction:
    // tail was linked towards a and is still reached from a.
    CollectConnectedObjects(a->GetId(), all);
    EXPECT_EQ(all, (std::set<std::uint32_t>{a->GetId(), b->GetId(), c->GetId(), d->GetId(), tail->GetId()}));
    std::set<std::uint32_t> fences;
    CollectConnectedObjectsByNameFromId(a->GetId(), fences, L"fence_");
    EXPECT_EQ(fences, (std::set<std::uint32_t>{a->GetId(), b->GetId(), c->GetId()}));
    std::set<std::uint32_t> none;
    // The start has to match the name as well. wall_d does not, so nothing is collected, although
    // its neighbour fence_c would match.
    CollectConnectedObjectsByNameFromId(d->GetId(), none, L"fence_");
    EXPECT_TRUE(none.empty());
}

// Three segments of length 10 lie end to end from x = 0 to x = 30. The walk changes the point it
// is given and returns the id of the segment the point ends on; a negative distance goes towards
// the front end.
TEST_F(ObjectLinksTest, WalkingAlongAChainOfSegments)
{
    GameObjectPtr s1 = Make(L"s1", true, 1);
    GameObjectPtr s2 = Make(L"s2", true, 1);
    GameObjectPtr s3 = Make(L"s3", true, 1);
    Segment(s1, 0, 10);
    Segment(s2, 10, 20);
    Segment(s3, 20, 30);
    LinkObjectPtrs(s1, s2);
    LinkObjectPtrs(s2, s3);

    Vec3f point(5, 0, 0);
    EXPECT_EQ(MoveAlongLinkedChain(s1, FENCE, 0.0f, point, false), 0u);
    EXPECT_EQ(point, Vec3f(5, 0, 0));
    // From x = 5 there are 5 units left in s1, and the remaining 7 of the 12 lead into s2, giving
    // 17. The walk back by 14 then starts at 17 and ends at 3, in s1.
    EXPECT_EQ(MoveAlongLinkedChain(s1, FENCE, 12.0f, point, false), s2->GetId());
    EXPECT_FLOAT_EQ(point.x, 17.0f);
    EXPECT_EQ(MoveAlongLinkedChain(s2, FENCE, -14.0f, point, false), s1->GetId());
    EXPECT_FLOAT_EQ(point.x, 3.0f);
    // The return value 0 covers both no movement and running off the chain, so the point has to be
    // looked at to tell them apart: here it stops at the far end of s3, x = 30.
    EXPECT_EQ(MoveAlongLinkedChain(s1, FENCE, 100.0f, point, false), 0u); // off the end
    EXPECT_FLOAT_EQ(point.x, 30.0f);

    // Zero-length segments linked in a ring cannot hold the walk for ever.
    GameObjectPtr z1 = Make(L"z1", true, 1);
    GameObjectPtr z2 = Make(L"z2", true, 1);
    Segment(z1, 0, 0);
    Segment(z2, 0, 0);
    LinkObjectPtrs(z1, z2);
    LinkObjectPtrs(z2, z1);
    *z1->BoolListAt(LINKEDDIRECTIONS) = {false};
    *z2->BoolListAt(LINKEDDIRECTIONS) = {false};
    // Both directions are false, so going forward from either segment leads to the other, and each
    // step uses up none of the distance of 1. The walk has to end by some means other than the
    // distance running out.
    Vec3f origin;
    EXPECT_EQ(MoveAlongLinkedChain(z1, FENCE, 1.0f, origin, false), 0u);
}

// The result names which ends meet: 1 is a's front with b's back, 2 front with front, 3 a's back
// with b's front, 4 back with back, and 0 none. A gap of 0.5 still counts as touching, a gap of 1
// does not, as the case with b from 1 to 11 shows.
TEST_F(ObjectLinksTest, TouchingEnds)
{
    GameObjectPtr a = Make(L"a");
    GameObjectPtr b = Make(L"b");
    struct Case
    {
        float aFront, aBack, bFront, bBack;
        int expected;
    };
    const Case cases[] = {
        {0, 10, 0.5f, 20, 2}, {0, 10, 20, 0.2f, 1}, {0, 10, 10, 20, 3},
        {0, 10, 30, 10, 4},   {0, 10, 1, 11, 0},    {0, 10, 50, 60, 0},
    };
    // Creates the variables once, so that the loop can write new positions through the pointers
    // that Vec3At returns.
    Segment(a, 0, 0);
    Segment(b, 0, 0);
    for (const Case& c : cases)
    {
        *a->Vec3At(FRONTTRANSLATION) = Vec3f(c.aFront, 0, 5);
        *a->Vec3At(BACKTRANSLATION) = Vec3f(c.aBack, 0, 5);
        *b->Vec3At(FRONTTRANSLATION) = Vec3f(c.bFront, 0, -5); // heights are not compared
        *b->Vec3At(BACKTRANSLATION) = Vec3f(c.bBack, 0, -5);
        EXPECT_EQ(FindTouchingEnds(a, b), c.expected) << c.bFront << " " << c.bBack;
    }
    EXPECT_EQ(FindTouchingEnds(a, GameObjectPtr()), 0);
}

// Selecting writes "multiselection" into the object's visualisation string and deselecting empties
// it. An object that is already selected, or an id without an object, is refused with false.
TEST_F(ObjectLinksTest, MultiSelectionShowsAndForgetsTheSelection)
{
    GameObjectPtr a = Make(L"a");
    GameObjectPtr b = Make(L"b");
    a->AddWString("indicationlayergeomvisualisation", L"");
    b->AddWString("indicationlayergeomvisualisation", L"");
    EXPECT_TRUE(MultiSelectAdd(a->GetId()));
    EXPECT_FALSE(MultiSelectAdd(a->GetId()));
    EXPECT_FALSE(MultiSelectAdd(9999));
    EXPECT_TRUE(MultiSelectAdd(b->GetId()));
    EXPECT_EQ(*a->WStringAt(INDICATIONLAYERGEOMVISUALISATION), L"multiselection");

    GameObjectPtr c = Make(L"c");
    c->AddWString("indicationlayergeomvisualisation", L"multiselection");
    MultiSelectRemove(c->GetId()); // not selected: untouched
    EXPECT_EQ(*c->WStringAt(INDICATIONLAYERGEOMVISUALISATION), L"multiselection");
    MultiSelectRemove(b->GetId());
    EXPECT_EQ(*b->WStringAt(INDICATIONLAYERGEOMVISUALISATION), L"");
    EXPECT_FALSE(IsMultiSelected(b->GetId()));

    // An object gone since it was selected does not stop the clearing.
    EXPECT_TRUE(MultiSelectAdd(b->GetId()));
    // a leaves the manager while its id is still selected, so the clearing finds no object for it
    // and must go on to b.
    GAMEOBJECTMANAGER()->RemoveObject(a->GetId());
    MultiSelectClear();
    EXPECT_FALSE(IsMultiSelected(a->GetId()));
    EXPECT_FALSE(IsMultiSelected(b->GetId()));
    EXPECT_EQ(*b->WStringAt(INDICATIONLAYERGEOMVISUALISATION), L"");
    EXPECT_TRUE(GetMultiSelection().empty());
}
