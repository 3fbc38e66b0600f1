/*
 * Exercises the classes that stand between the program and its path finding library: error
 * reports, the query countdown, the grid mesh, a byte stream and the loader. Most tests call them
 * directly; one registers the module, loads the library and lets it build a mesh from the grid.
 * The module table and the message box presenter outlive a single call, so the loader test sets up
 * the module state before each step and removes its presenter at the end.
 */
#include "base/collision/LoadPathFindingLibrary.h"
#include "base/collision/PathEngineStringOutputStream.h"
#include "base/collision/cErrorHandler.h"
#include "base/collision/cPartitionedSquare.h"
#include "base/collision/cPathQueryCallBack.h"

#include "TempFolder.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "base/utils/UtilsHooks.h"
#include "platform/pathfinding/PathFindingModule.h"
#include "platform/pathfinding/PathInterfaces.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/ModuleTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class ErrorHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ERROR()->consoleEnabled = true;
        SetLogFolder(temp.ProgramPath() + L"\\log\\");
    }
    void TearDown() override
    {
        UtilsHooks::Reset();
        DestroySingletons();
    }
    std::string Log(const char* name) const { return temp.Read(std::string("log/") + name); }

    testsupport::TempFolder temp;
};

// Replaces only this exact template, before its places are filled in, and returns true only when
// it changed the text.
bool TranslateTemplate(std::wstring& text)
{
    if (text == L"pathengine error:#;#;#")
    {
        text = L"path library error #: # (#)";
        return true;
    }
    return false;
}
} // namespace

TEST_F(ErrorHandlerTest, AssertionsGoToTheConsoleLogWithTheirAttributes)
{
    // Names and values alternate, and a null pointer ends the list.
    const char* const attributes[] = {"a", "1", "b", "2", nullptr};
    EXPECT_EQ(PathErrorHandler()->Report("Assertion", "D", attributes), 0);
    // The file name and the line number are part of the expected text. Attribute pairs follow one
    // another without a separator, hence "value=1name=b".
    EXPECT_EQ(Log("console.log"), "FILE: \"CollisionSystem\", LINE: 79, COMMENT: \"pathengine "
                                  "assertion:Assertion;D;name=a;value=1name=b;value=2\"\n");
    EXPECT_EQ(Log("error.log"), "");
}

TEST_F(ErrorHandlerTest, EverythingElseIsATranslatedErrorLine)
{
    UtilsHooks hooks;
    hooks.translateLogText = &TranslateTemplate;
    UtilsHooks::Install(hooks);
    // Only the exact word "Assertion" is an assertion; a '#' in the library's text stays.
    EXPECT_EQ(PathErrorHandler()->Report("assertion", "bad #1", nullptr), 0);
    // The three places take the kind, the text and the attributes in that order; a null attribute
    // list leaves the brackets empty.
    EXPECT_EQ(Log("error.log"),
              "FILE: \"CollisionSystem\", LINE: 83, COMMENT: \"path library error assertion: bad #1 ()\"\n");
    EXPECT_EQ(Log("console.log"), "");
}

TEST(PathQueryCallBack, CountdownStopsOnceAtZero)
{
    cPathQueryCallBack callback;
    callback.frequency = 5;
    EXPECT_EQ(callback.GetFrequency(), 5);
    EXPECT_FALSE(callback.ShouldStop()); // countdown 0 never stops
    // Each call lowers the countdown by one, whatever the frequency: nine calls return false, the
    // tenth reaches 0 and stops. After that 0 again means never.
    callback.countdown = 10;
    for (int i = 1; i < 10; ++i)
    {
        EXPECT_FALSE(callback.ShouldStop()) << i;
    }
    EXPECT_TRUE(callback.ShouldStop());
    EXPECT_FALSE(callback.ShouldStop());
    EXPECT_FALSE(callback.ShouldStop());
}

