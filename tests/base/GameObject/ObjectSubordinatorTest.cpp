/*
 * Checks how child objects are attached to and detached from a parent, and what the child's
 * variables do to the parent. The kind of child follows from which variable it has, and that picks
 * the parent's id list it is entered in, while the child's "parentid" points back. Callbacks and
 * hooks are plain functions that record into the file variables below, so SetUp has to empty these
 * and install the hooks before a test builds its objects. TearDown removes the hooks, the
 * subordinator and the objects again, because all three are shared by the whole process.
 */
#include "LogCapture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/utils/Singleton.h"

#include <gtest/gtest.h>

namespace
{
using Ids = std::vector<std::uint32_t>;
std::vector<std::pair<std::uint32_t, std::uint32_t>> g_attached;
std::vector<std::pair<std::uint32_t, std::uint32_t>> g_detached;
// Counts calls of the graphics hook. Building an object also runs it, so a test has to set it to 0
// just before the step it wants to measure.
int g_graphicSetUps = 0;

void OnAttach(std::uint32_t parent, std::uint32_t child)
{
    g_attached.emplace_back(parent, child);
}

void OnDetach(std::uint32_t parent, std::uint32_t child)
{
    g_detached.emplace_back(parent, child);
}

bool CountGraphicSetUp(GameObject&)
{
    ++g_graphicSetUps;
    return false;
}

// Stands in for a model with a single node, "head". For other names it returns false and leaves
// position and rotation as they were.
bool FindHead(const GameObject&, const std::string& node, Vec3f& position, Vec3f& rotation)
{
    if (node != "head")
    {
        return false;
    }
    position = Vec3f(1, 2, 3);
    rotation = Vec3f(0, 0, 0.5f);
    return true;
}

class ObjectSubordinatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_attached.clear();
        g_detached.clear();
        g_graphicSetUps = 0;
        subordinator = OBJECTSUBORDINATOR();
        // The callbacks are registered anew for each test. Because TearDown deletes the
        // subordinator, they do not pile up and record one attachment several times.
        subordinator->AddAttachCallback(NewCallback<AttachmentCallback>(OnAttach));
        subordinator->AddDetachCallback(NewCallback<AttachmentCallback>(OnDetach));
        GameObjectHooks hooks;
        hooks.setUpGraphics = CountGraphicSetUp;
        hooks.findNode = FindHead;
        GameObjectHooks::Install(hooks);
    }

    void TearDown() override
    {
        GameObjectHooks::Reset();
        DeleteSingleton<ObjectSubordinator>();
        GAMEOBJECTMANAGER()->Clear();
    }

    GameObjectPtr Parent(const std::wstring& name = L"lion")
    {
        GameObjectPtr object = Make(name);
        // Holds one list for each kind of child, so any of them can be attached. "morphstate"
        // starts empty and is there for a child to change.
        object->AddULongList("limbidlist", Ids());
        object->AddULongList("childidlist", Ids());
        object->AddULongList("layeridlist", Ids());
        object->AddString("morphstate", "");
        return object;
    }

    // A child of one kind: "sourcenodename", "parentnodename", "texturelayer" or none.
    GameObjectPtr Child(const char* kind, const std::wstring& name = L"item")
    {
        GameObjectPtr object = Make(name);
        if (kind)
        {
            // The name of the variable decides the kind. Its value "head" matters for
            // "parentnodename", where it is the node that FindHead knows.
            object->AddString(kind, "head");
        }
        return object;
    }

    GameObjectPtr Make(const std::wstring& name)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, name, L"items", 0);
        // A parent id of 0 means that the object has no parent. The translation and rotation
        // differ from what FindHead returns, so a child placed at the node can be told from one
        // that was not.
        object->AddULong("parentid", 0u);
        object->AddVec3("translation", Vec3f(10, 20, 0));
        object->AddVec3("rotation", Vec3f(0, 0, 1.5f));
        return object;
    }

    ObjectSubordinator* subordinator = nullptr;
};
} // namespace

