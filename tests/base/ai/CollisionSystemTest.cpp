/*
 * Checks how paths found on a ground mesh are turned into bytes and back, who owns them once a
 * game object holds them, and how they travel through a saved game. Each test runs in a fixture
 * that sends console lines to a file-level list, so refusals can be counted. Apart from the first
 * test, which keeps its mesh to itself, the tests hand a mesh to the collision system before they
 * save or load a path. A path read back is a new object, so it is compared by its points and not
 * by its pointer.
 */
#include "GroundMesh.h"
#include "TempFolder.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/GameObjectVariablesXml.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/ai/AIHooks.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectMeshPath.h"
#include "base/collision/PathEngineStringOutputStream.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "base/utils/XMLDocument.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Kept at file level because the hook is a plain function with no access to the fixture.
std::vector<std::wstring> g_consoleLines;

void RecordConsoleLine(std::wstring line)
{
    g_consoleLines.push_back(std::move(line));
}

class CollisionSystemTest : public ::testing::Test
{
protected:
    // The list is emptied last, so lines written during setup don't count in a test.
    void SetUp() override
    {
        SetLogFolder(logs.ProgramPath() + L"\\log\\");
        ERROR()->consoleEnabled = true;
        ERROR()->SetConsoleHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordConsoleLine));
        g_consoleLines.clear();
    }
    // The console hook comes off before the singletons go, so nothing written during their
    // destruction is recorded. Hooks are reset after every test, although only the last one
    // installs them.
    void TearDown() override
    {
        GameObjectHooks::Reset();
        ERROR()->SetConsoleHook(nullptr);
        DestroySingletons();
    }

    // Hands the collision system a fresh ground mesh and answers it.
    iMesh* LoadMesh()
    {
        iMesh* mesh = testsupport::MakeGroundMesh();
        COLLISIONSYSTEM()->SetGroundMesh(mesh);
        return mesh;
    }

    // As a member it is destroyed after TearDown, so it outlives the singletons destroyed there.
    testsupport::TempFolder logs;
};
} // namespace

TEST_F(CollisionSystemTest, WithoutAGroundMeshNoPathIsWrittenOrRead)
{
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    EXPECT_FALSE(collision->HasGroundMesh());
    // This mesh is real but never handed to the system, so a valid path exists while the system
    // has nothing to read or write it with.
    iMesh* mesh = testsupport::MakeGroundMesh();
    iMeshPath* path = testsupport::FindGroundPath(mesh, 50, 50, 700, 650);
    ASSERT_NE(path, nullptr);

    PathEngineStringOutputStream out;
    EXPECT_FALSE(collision->WritePath(path, out));
    EXPECT_TRUE(out.bytes.empty());
    EXPECT_EQ(collision->ReadPath("MPTH", 4), nullptr);

    // The path hooks wait for the mesh: nothing saved, and a load leaves the object's path alone.
    GameObject object(L"lion", L"animals");
    SetObjectMeshPath(object, path);
    std::vector<std::uint8_t> bytes{1, 2, 3};
    EXPECT_FALSE(SaveObjectPath(object, bytes));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2, 3}));
    LoadObjectPath(object, bytes);
    EXPECT_EQ(GetObjectMeshPath(object), path);
    EXPECT_TRUE(g_consoleLines.empty());
    // The object still holds the path here and is destroyed only at the end of the scope, after
    // this release.
    mesh->release();
}