TEST(PartitionedSquare, TrianglesOverTheVertexGrid)
{
    // Two by two squares of side 10, each cut into two triangles, give 8 faces over 3 * 3
    // vertices.
    const cPartitionedSquare square(0, 0, 10, 2);
    EXPECT_EQ(square.faces(), 8);
    EXPECT_EQ(square.vertices(), 9);
    // A face number followed by its three corners. The first square has the corners 0, 1, 3 and 4,
    // shared out between faces 0 and 1; face 7 is the second half of the last square.
    const int expected[3][4] = {{0, 0, 4, 3}, {1, 0, 1, 4}, {7, 4, 5, 8}};
    for (const auto& row : expected)
    {
        for (int corner = 0; corner < 3; ++corner)
        {
            EXPECT_EQ(square.vertexIndex(row[0], corner), row[corner + 1]) << "face " << row[0];
        }
    }
    // Vertices are numbered along y first: 5 / 3 = 1 step in x and 5 % 3 = 2 steps in y.
    EXPECT_EQ(square.vertexX(5), 10);
    EXPECT_EQ(square.vertexY(5), 20);
    EXPECT_EQ(square.vertexZ(5), 0.0f);
    // -1 answers both for an attribute and for a corner beyond the third.
    EXPECT_EQ(square.faceAttribute(3, 0), -1);
    EXPECT_EQ(square.vertexIndex(0, 3), -1);

    const cPartitionedSquare shifted(100, -50, 160, 160);
    EXPECT_EQ(shifted.faces(), 2 * 160 * 160);
    EXPECT_EQ(shifted.vertexX(shifted.vertices() - 1), 100 + 160 * 160);
    EXPECT_EQ(shifted.vertexY(shifted.vertices() - 1), -50 + 160 * 160);
}

TEST(PartitionedSquare, TheLibraryBuildsAMeshFromIt)
{
    RegisterPathFindingModule();
    iPathLibrary* root = LoadPathFindingLibrary(nullptr);
    ASSERT_NE(root, nullptr);
    const cPartitionedSquare square(0, 0, 160, 160);
    const iFaceVertexMesh* meshes[] = {&square};
    const char* const options[] = {"allowCollisionWithoutPreprocess", "true", "useIdentityMapping", "true", nullptr};
    iMesh* mesh = root->buildMeshFromFaces(meshes, 1, options);
    ASSERT_NE(mesh, nullptr);
    // 2 * 160 * 160 triangles.
    EXPECT_EQ(mesh->getNumberOf3DFaces(), 51200);
    const cPosition p = mesh->positionFor3DPoint(700, 1100, 10000000);
    EXPECT_NE(p.cell, -1);
    EXPECT_TRUE(mesh->checkPosition(p));
    // The grid ends at 160 * 160 = 25600, so this point is one unit outside, and cell -1 means no
    // position.
    EXPECT_EQ(mesh->positionFor3DPoint(25601, 5, 10000000).cell, -1);
    mesh->release();
}

TEST(StringOutputStream, CollectsBytesIncludingNul)
{
    PathEngineStringOutputStream stream;
    stream.Append("ab\0c", 4);
    // A null pointer adds nothing, even with a length.
    stream.Append(nullptr, 3);
    stream.Append("d", 1);
    EXPECT_EQ(stream.bytes, std::string("ab\0cd", 5));
}

namespace
{
// Caption first, then text, the reverse of the order in which RecordBox receives them.
std::vector<std::pair<std::wstring, std::wstring>> g_boxes;
int RecordBox(HWND, const std::wstring& text, const std::wstring& caption, UINT)
{
    g_boxes.emplace_back(caption, text);
    return IDOK;
}
void NoEntry() {}
} // namespace

TEST(LoadPathFindingLibrary, MissingModuleAndMissingEntryPointShowTheirCodes)
{
    win32::SetMessageBoxPresenter(&RecordBox);
    g_boxes.clear();
    UnregisterPathFindingModule();
    EXPECT_EQ(LoadPathFindingLibrary(nullptr), nullptr);
    // Each failure shows two boxes, first what failed and then the Windows error code: 126 for a
    // module that is not found, 127 for a missing export.
    ASSERT_EQ(g_boxes.size(), 2u);
    EXPECT_EQ(g_boxes[0],
              std::make_pair(std::wstring(L"Error: failed calling LoadLibrary() for"), std::wstring(L"pathEngine")));
    EXPECT_EQ(g_boxes[1], std::make_pair(std::wstring(L"GetLastError()"), std::wstring(L"126")));

    g_boxes.clear();
    // The module is found although its name is in capitals here, so the failure moves on to the
    // entry point.
    win32::RegisterModule(L"PATHENGINE", {{"someOtherExport", &NoEntry}});
    EXPECT_EQ(LoadPathFindingLibrary(nullptr), nullptr);
    ASSERT_EQ(g_boxes.size(), 2u);
    EXPECT_EQ(g_boxes[0].first, L"Error: Failed to obtain PathEngine entrypoint in");
    EXPECT_EQ(g_boxes[1].second, L"127");

    g_boxes.clear();
    RegisterPathFindingModule();
    EXPECT_NE(LoadPathFindingLibrary(nullptr), nullptr);
    EXPECT_TRUE(g_boxes.empty());
    win32::SetMessageBoxPresenter(nullptr);
}
