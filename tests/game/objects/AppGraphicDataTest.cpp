// The graphic-data entry callbacks over scene files written with the engine's own writer.
#include "TempFolder.h"

#include "base/Application/EncryptionImpl.h"
#include "base/Application/LanguageImpl.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/data/GraphicDataEntry.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/math/NiColor.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiNode.h"
#include "game/objects/AppGraphicData.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The engine libraries start once for the test program, as the application starts them.
class EngineEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RegisterEngineLibraries();
        LibraryLifecycleRegistry::RunInits();
    }
    void TearDown() override { LibraryLifecycleRegistry::RunShutdowns(); }
};

// The initializer runs before main, so the environment is in place before the tests start.
// GoogleTest takes ownership of the pointer, so nothing here may delete it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

// A node tree from a list of paths: each name below the root, with '/' nesting ("a/b": b below a).
NiNodePtr BuildTree(const char* rootName, const std::vector<const char*>& paths)
{
    NiNodePtr root = new NiNode;
    root->SetName(rootName);
    for (const char* path : paths)
    {
        // Walks one path from the root down, making nodes that are not there yet. For "body/base"
        // the first pass takes the name "body" and leaves "base"; the second finds no slash, takes
        // "base" whole and leaves an empty rest, which ends the loop.
        NiNode* parent = root;
        std::string rest = path;
        while (!rest.empty())
        {
            const std::size_t slash = rest.find('/');
            const std::string name = rest.substr(0, slash);
            rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
            NiNode* found = nullptr;
            for (std::uint32_t i = 0; i < parent->GetChildCount(); ++i)
            {
                NiAVObject* child = parent->GetAt(i);
                // The comparison is case-sensitive, so "ride" and "Ride" become two siblings,
                // while "ride" and "ride/ride" share their first node. The name is tested for null
                // first because a std::string must not be compared with a null pointer.
                if (child && child->GetName() && name == child->GetName())
                {
                    // The cast holds because the nodes attached here are all made as NiNode.
                    found = static_cast<NiNode*>(child);
                }
            }
            if (!found)
            {
                NiNodePtr node = new NiNode;
                node->SetName(name.c_str());
                parent->AttachChild(node);
                // The raw pointer is used after the smart pointer goes out of scope; the parent's
                // reference keeps the node alive.
                found = node;
            }
            parent = found;
        }
    }
    return root;
}

// Writes the tree into memory and returns the raw file contents, ready for TempFolder::Write.
// SaveToBuffer hands over an array that the caller must release with delete[], which happens once
// the bytes are copied.
std::string SceneBytes(NiNode* root, bool withMaterial)
{
    if (withMaterial)
    {
        NiMaterialProperty* material = new NiMaterialProperty;
        // Any colour other than white will do: the loading test expects 1.0 in the three channels,
        // which proves something only if the file holds other values.
        material->SetAmbientColor(NiColor(0.2f, 0.3f, 0.4f));
        root->AttachProperty(material);
    }
    NiStream stream;
    stream.InsertTopObject(root);
    char* buffer = nullptr;
    std::uint32_t size = 0;
    EXPECT_TRUE(stream.SaveToBuffer(buffer, size));
    // The size is passed along because the scene data is binary and may contain zero bytes, at
    // which a plain C string would end.
    std::string bytes(buffer, size);
    delete[] buffer;
    return bytes;
}

// Depth-first search that tests the object itself before its children and returns the first exact
// match, or null. Called on a node that already bears the name, it returns that node and never
// reaches a namesake below.
NiAVObject* FindNamed(NiAVObject* object, const char* name)
{
    if (object->GetName() && std::strcmp(object->GetName(), name) == 0)
    {
        return object;
    }
    if (NiNode* node = NiDynamicCast<NiNode>(object))
    {
        for (std::uint32_t i = 0; i < node->GetChildCount(); ++i)
        {
            // Child slots can be empty, so the slot is checked before the recursion, which reads
            // the object's name at once.
            if (NiAVObject* found = node->GetAt(i) ? FindNamed(node->GetAt(i), name) : nullptr)
            {
                return found;
            }
        }
    }
    return nullptr;
}

// Collects the console lines of the running test, to be shown when a load fails. It is shared by
// the tests, hence the clearing in SetUp.
std::wstring g_console;

void RecordConsole(std::wstring line)
{
    g_console += line + L"\n";
}

class AppGraphicDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetLogFolder(temp.ProgramPath() + L"\\log\\");
        ERROR()->consoleEnabled = true;
        ERROR()->SetConsoleHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordConsole));
        g_console.clear();
        ENCRYPTION()->Initialize({}, false, L"");
    }
    void TearDown() override
    {
        // The hook comes off before the singletons go down, so their last lines do not end up in
        // g_console.
        ERROR()->SetConsoleHook(nullptr);
        DestroySingletons();
    }

    // Registry over the cast folder, with the game's callbacks installed.
    GraphicData* Start()
    {
        // Both tests write their scene files before calling Start, so the files are on disk when
        // Initialize runs. The callbacks are installed before the first LoadResource, which the
        // ambient colour check depends on.
        GraphicData* graphicData = GRAPHICDATA();
        graphicData->AddCastFolder(temp.ProgramPath() + L"\\cast");
        EXPECT_TRUE(graphicData->Initialize(false));
        APPGRAPHICDATA()->Install(*graphicData);
        return graphicData;
    }

    testsupport::TempFolder temp;
};
} // namespace