// Runs one full round for each kind with the same parent: attach, a refused second attach, detach,
// a refused second detach. Both sides are checked each time, since the child's parent id and the
// parent's list have to change together.
TEST_F(ObjectSubordinatorTest, AttachAndDetachEachKindWithCallbacks)
{
    GameObjectPtr parent = Parent();
    struct Case
    {
        const char* kind;
        KeyId list;
    };
    for (const Case& c :
         {Case{"sourcenodename", LIMBIDLIST}, Case{"parentnodename", CHILDIDLIST}, Case{"texturelayer", LAYERIDLIST}})
    {
        // Emptied in every round, so the comparisons below expect exactly the one pair of this
        // round.
        g_attached.clear();
        g_detached.clear();
        GameObjectPtr child = Child(c.kind);
        ASSERT_TRUE(subordinator->Attach(parent->GetId(), child->GetId())) << c.kind;
        EXPECT_EQ(*child->ULongAt(PARENTID), parent->GetId());
        EXPECT_EQ(*parent->ULongListAt(c.list), Ids{child->GetId()});
        // The changes must also be marked as changed, on the child for its parent id and on the
        // parent for the list.
        EXPECT_TRUE(child->IsULongChanged(PARENTID));
        EXPECT_TRUE(parent->IsULongListChanged(c.list));
        EXPECT_TRUE(subordinator->IsChildOf(parent->GetId(), child->GetId()));
        EXPECT_EQ(g_attached, (decltype(g_attached){{parent->GetId(), child->GetId()}}));
        // A child that has a parent cannot be attached again until it is detached.
        EXPECT_FALSE(subordinator->Attach(parent->GetId(), child->GetId()));

        ASSERT_TRUE(subordinator->Detach(child->GetId()));
        EXPECT_EQ(*child->ULongAt(PARENTID), 0u);
        EXPECT_TRUE(parent->ULongListAt(c.list)->empty());
        EXPECT_EQ(g_detached, (decltype(g_detached){{parent->GetId(), child->GetId()}}));
        EXPECT_FALSE(subordinator->Detach(child->GetId()));
    }

    // No kind at all: nothing is entered, the callbacks still run.
    g_attached.clear();
    GameObjectPtr plain = Child(nullptr);
    // Attach reports success here although no list takes the child and its parent id stays 0, so a
    // true result alone does not mean that the child has a parent.
    EXPECT_TRUE(subordinator->Attach(parent->GetId(), plain->GetId()));
    EXPECT_EQ(*plain->ULongAt(PARENTID), 0u);
    EXPECT_EQ(g_attached.size(), 1u);
    // An id without an object is refused on either side: 777 as the child, 0 as the parent.
    EXPECT_FALSE(subordinator->Attach(parent->GetId(), 777));
    EXPECT_FALSE(subordinator->Attach(0, plain->GetId()));
}

TEST_F(ObjectSubordinatorTest, NodeChildrenArePlacedAndFollowTheirParent)
{
    GameObjectPtr parent = Parent();
    GameObjectPtr hat = Child("parentnodename");
    ASSERT_TRUE(subordinator->Attach(parent->GetId(), hat->GetId()));
    // The hat was built at (10, 20, 0) with rotation 1.5. Attaching overwrites both with the
    // values of the node, because FindHead knows "head".
    EXPECT_EQ(*hat->Vec3At(TRANSLATION), Vec3f(1, 2, 3));
    EXPECT_FLOAT_EQ(hat->Vec3At(ROTATION)->z, 0.5f);

    GameObjectPtr saddle = Make(L"saddle");
    saddle->AddString("parentnodename", "back"); // a node the model does not have
    ASSERT_TRUE(subordinator->Attach(parent->GetId(), saddle->GetId()));
    // Parent and saddle were built with the same translation and rotation, so it is the move of
    // the parent below that shows the saddle following.
    EXPECT_EQ(*saddle->Vec3At(TRANSLATION), Vec3f(10, 20, 0));
    EXPECT_FLOAT_EQ(saddle->Vec3At(ROTATION)->z, 1.5f);

    *parent->Vec3At(TRANSLATION) = Vec3f(50, 60, 0);
    parent->Vec3At(ROTATION)->z = 2.0f;
    // A child whose node is not found takes the parent's own translation and rotation. The hat is
    // at a known node and keeps the node's values, so the parent's new position does not show up
    // in it.
    subordinator->UpdateChildTransforms(parent);
    EXPECT_EQ(*saddle->Vec3At(TRANSLATION), Vec3f(50, 60, 0));
    EXPECT_FLOAT_EQ(saddle->Vec3At(ROTATION)->z, 2.0f);
    EXPECT_EQ(*hat->Vec3At(TRANSLATION), Vec3f(1, 2, 3));
    EXPECT_EQ(subordinator->GetAttachmentNodeName(saddle->GetId()), "back");
}