TEST_F(CollisionSystemTest, PathsGoThroughTheMeshAsBytesAndBack)
{
    iMesh* mesh = LoadMesh();
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    EXPECT_EQ(collision->GetGroundMesh(), mesh);
    iMeshPath* path = testsupport::FindGroundPath(mesh, 50, 50, 700, 650);
    ASSERT_NE(path, nullptr);
    ASSERT_GE(path->size(), 2);

    PathEngineStringOutputStream out;
    ASSERT_TRUE(collision->WritePath(path, out));
    // The bytes as written, and with the closing zero a receiver adds, make the same path.
    for (std::string bytes : {out.bytes, out.bytes + std::string(1, '\0')})
    {
        iMeshPath* back = collision->ReadPath(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(testsupport::PathPoints(back), testsupport::PathPoints(path));
        // Each path that ReadPath returns is the caller's to release.
        back->release();
    }

    cPosition end;
    bool found = false;
    collision->GetPathEnd(path, end, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(end, testsupport::GroundPosition(mesh, 700, 650));
    // With a null path the outputs are still written: the end found above is replaced by a default
    // position.
    collision->GetPathEnd(nullptr, end, found);
    EXPECT_FALSE(found);
    EXPECT_EQ(end, cPosition{});
    path->release();
}

TEST_F(CollisionSystemTest, TheObjectOwnsItsMeshPath)
{
    iMesh* mesh = LoadMesh();
    GameObject object(L"lion", L"animals");
    EXPECT_EQ(GetObjectMeshPath(object), nullptr);
    iMeshPath* first = testsupport::FindGroundPath(mesh, 50, 50, 700, 650);
    iMeshPath* second = testsupport::FindGroundPath(mesh, 700, 650, 50, 50);
    SetObjectMeshPath(object, first);
    EXPECT_EQ(GetObjectMeshPath(object), first);
    SetObjectMeshPath(object, second); // the first is released through the library
    EXPECT_EQ(GetObjectMeshPath(object), second);
    // Setting a path through SetObjectMeshPath does not raise the object's change flag.
    EXPECT_FALSE(object.pathChanged);
    object.ClearPath();
    EXPECT_EQ(object.GetPath(), nullptr);

    // Paths made on a mesh outlive it; the object releases its own at its end.
    SetObjectMeshPath(object, testsupport::FindGroundPath(mesh, 50, 50, 400, 400));
    COLLISIONSYSTEM()->Unload();
    EXPECT_FALSE(COLLISIONSYSTEM()->HasGroundMesh());
    EXPECT_EQ(GetObjectMeshPath(object)->size(), 2);
}

TEST_F(CollisionSystemTest, RefusedPathBytesLeaveTheObjectWithoutAPath)
{
    iMesh* mesh = LoadMesh();
    GameObject object(L"lion", L"animals");
    SetObjectMeshPath(object, testsupport::FindGroundPath(mesh, 50, 50, 700, 650));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(SaveObjectPath(object, bytes));
    // A point moved off the mesh.
    bytes[12] = 0xFF;
    // With byte 12 this gives FF FF FF 7F, which read as a little-endian signed 32-bit number is
    // 2147483647.
    bytes[13] = 0xFF;
    bytes[14] = 0xFF;
    bytes[15] = 0x7F;
    LoadObjectPath(object, bytes);
    // With a mesh loaded, refused bytes cost the object the path it had; without a mesh, as in the
    // first test, it keeps it.
    EXPECT_EQ(object.GetPath(), nullptr);
    ASSERT_EQ(g_consoleLines.size(), 1u);
    EXPECT_NE(g_consoleLines[0].find(L"Saved path of game object animals\\lion refused by the ground mesh"),
              std::wstring::npos);
    // Empty bytes count as refused too, and add a second console line.
    LoadObjectPath(object, {});
    EXPECT_EQ(object.GetPath(), nullptr);
    EXPECT_EQ(g_consoleLines.size(), 2u);
}

TEST_F(CollisionSystemTest, SavedGamesCarryPathsThroughTheHooks)
{
    GameObjectHooks hooks;
    AddCollisionSystemHooks(hooks);
    GameObjectHooks::Install(hooks);
    iMesh* mesh = LoadMesh();
    GameObjectPtr source(new GameObject(L"lion", L"animals"));
    source->AddLong("price", 250);
    SetObjectMeshPath(*source, testsupport::FindGroundPath(mesh, 50, 50, 700, 650));
    // Copied before saving, so the comparison at the end rests on the source's points alone.
    const std::vector<cPosition> points = testsupport::PathPoints(GetObjectMeshPath(*source));

    testsupport::TempFolder folder;
    const std::wstring file = folder.ProgramPath() + L"\\object.xml";
    {
        XMLDocument document;
        // Uncompressed, so the written text can be searched below.
        document.SetCompress(false);
        ASSERT_TRUE(document.Open(file, XMLDocument::kCreate));
        ASSERT_TRUE(document.Enter("object"));
        ASSERT_TRUE(SaveGameObjectVariables(*source, document));
        document.Leave();
        ASSERT_TRUE(document.Close());
    }
    // The path is stored as hex text: 4d 50 54 48 are the characters MPTH that open the bytes.
    EXPECT_TRUE(testsupport::FileContains(folder.Path() / "object.xml", "<path.st>4d505448"));

    GameObjectPtr target(new GameObject(L"lion", L"animals"));
    // The target starts at 0, so finding 250 afterwards shows that the value came from the file.
    target->AddLong("price", 0);
    XMLDocument document;
    ASSERT_TRUE(document.Open(file, XMLDocument::kRead));
    ASSERT_TRUE(document.Enter("object"));
    LoadGameObjectVariables(document, *target, kFirstVersionWithPaths);
    EXPECT_EQ(*target->LongAt(KEYREGISTRY()->GetKeyId("price")), 250);
    EXPECT_EQ(testsupport::PathPoints(GetObjectMeshPath(*target)), points);
    EXPECT_FALSE(target->pathChanged);
}