TEST_F(AppGraphicDataTest, ModelsLoadWithAWhiteAmbientAndNoAnimationRoot)
{
    temp.Write("cast/test/stall.nif", SceneBytes(BuildTree("stall", {"base", "ride"}), true));
    temp.Write("cast/test/bare.nif", SceneBytes(BuildTree("bare", {}), false));
    GraphicData* graphicData = Start();

    ASSERT_TRUE(graphicData->LoadResource(L"stall", L"test")) << g_console;
    GraphicDataEntry* stall = graphicData->FindEntry(L"stall", L"test");
    ASSERT_NE(stall, nullptr);
    EXPECT_EQ(stall->kind, kGraphicDataScene);
    auto* material = static_cast<NiMaterialProperty*>(stall->GetSceneRoot()->FindPropertyOfType(NiProperty::MATERIAL));
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetAmbientColor().r, 1.0f);
    EXPECT_EQ(material->GetAmbientColor().g, 1.0f);
    EXPECT_EQ(material->GetAmbientColor().b, 1.0f);
    // Loading alone leaves the name empty; the next test calls PrepareAnimations itself to have it
    // filled.
    EXPECT_TRUE(stall->rootNodeName.empty()) << "a model gets no animations prepared";
    EXPECT_FALSE(FindNamed(stall->GetSceneRoot(), "ride")->GetAppCulled()) << "nor its ride node hidden";

    EXPECT_TRUE(graphicData->LoadResource(L"bare", L"test")) << "a model without material loads unchanged";
}

TEST_F(AppGraphicDataTest, AnimationRootsAndRideNodesFollowTheirNames)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> nodes;
        const char* root;
    };
    // The order and spelling of the nodes matter. In the first case "root" comes first and higher
    // up, yet the deeper "base" wins; in the other two, "Base" and "BASE" would win if case were
    // ignored.
    const Case cases[] = {
        {"base wins over root", {"root", "body/base"}, "base"},
        {"root without base", {"body/root", "Base"}, "root"},
        {"Root when no node has any of the names", {"body", "BASE"}, "Root"},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        const std::string name = "model" + std::to_string(index++);
        temp.Write("cast/test/" + name + ".nif", SceneBytes(BuildTree(name.c_str(), c.nodes), false));
    }
    temp.Write("cast/test/rider.nif",
               SceneBytes(BuildTree("rider", {"base", "ride/ride", "Ride", "saddle/ride", "RIDE"}), false));
    GraphicData* graphicData = Start();
    AppGraphicData* callbacks = APPGRAPHICDATA();

    // Counting restarts so that each case meets the file written for it above: model0 to model2 in
    // the same order.
    index = 0;
    for (const Case& c : cases)
    {
        const std::wstring name = L"model" + std::to_wstring(index++);
        ASSERT_TRUE(graphicData->LoadResource(name, L"test")) << c.what;
        GraphicDataEntry* entry = graphicData->FindEntry(name, L"test");
        callbacks->PrepareAnimations(entry);
        EXPECT_EQ(entry->rootNodeName, c.root) << c.what;
    }

    ASSERT_TRUE(graphicData->LoadResource(L"rider", L"test"));
    GraphicDataEntry* rider = graphicData->FindEntry(L"rider", L"test");
    callbacks->PrepareAnimations(rider);
    NiNode* root = NiDynamicCast<NiNode>(rider->GetSceneRoot());
    ASSERT_NE(root, nullptr);
    int hidden = 0;
    for (std::uint32_t i = 0; i < root->GetChildCount(); ++i)
    {
        NiAVObject* child = root->GetAt(i);
        const std::string name = child->GetName();
        if (name == "ride")
        {
            EXPECT_TRUE(child->GetAppCulled());
            // The search starts at the inner node, since starting at the hidden one would return
            // that node itself.
            EXPECT_FALSE(FindNamed(static_cast<NiNode*>(child)->GetAt(0), "ride")->GetAppCulled())
                << "nothing below a hidden node is visited";
            ++hidden;
        }
        else if (name == "saddle")
        {
            EXPECT_TRUE(FindNamed(child, "ride")->GetAppCulled()) << "a ride node at any depth";
            ++hidden;
        }
        else
        {
            EXPECT_FALSE(child->GetAppCulled()) << name << ": only the exact name is hidden";
        }
    }
    // One for "ride" and one for "saddle". Without the count, the loop would also pass if either
    // child were absent from the loaded scene.
    EXPECT_EQ(hidden, 2);

    // These calls have no expectations: returning without a crash is the check. The entry is
    // looked up while model0 is loaded and the same pointer is used after the unload, so the
    // callbacks meet an entry whose scene is gone.
    callbacks->PrepareAnimations(nullptr);
    callbacks->ResetAmbientColour(nullptr);
    GraphicDataEntry* unloaded = graphicData->FindEntry(L"model0", L"test");
    graphicData->UnloadResource(L"model0", L"test");
    callbacks->PrepareAnimations(unloaded);
    callbacks->ResetAmbientColour(unloaded);
}
