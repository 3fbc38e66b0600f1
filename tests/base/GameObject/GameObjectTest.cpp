/*
 * Exercises GameObject and its counted handle: reference counting, the hooks that construction
 * runs, what a copy keeps, how attached path objects are ended and how memory is estimated. The
 * small classes at the top turn hidden events into values a test can read: a destructor sets a
 * flag, Destroy counts its calls and an engine object counts its references. Hooks are shared by
 * the whole process, so the tests that install them declare a HookGuard ahead of the object under
 * test.
 */
#include "LogCapture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyRegistry.h"

#include <gtest/gtest.h>

namespace
{
class ProbeObject : public GameObject
{
public:
    // The flag belongs to the caller and must outlive the object, because the destructor writes
    // through the pointer.
    ProbeObject(bool* deleted) : GameObject(L"probe", L"tests"), m_deleted(deleted) {}
    ~ProbeObject() override { *m_deleted = true; }

private:
    bool* m_deleted;
};

class CountingPath : public PathFindingObject
{
public:
    int destroyed = 0;
    // Counts instead of deleting, so that instances can live on the stack and still be inspected
    // after their owner is gone.
    void Destroy() override { ++destroyed; }
};

class CountedEngineObject : public SharedEngineObject
{
public:
    int count = 0;
    void IncRefCount() override { ++count; }
    void DecRefCount() override { --count; }
};

// Restores the do-nothing hooks whatever a test installed.
struct HookGuard
{
    ~HookGuard() { GameObjectHooks::Reset(); }
};
} // namespace

TEST(GameObjectPtrTest, CountsReferencesAndDeletesOnTheLastRelease)
{
    bool deleted = false;
    auto* object = new ProbeObject(&deleted);
    // A new object has no references; the first handle raises the count to 1, and from then on
    // handles decide its lifetime.
    EXPECT_EQ(object->GetRefCount(), 0);
    {
        GameObjectPtr first(object);
        EXPECT_EQ(object->GetRefCount(), 1);
        GameObjectPtr second = first;
        EXPECT_EQ(object->GetRefCount(), 2);
        // Neither assignment may change the count, since both sides already refer to the same
        // object.
        second = first; // the same object: unchanged
        second = second;
        EXPECT_EQ(object->GetRefCount(), 2);
        // Release also empties the handle. The count drops from 2 to 1, so the object lives until
        // first leaves the scope.
        second.Release();
        EXPECT_FALSE(second);
        EXPECT_EQ(object->GetRefCount(), 1);
        EXPECT_FALSE(deleted);
    }
    EXPECT_TRUE(deleted);
}

TEST(GameObjectPtrTest, AssignmentTakesTheNewObjectBeforeDroppingTheOld)
{
    bool firstDeleted = false;
    bool secondDeleted = false;
    GameObjectPtr handle(new ProbeObject(&firstDeleted));
    GameObjectPtr other(new ProbeObject(&secondDeleted));
    // The first object had no other handle, so this assignment deletes it; the second goes from 1
    // reference to 2.
    handle = other;
    EXPECT_TRUE(firstDeleted);
    EXPECT_EQ(handle->GetRefCount(), 2);
    other = GameObjectPtr();
    EXPECT_FALSE(secondDeleted);
    handle = nullptr;
    EXPECT_TRUE(secondDeleted);
}

TEST(GameObjectTest, ConstructionUsesBackslashesAndRunsTheHooks)
{
    HookGuard guard;
    GameObjectHooks hooks;
    hooks.registerVariables = [](GameObject& object) { return object.AddFloat("gotestspeed", 2.5f); };
    hooks.setUpGraphics = [](GameObject& object)
    {
        object.showDistance = 40.0f;
        return false; // ignored
    };
    GameObjectHooks::Install(hooks);
    // The hooks run inside this constructor, so they have to be installed before it.
    GameObject object(L"lion/cub", L"animals/lion");
    EXPECT_EQ(object.GetFolder(), L"animals\\lion");
    EXPECT_EQ(object.GetName(), L"lion\\cub");
    EXPECT_EQ(*object.FloatAtByName("gotestspeed"), 2.5f);
    EXPECT_EQ(object.showDistance, 40.0f);
    EXPECT_EQ(object.GetId(), 0u);
    EXPECT_EQ(object.systemWord, -1);
    EXPECT_EQ(object.renderState[2], 0xFFFFFFFFu);
}

TEST(GameObjectTest, FailedInitialisationIsLoggedAndTheObjectIsKept)
{
    HookGuard guard;
    LogCapture log;
    GameObjectHooks hooks;
    hooks.readDataParameters = [](GameObject&, bool) { return false; };
    GameObjectHooks::Install(hooks);
    GameObject object(L"ghost", L"animals");
    EXPECT_EQ(log.CountDebug(L"Could not initialize game object ghost of folder animals"), 1);
}