// Covers what a child brings along besides its place in a list: a layer must be unique on its
// parent, slots are looked up through the children, and a morph state is passed on to the parent.
TEST_F(ObjectSubordinatorTest, LayersSlotsMorphStatesAndWarnings)
{
    LogCapture log;
    GameObjectPtr parent = Parent();
    GameObjectPtr layer = Child("texturelayer", L"stripes");
    GameObjectPtr twin = Child("texturelayer", L"stripes");
    ASSERT_TRUE(subordinator->Attach(parent->GetId(), layer->GetId()));
    EXPECT_FALSE(subordinator->Attach(parent->GetId(), twin->GetId())); // same name and folder

    layer->AddStringList("parentslotlist", {"skin"});
    EXPECT_EQ(subordinator->FindChildInSlot(parent->GetId(), "skin"), 0u); // layers need a texture set
    layer->AddULong("texturesetindex", 1u);
    EXPECT_EQ(subordinator->FindChildInSlot(parent->GetId(), "skin"), layer->GetId());
    EXPECT_EQ(subordinator->GetChildSlots(layer->GetId()), std::vector<std::string>{"skin"});
    // The parent has no "parentslotlist", which gives an empty list and not an error.
    EXPECT_TRUE(subordinator->GetChildSlots(parent->GetId()).empty());

    GameObjectPtr morph = Child("sourcenodename", L"wings");
    morph->AddString("parentmorphstate", "flying");
    morph->AddBool("usersave", true);
    morph->AddBool("fence", true);
    g_graphicSetUps = 0; // every object built ran it once; the morph state runs it on the parent
    ASSERT_TRUE(subordinator->Attach(parent->GetId(), morph->GetId()));
    // The parent's state was "" and now holds the child's "parentmorphstate". Its graphics have to
    // be set up again for this, which is the single call counted below.
    EXPECT_EQ(*parent->StringAt(MORPHSTATE), "flying");
    EXPECT_EQ(g_graphicSetUps, 1);
    EXPECT_EQ(log.CountDebug(L"usersave child items\\wings attached to non usersave object items\\lion"), 1);

    std::set<std::uint32_t> children;
    EXPECT_TRUE(subordinator->CollectChildren(parent->GetId(), children));
    // The result joins the parent's lists: the layer comes from the layer list and the morph from
    // the limb list. The refused twin is in neither.
    EXPECT_EQ(children, (std::set<std::uint32_t>{layer->GetId(), morph->GetId()}));
    EXPECT_TRUE(subordinator->CollectChildrenWithFlag(parent, FENCE, children));
    // The set still held both children from the call before, so the result shows that it is
    // emptied first and not added to.
    EXPECT_EQ(children, std::set<std::uint32_t>{morph->GetId()});
    EXPECT_TRUE(ObjectSubordinator::IsNodeOrLayerAttachment(*morph));
    EXPECT_FALSE(ObjectSubordinator::IsNodeOrLayerAttachment(*parent));
}

TEST_F(ObjectSubordinatorTest, DetachFollowsTheParentIdOnly)
{
    GameObjectPtr parent = Parent();
    GameObjectPtr other = Parent(L"other");
    GameObjectPtr limb = Child("sourcenodename");
    ASSERT_TRUE(subordinator->Attach(parent->GetId(), limb->GetId()));
    // The child names another parent whose list does not hold it: that parent is the one asked.
    *limb->ULongAt(PARENTID) = other->GetId();
    // Detach looks up the parent through the child's parent id and does not search other objects
    // for the child. It succeeds although other's list is empty, the callback names other, and the
    // old parent keeps the id in its limb list.
    ASSERT_TRUE(subordinator->Detach(limb->GetId()));
    EXPECT_EQ(*parent->ULongListAt(LIMBIDLIST), Ids{limb->GetId()});
    EXPECT_EQ(*limb->ULongAt(PARENTID), 0u);
    EXPECT_EQ(g_detached, (decltype(g_detached){{other->GetId(), limb->GetId()}}));
}

TEST_F(ObjectSubordinatorTest, FenceNamesAndItemNames)
{
    struct Case
    {
        const wchar_t* name;
        const char* flag;
        const wchar_t* base;
    };
    // The flag decides whether the name is shortened at all: "lion" has none and comes back whole.
    // "oakfence_gate" loses five characters, "oakfence_f" two and "oakfencewood" four. For "ab"
    // nothing is left, and the answer is an empty name.
    const Case cases[] = {
        {L"oakfence_gate", "gate", L"oakfence"},
        {L"oakfence_f", "fence", L"oakfence"},
        {L"oakfencej1", "jamb", L"oakfence"},
        {L"oakfencewood", "fence", L"oakfence"},
        {L"lion", nullptr, L"lion"},
        {L"ab", "rail", L""},
    };
    for (const Case& c : cases)
    {
        GameObjectPtr object = Make(c.name);
        if (c.flag)
        {
            object->AddBool(c.flag, true);
        }
        EXPECT_EQ(ObjectSubordinator::GetFenceBaseName(*object), c.base) << c.name;
    }

    GameObjectPtr lion = Make(L"lion");
    // The object's own name must be followed by "_", so "lion_hat" fits and "lionhat" does not.
    EXPECT_TRUE(ObjectSubordinator::MatchesAttachmentName(*lion, L"lion_hat"));
    EXPECT_FALSE(ObjectSubordinator::MatchesAttachmentName(*lion, L"lionhat"));
    lion->AddString("cast", "animals\\Lion.nif"); // the title drops the extension and the "_"
    EXPECT_TRUE(ObjectSubordinator::MatchesAttachmentName(*lion, L"lionhat"));
    // Once this list exists it replaces the other sources: "bigcat_collar" fits through the second
    // entry, and "lion_hat", accepted before, no longer does.
    lion->AddStringList("attachmentcastreference", {"cat", "bigcat"});
    EXPECT_TRUE(ObjectSubordinator::MatchesAttachmentName(*lion, L"bigcat_collar"));
    EXPECT_FALSE(ObjectSubordinator::MatchesAttachmentName(*lion, L"lion_hat"));

    EXPECT_EQ(ParseComparisonOperator("lesserequal"), 2);
    EXPECT_EQ(ParseComparisonOperator("greater"), 5);
    EXPECT_EQ(ParseComparisonOperator("Equal"), 0);
}