TEST(GameObjectTest, CopyTakesIdentityAndVariablesButNotRuntimeState)
{
    GameObject source(L"lion", L"animals");
    source.SetId(77);
    source.showDistance = 12.0f;
    source.visibilityMode = 1;
    source.controllerName = "animal";
    // Set to something other than -1, so that the -1 found in the copy shows a reset rather than a
    // copied value.
    source.systemWord = 5;
    source.AddLong("gotestage", 3);
    source.SetLongChanged(GetKeyIdLowerCase("gotestage"));
    CountingPath path;
    source.SetPath(&path);

    GameObject copy(source);
    EXPECT_EQ(copy.GetId(), 77u);
    EXPECT_EQ(copy.GetName(), L"lion");
    EXPECT_EQ(copy.showDistance, 12.0f);
    EXPECT_EQ(copy.visibilityMode, 1);
    EXPECT_TRUE(copy.controllerName.empty());
    EXPECT_EQ(copy.systemWord, -1);
    // Had the copy shared the path, two objects would each end it; the single Destroy counted
    // below rules that out.
    EXPECT_EQ(copy.GetPath(), nullptr);
    EXPECT_EQ(copy.GetRefCount(), 0);
    EXPECT_EQ(*copy.LongAtByName("gotestage"), 3);
    EXPECT_FALSE(copy.IsLongChanged(GetKeyIdLowerCase("gotestage")));
    // The path is declared after source and so goes out of scope first. Detaching it here keeps
    // source's destructor from reaching a dead path.
    source.SetPath(nullptr);
    EXPECT_EQ(path.destroyed, 1);
}

TEST(GameObjectTest, OwnedPathObjectsAreDestroyedThroughTheirOwnOperation)
{
    // Declared outside the inner scope, so their counters can still be read once the object has
    // been deleted.
    CountingPath agent;
    CountingPath oldPath;
    CountingPath newPath;
    CountedEngineObject interpolator;
    {
        GameObjectPtr object(new GameObject(L"visitor", L"visitors"));
        object->pathHandles[0] = &agent;
        object->SetPath(&oldPath);
        object->SetPath(&newPath);
        EXPECT_EQ(oldPath.destroyed, 1);
        object->SetPathInterpolator(&interpolator);
        // Setting the same interpolator again must not leave a second reference behind, hence a
        // count of 1.
        object->SetPathInterpolator(&interpolator);
        EXPECT_EQ(interpolator.count, 1);
        GameObjectPtr keep = object;
        ReleaseObjectPath(object);
        EXPECT_EQ(newPath.destroyed, 1);
        EXPECT_EQ(keep->GetPath(), nullptr);
        // Both handles still hold the object: only its path was given up.
        EXPECT_EQ(keep->GetRefCount(), 2);
    }
    // Deleting the object destroys the path handle it still held and drops its interpolator
    // reference. newPath stays at 1 because it was detached earlier and must not be destroyed
    // twice.
    EXPECT_EQ(agent.destroyed, 1);
    EXPECT_EQ(newPath.destroyed, 1);
    EXPECT_EQ(interpolator.count, 0);
}

TEST(GameObjectTest, MemoryEstimateFollowsTheVariables)
{
    GameObject object(L"lion", L"animals");
    EXPECT_EQ(object.EstimateMemoryUsage(), sizeof(GameObject));
    object.AddShort("gotestshort", 1);
    const std::uint32_t withShort = object.EstimateMemoryUsage();
    // A variable adds two key ids, one extra byte and its value, which is 2 bytes for a short.
    EXPECT_EQ(withShort, sizeof(GameObject) + sizeof(KeyId) + 1 + 2 + sizeof(KeyId));

    object.AddString("gotesttext", std::string("abc"));
    const std::uint32_t withText = object.EstimateMemoryUsage();
    EXPECT_EQ(withText - withShort, sizeof(KeyId) + 1 + sizeof(std::string) + 3 + sizeof(KeyId));

    object.AddWString("gotestwide", std::wstring(L"abc"));
    // Wide characters are counted as 2 bytes each, so three give 6 whatever the platform's wchar_t
    // size.
    EXPECT_EQ(object.EstimateMemoryUsage() - withText, sizeof(KeyId) + 1 + sizeof(std::wstring) + 6 + sizeof(KeyId));

    const std::uint32_t beforeList = object.EstimateMemoryUsage();
    std::vector<float> list;
    list.reserve(8);
    list.assign({1, 2, 3, 4});
    bool added = false;
    std::vector<float>* stored = object.AddFloatList("gotestlist", &added);
    // The estimate counts capacity, not size: four floats in room for eight give 8 * 4 = 32 bytes.
    // The room must be reserved on the stored vector itself, since copy assignment does not carry
    // over the source's capacity.
    stored->reserve(8);
    *stored = list;
    ASSERT_EQ(stored->capacity(), 8u);
    EXPECT_EQ(object.EstimateMemoryUsage() - beforeList,
              sizeof(KeyId) + 1 + sizeof(std::vector<float>) + 32 + sizeof(KeyId));
}
