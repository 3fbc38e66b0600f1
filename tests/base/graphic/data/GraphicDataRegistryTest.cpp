// The graphic-data registry over a cast tree: which file a key finds, admission against the
// language tables, use counts, the loads by kind and their failures.
#include "GraphicDataFixture.h"

#include "base/Application/EncryptionImpl.h"
#include "base/graphic/data/GraphicDataStream.h"
#include "base/utils/FileEncrypted.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/math/Transform.h"
#include "engine/main/scene/NiAVObject.h"
#include "engine/main/scene/NiNode.h"

#include <algorithm>
#include <filesystem>

namespace
{
// One lookup and its expected result. When kind is negative the entry must be null, and rootIndex
// is not compared.
struct LookupCase
{
    const wchar_t* name;
    const wchar_t* folder;
    GraphicDataKind kind; // -1: not found
    // Zero-based position of the cast folder that supplied the file, so 1 stands for the directory
    // CastPath(2).
    std::int32_t rootIndex;
    const char* why;
};

class GraphicDataRegistryTest : public GraphicDataFixture
{
};

// The callbacks are plain functions with no access to the fixture, so they count in globals. A
// test that reads a counter sets it to zero first, since the value carries over from test to test.
int g_sceneCallbacks = 0;
int g_otherCallbacks = 0;

// Counts a call only if the entry already holds its stream, so a count of 1 also proves that the
// callback ran after the scene was read.
void CountScene(GraphicDataEntry* const entry)
{
    g_sceneCallbacks += entry && entry->stream ? 1 : 0;
}

// Counts without looking at the entry, which suits kinds that have no stream, such as images, and
// lets a zero prove that no call was made.
void CountOtherKind(GraphicDataEntry* const)
{
    ++g_otherCallbacks;
}
} // namespace

TEST_F(GraphicDataRegistryTest, KeysFindTheFileTheRulesChoose)
{
    // The tree has to be complete before Start, because the lookups answer from what the scan
    // registered.
    WriteStandardTree();
    GraphicData* graphicData = Start(false, L"HD");
    const LookupCase cases[] = {
        {L"lion", L"animal\\lion", kGraphicDataActor, 0, "actor wins over the DDS of its folder and the later cast"},
        {L"LION", L"ANIMAL\\Lion", kGraphicDataActor, 0, "lookups in capitals"},
        {L"tail", L"animal\\lion", kGraphicDataScene, 1, "a key only the second cast folder has"},
        {L"mane", L"animal\\lion", kGraphicDataTga, 0, "image kind from its extension"},
        {L"rootpic", L".", kGraphicDataPng, 0, "a file in the cast root is under \".\""},
        {L"kioskroof", L"building\\hd", kGraphicDataDds, 0, "quality sub-folder by its own key"},
        {L"kioskroof", L"Building", kGraphicDataDds, 0, "a missing key is found in the quality sub-folder"},
        {L"missing", L"building", -1, 0, "unknown name"},
        {L"kiosk", L"nowhere", -1, 0, "unknown folder"},
    };
    for (const LookupCase& c : cases)
    {
        GraphicDataEntry* entry = graphicData->FindEntry(c.name, c.folder);
        if (c.kind < 0)
        {
            EXPECT_EQ(entry, nullptr) << c.why;
            // A null entry has no fields to compare, so the row ends here.
            continue;
        }
        ASSERT_NE(entry, nullptr) << c.why;
        EXPECT_EQ(entry->kind, c.kind) << c.why;
        EXPECT_EQ(entry->rootIndex, c.rootIndex) << c.why;
        EXPECT_EQ(entry->useCount, 0u) << "the scan loads nothing";
    }
    EXPECT_EQ(graphicData->GetEntryFile(L"tail", L"animal\\lion"), CastPath(2) + L"\\animal\\lion\\tail.nif");
    // An unknown key has no kind of its own: the call falls back to kGraphicDataTexture and logs
    // the miss. The message puts the folder before the name, the reverse of the argument order.
    EXPECT_EQ(graphicData->GetEntryKind(L"nothing", L"here"), kGraphicDataTexture);
    EXPECT_EQ(ConsoleCount(L"graphicdata: no entry available (here/nothing)"), 1);

    // A textures-only load of the actor's name looks in the quality sub-folder, which has none.
    EXPECT_FALSE(graphicData->LoadResource(L"lion", L"animal\\lion", true));
    EXPECT_EQ(ConsoleCount(L"graphicdata: graphic resource not available (animal\\lion/lion)"), 1);
    EXPECT_EQ(graphicData->FindEntry(L"lion", L"animal\\lion")->useCount, 0u);
}

TEST_F(GraphicDataRegistryTest, KeysAreLowerCaseWhilePathsKeepTheCaseOnDisk)
{
    // The names on disk are in mixed case while the labels are in lower case. Start(true) leaves
    // out scenes without a matching label, so finding "stripes" also shows that labels match
    // regardless of case.
    Write("cast1/Animal/Zebra/Stripes.NIF", SceneBytes("stripes"));
    Write("cast1/Animal/Zebra/Coat.TGA", "tga");
    WriteLabels({{L"animal\\zebra", L"stripes"}, {L"animal\\zebra", L"coat"}});
    GraphicData* graphicData = Start(true);
    ASSERT_NE(graphicData->FindEntry(L"stripes", L"animal\\zebra"), nullptr);
    EXPECT_EQ(graphicData->GetEntryKind(L"coat", L"animal\\zebra"), kGraphicDataTga);
    EXPECT_EQ(graphicData->GetEntryFile(L"stripes", L"animal\\zebra"), CastPath(1) + L"\\Animal\\Zebra\\Stripes.NIF");
    // The folder is asked for in mixed case and the name in lower case, yet the path comes back
    // exactly as written to disk.
    EXPECT_EQ(graphicData->GetEntryFile(L"coat", L"Animal\\Zebra"), CastPath(1) + L"\\Animal\\Zebra\\Coat.TGA");
    EXPECT_TRUE(graphicData->LoadResource(L"stripes", L"animal\\zebra"));
    EXPECT_FALSE(ConsoleHas(L"Security check"));
}

TEST_F(GraphicDataRegistryTest, ThePositionNodeComesBeforeItsNonAccumulatingChild)
{
    Matrix3x3 turn;
    // A quarter turn moves the child's offset (1, 0, 0) onto the y axis. The sum therefore keeps x
    // at 1 and shifts y by one, whereas adding the offset unturned would make x 2.
    turn.SetRotationAboutZ(1.5707964f);
    Matrix3x3 tilt;
    tilt.SetRotationAboutX(1.5707964f);
    NiNodePtr root = new NiNode;
    root->SetName("rig");
    NiNodePtr position = new NiNode;
    position->SetName("position_node");
    position->SetTranslate(NiPoint3(1.0f, 2.0f, 3.0f));
    position->SetRotate(turn);
    NiNodePtr nonAccum = new NiNode;
    nonAccum->SetName("position_node NonAccum");
    nonAccum->SetTranslate(NiPoint3(1.0f, 0.0f, 0.0f));
    // The tilt is about another axis than the turn. Quarter turns about different axes give
    // different results when swapped, so the matrix comparison below would notice a reversed
    // product.
    nonAccum->SetRotate(tilt);
    position->AttachChild(nonAccum);
    root->AttachChild(position);
    NiStream stream;
    stream.InsertTopObject(root);
    char* buffer = nullptr;
    std::uint32_t size = 0;
    ASSERT_TRUE(stream.SaveToBuffer(buffer, size));
    Write("cast1/rig/rig.nif", std::string(buffer, size));
    delete[] buffer;
    WriteLabels({{L"rig", L"rig"}});
    GraphicData* graphicData = Start(true);
    ASSERT_TRUE(graphicData->LoadResource(L"rig", L"rig"));
    const GraphicDataEntry* entry = graphicData->FindEntry(L"rig", L"rig");
    // The child's offset is turned by the position node; the other order would give (2, 2, 3).
    const NiPoint3 expected = NiPoint3(1.0f, 2.0f, 3.0f) + turn * NiPoint3(1.0f, 0.0f, 0.0f);
    const NiPoint3 translation = entry->GetPositionTranslation();
    // Compared with a tolerance because the cosine of a rounded quarter turn is not exactly zero
    // in floating point.
    EXPECT_NEAR(translation.x, expected.x, 1e-5f);
    EXPECT_NEAR(translation.y, expected.y, 1e-5f);
    EXPECT_NEAR(translation.z, expected.z, 1e-5f);
    const Matrix3x3 rotation = entry->GetPositionRotation();
    const Matrix3x3 composed = turn * tilt;
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            EXPECT_NEAR(rotation.m[row][column], composed.m[row][column], 1e-5f) << row << column;
        }
    }
}

TEST_F(GraphicDataRegistryTest, WithoutQualityPrefixAMissingKeyStaysMissing)
{
    WriteStandardTree();
    // An empty quality and "none" in either case all mean no prefix, and GetTextureQuality reports
    // each as an empty string. The roof then answers only to its full folder, building\hd.
    for (const wchar_t* quality : {L"", L"none", L"NONE"})
    {
        GraphicData* graphicData = Start(false, quality);
        EXPECT_EQ(graphicData->GetTextureQuality(), L"");
        EXPECT_EQ(graphicData->FindEntry(L"kioskroof", L"building"), nullptr) << "quality '" << quality << "'";
        EXPECT_NE(graphicData->FindEntry(L"kioskroof", L"building\\hd"), nullptr);
    }
}

TEST_F(GraphicDataRegistryTest, OnlyAKeyMissingFromItsFolderComesFromTheQualityVersion)
{
    WriteStandardTree();
    GraphicData* graphicData = Start(false, L"HD");
    // IsQualityEntry is true only when the fallback supplied the file. Finding the same file
    // through building\hd is a direct hit and gives false.
    EXPECT_TRUE(graphicData->IsQualityEntry(L"KioskRoof", L"building")) << "found only under building\\hd";
    EXPECT_FALSE(graphicData->IsQualityEntry(L"kiosk", L"building")) << "the folder's own file";
    EXPECT_FALSE(graphicData->IsQualityEntry(L"kioskroof", L"building\\hd")) << "asked for by its own folder";
    EXPECT_FALSE(graphicData->IsQualityEntry(L"missing", L"building"));
    graphicData = Start(false, L"none");
    EXPECT_FALSE(graphicData->IsQualityEntry(L"kioskroof", L"building")) << "no quality prefix";
}

TEST_F(GraphicDataRegistryTest, AdmissionWarnsOrSkipsUnlabelledCasts)
{
    WriteStandardTree();
    const std::wstring shed = CastPath(1) + L"\\building\\shed.nif";
    const std::wstring shedAnim = CastPath(1) + L"\\building\\shed_anim.kf";

    // Start(true) enforces the language tables: an unlabelled scene or animation is reported and
    // left out. The warning lists folder, name and full path, separated by tabs.
    GraphicData* graphicData = Start(true);
    EXPECT_EQ(ConsoleCount(L"Warning: Security check failed for cast:\tbuilding\tshed\t" + shed), 1);
    EXPECT_EQ(ConsoleCount(L"Warning: Security check failed for cast:\tbuilding\tshed_anim\t" + shedAnim), 1);
    EXPECT_EQ(graphicData->FindEntry(L"shed", L"building"), nullptr);
    EXPECT_EQ(graphicData->FindEntry(L"shed_anim", L"building"), nullptr);
    EXPECT_NE(graphicData->FindEntry(L"kiosk", L"building"), nullptr);
    EXPECT_FALSE(ConsoleHas(L"would fail")) << "images are admitted without a check";

    // Start(false) registers the same two files. The scene still gets a warning, worded "would
    // fail" instead of "failed".
    graphicData = Start(false);
    EXPECT_EQ(ConsoleCount(L"Warning: Security check would fail for cast:\tbuilding\tshed\t" + shed), 1);
    EXPECT_FALSE(ConsoleHas(L"would fail for cast:\tbuilding\tshed_anim")) << "animation files register quietly";
    EXPECT_NE(graphicData->FindEntry(L"shed", L"building"), nullptr);
    EXPECT_NE(graphicData->FindEntry(L"shed_anim", L"building"), nullptr);
}

TEST_F(GraphicDataRegistryTest, UseCountsLoadOnceAndReleaseAtZero)
{
    WriteStandardTree();
    GraphicData* graphicData = Start(false);
    g_sceneCallbacks = 0;
    // Set before the first load, since the callback runs as part of it and a later registration
    // would miss that call.
    graphicData->SetKindCallback(kGraphicDataScene,
                                 NewCallback<FunctionCallback1Param<void, GraphicDataEntry* const>>(CountScene));

    // The two loads spell the folder differently but reach one entry, so its use count becomes 2
    // and not 1 on each of two entries.
    ASSERT_TRUE(graphicData->LoadResource(L"kiosk", L"BUILDING"));
    ASSERT_TRUE(graphicData->LoadResource(L"kiosk", L"building"));
    GraphicDataEntry* kiosk = graphicData->FindEntry(L"kiosk", L"building");
    EXPECT_EQ(kiosk->useCount, 2u);
    EXPECT_EQ(g_sceneCallbacks, 1) << "the callback follows the first load only";
    ASSERT_NE(kiosk->GetSceneRoot(), nullptr);
    EXPECT_EQ(kiosk->GetPositionTranslation(), NiPoint3(1.0f, 2.0f, 3.0f));
    Transform world;
    ASSERT_TRUE(graphicData->GetNodeWorldTransform(L"kiosk", L"building", "position_node", world));
    EXPECT_EQ(world.m_Translate, NiPoint3(1.0f, 2.0f, 3.0f)) << "the load brings the world transforms up to date";
    EXPECT_FALSE(graphicData->GetNodeWorldTransform(L"kiosk", L"building", "no such node", world));
    // Counts entries and not uses: kiosk has been loaded twice but adds one.
    EXPECT_EQ(graphicData->CountLoaded(), 1u);
    EXPECT_EQ(graphicData->CountLoadedOfKind(kGraphicDataScene), 1u);
    EXPECT_EQ(graphicData->CountLoadedOfKind(kGraphicDataActor), 0u);

    // Releases step the count from 2 to 1, which keeps the scene, and then from 1 to 0, which
    // drops the scene and closes the file. A release at 0 returns false. The kiosk pointer stays
    // usable throughout because unloading does not remove the entry.
    EXPECT_TRUE(graphicData->UnloadResource(L"kiosk", L"building"));
    EXPECT_TRUE(graphicData->IsResourceLoaded(L"kiosk", L"building"));
    EXPECT_NE(kiosk->GetSceneRoot(), nullptr);
    EXPECT_TRUE(graphicData->UnloadResource(L"kiosk", L"building"));
    EXPECT_FALSE(graphicData->IsResourceLoaded(L"kiosk", L"building"));
    EXPECT_EQ(kiosk->GetSceneRoot(), nullptr);
    EXPECT_EQ(kiosk->file, nullptr);
    EXPECT_FALSE(graphicData->UnloadResource(L"kiosk", L"building")) << "a third release has nothing to release";
    EXPECT_EQ(graphicData->CountLoaded(), 0u);

    ASSERT_TRUE(graphicData->LoadResource(L"kiosk", L"building")) << "an unloaded entry loads again";
    // The load after a full release counts as a first load again, so the callback total goes from
    // 1 to 2.
    EXPECT_EQ(g_sceneCallbacks, 2);
}

TEST_F(GraphicDataRegistryTest, FailedFirstLoadsCountNothingAndTryAgain)
{
    WriteStandardTree();
    const std::string scene = SceneBytes("broken");
    // Half of a valid scene begins correctly and then runs out of data, while the next file is
    // wrong from its first byte and the third has no bytes at all. Together they fail at different
    // points of reading.
    Write("cast1/building/cut.nif", scene.substr(0, scene.size() / 2));
    Write("cast1/building/noise.nif", std::string(300, '\x5a'));
    Write("cast1/building/empty.kf", "");
    WriteLabels({{L"building", L"cut"}, {L"building", L"noise"}, {L"building", L"empty"}, {L"animal\\lion", L"lion"}});
    GraphicData* graphicData = Start(false);
    g_sceneCallbacks = 0;
    graphicData->SetKindCallback(kGraphicDataScene,
                                 NewCallback<FunctionCallback1Param<void, GraphicDataEntry* const>>(CountScene));

    const std::pair<const wchar_t*, const wchar_t*> broken[] = {
        {L"cut", L"building"}, {L"noise", L"building"}, {L"empty", L"building"}, {L"lion", L"animal\\lion"}};
    for (const auto& [name, folder] : broken)
    {
        // The second attempt must fail with the same read error. A failure that left the recursion
        // guard set would be reported as recursion instead, and a remembered failure would not add
        // a second message.
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            EXPECT_FALSE(graphicData->LoadResource(name, folder)) << name << " attempt " << attempt;
        }
        const std::wstring prefix =
            std::wstring(L"graphicdata: graphic resource could not be loaded (") + folder + L"/" + name + L"): ";
        const bool actor = std::wstring(name) == L"lion";
        EXPECT_EQ(ConsoleContaining(prefix), 2) << name << ": each attempt reads the file again and says why";
        // The scene text ends in a colon and a space because a detail follows it, so it is matched
        // as part of a longer message. The actor text names its reason without one.
        EXPECT_TRUE(
            ConsoleHas(prefix + (actor ? L"the actor file cannot be read" : L"the scene file cannot be read: ")))
            << name;
        GraphicDataEntry* entry = graphicData->FindEntry(name, folder);
        EXPECT_EQ(entry->useCount, 0u) << name;
        EXPECT_EQ(entry->file, nullptr) << name << ": the file is closed again";
        EXPECT_EQ(entry->GetSceneRoot(), nullptr) << name;
        // A failed load took no use, so there is nothing to give back and the release is refused.
        EXPECT_FALSE(graphicData->UnloadResource(name, folder)) << name;
        EXPECT_FALSE(graphicData->IsLoading()) << name;
    }
    EXPECT_EQ(g_sceneCallbacks, 0);
    EXPECT_EQ(graphicData->CountLoaded(), 0u);
}

TEST_F(GraphicDataRegistryTest, RecursionAndSpeedTreeEntries)
{
    WriteStandardTree();
    GraphicData* graphicData = Start(false);

    // BeginSceneLoad marks a load as in progress. Until FinishSceneLoad clears the mark,
    // LoadResource refuses other requests and leaves their use counts alone; the same request
    // succeeds afterwards.
    ASSERT_TRUE(graphicData->BeginSceneLoad(L"building", 0));
    EXPECT_FALSE(graphicData->LoadResource(L"kiosk", L"building"));
    EXPECT_EQ(ConsoleCount(L"graphicdata: recursion in load resource (building/kiosk)"), 1);
    EXPECT_EQ(graphicData->FindEntry(L"kiosk", L"building")->useCount, 0u);
    graphicData->FinishSceneLoad();
    EXPECT_TRUE(graphicData->LoadResource(L"kiosk", L"building"));

    g_otherCallbacks = 0;
    graphicData->SetKindCallback(kGraphicDataSpeedTree,
                                 NewCallback<FunctionCallback1Param<void, GraphicDataEntry* const>>(CountOtherKind));
    // Registered by hand, without a scan. The extension decides the kind, and capitals are
    // accepted.
    ASSERT_TRUE(graphicData->AddEntry(CastPath(1) + L"\\plant\\birch.spt", L"plant", L"birch", L"SPT", 0));
    // The folder and name are already taken, so the second registration is refused even though its
    // type and cast folder differ. The first one stays, as the kind check below confirms.
    EXPECT_FALSE(graphicData->AddEntry(CastPath(2) + L"\\plant\\birch.nif", L"plant", L"birch", L"NIF", 1));
    EXPECT_TRUE(graphicData->LoadResource(L"birch", L"plant")) << "nothing is read for a tree file";
    GraphicDataEntry* birch = graphicData->FindEntry(L"birch", L"plant");
    EXPECT_EQ(birch->kind, kGraphicDataSpeedTree);
    EXPECT_EQ(birch->useCount, 1u);
    EXPECT_EQ(birch->GetSceneRoot(), nullptr);
    EXPECT_EQ(birch->texture, nullptr);
    // The load succeeded and counted a use, but the callback set for this kind is not called by
    // LoadResource.
    EXPECT_EQ(g_otherCallbacks, 0);
}

TEST_F(GraphicDataRegistryTest, ScrambledCounterpartsLoadThroughTheResourceService)
{
    const std::wstring key = L"zoo-key";
    const std::string scene = SceneBytes("vault");
    // The image is built for the name vault.nif although it is stored as vault.mod. Name and key
    // must agree with what the loader uses when it opens the file.
    const std::vector<std::uint8_t> image =
        FileEncrypted::BuildImage(std::vector<std::uint8_t>(scene.begin(), scene.end()), L"vault.nif", key);
    Write("cast1/building/vault.mod", std::string(image.begin(), image.end()));
    Write("cast1/building/plain.nif", scene);
    WriteLabels({{L"building", L"vault"}, {L"building", L"plain"}});
    // Has to come before Start: with nif listed as a scrambled type, the scan looks for the .mod
    // counterpart and passes over .nif files.
    ENCRYPTION()->Initialize({L"nif"}, true, key);

    GraphicData* graphicData = Start(true);
    GraphicDataEntry* vault = graphicData->FindEntry(L"vault", L"building");
    ASSERT_NE(vault, nullptr);
    EXPECT_EQ(vault->kind, kGraphicDataScene);
    // Both scenes are labelled, so the admission check cannot be the reason that "plain" is
    // absent.
    EXPECT_EQ(graphicData->FindEntry(L"plain", L"building"), nullptr) << "the plain type is not searched";
    ASSERT_TRUE(graphicData->LoadResource(L"vault", L"building"));
    ASSERT_NE(vault->GetSceneRoot(), nullptr);
    // The root carries the name given to SceneBytes, which shows that the content came back intact
    // and was not merely opened.
    EXPECT_STREQ(vault->GetSceneRoot()->GetName(), "vault");

    // A file a scene names is opened the same way: the plain name finds the scrambled file.
    GraphicDataStream named;
    EXPECT_TRUE(named.LoadFile(ToNarrow(CastPath(1) + L"\\building\\vault.nif").c_str()));
    ASSERT_EQ(named.GetObjectCount(), 1u);
    // With neither a plain nor a scrambled file of that name, the load reports failure.
    EXPECT_FALSE(named.LoadFile(ToNarrow(CastPath(1) + L"\\building\\absent.nif").c_str()));
}

TEST_F(GraphicDataRegistryTest, FoldersEnumerateRescanAndVanish)
{
    WriteStandardTree();
    Write("cast1/levelshots/first.tga", "tga");
    GraphicData* graphicData = Start(false);
    EXPECT_NE(graphicData->FindEntry(L"first", L"levelshots"), nullptr);

    std::vector<std::wstring> folders;
    for (std::uint32_t index = 0; index < graphicData->GetFolderCount(); ++index)
    {
        folders.push_back(graphicData->GetFolderName(index));
    }
    // Sorted so that the test does not depend on the order in which the registry lists its
    // folders.
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(folders, (std::vector<std::wstring>{L".", L"animal\\lion", L"building", L"building\\hd", L"levelshots"}));
    // An index past the end gives an empty name instead of an error. The same holds for entries:
    // the lion folder has 3, so index 3 is one past the last.
    EXPECT_EQ(graphicData->GetFolderName(99), L"");
    // The three are lion, mane and tail, merged from both cast folders. Files that share the name
    // lion take up a single entry.
    EXPECT_EQ(graphicData->GetEntryCount(L"animal\\lion"), 3u);
    EXPECT_EQ(graphicData->GetEntryName(L"animal\\lion", 3), L"");
    EXPECT_EQ(graphicData->GetEntryName(L"nowhere", 0), L"");

    temp.Write("cast1/levelshots/second.tga", "tga");
    std::filesystem::remove(temp.Path() / "cast1/levelshots/first.tga");
    // The registry does not follow changes on disk by itself. The rescan drops the entry whose
    // file is gone and adds the new one.
    graphicData->RescanFolder(L"levelshots");
    EXPECT_EQ(graphicData->FindEntry(L"first", L"levelshots"), nullptr);
    ASSERT_NE(graphicData->FindEntry(L"second", L"levelshots"), nullptr);
    EXPECT_EQ(graphicData->FindEntry(L"second", L"levelshots")->path, CastPath(1) + L"\\levelshots\\second.tga");

    // The folder name is matched regardless of case, and its entries go with it. Asking for the
    // count of a removed folder gives 0.
    graphicData->RemoveFolder(L"Animal\\Lion");
    EXPECT_EQ(graphicData->FindEntry(L"tail", L"animal\\lion"), nullptr);
    EXPECT_EQ(graphicData->GetEntryCount(L"animal\\lion"), 0u);
}

TEST_F(GraphicDataRegistryTest, MissingCastFoldersRegisterNothing)
{
    WriteLabels({{L"building", L"kiosk"}});
    // The registry is set up by hand here so that its cast folder can be one that does not exist.
    // The folder has to be added before Initialize, which scans it.
    DeleteSingleton<GraphicData>();
    GraphicData* graphicData = GRAPHICDATA();
    graphicData->AddCastFolder(temp.ProgramPath() + L"\\no such cast");
    // A missing cast folder is not an error: Initialize succeeds, no folder is registered and the
    // newest file time is -1.
    ASSERT_TRUE(graphicData->Initialize(true));
    EXPECT_EQ(graphicData->GetFolderCount(), 0u);
    EXPECT_EQ(graphicData->GetNewestFileTime(), -1);
    EXPECT_FALSE(graphicData->LoadResource(L"kiosk", L"building"));
    EXPECT_NE(graphicData->GetTexturingProperty(0), nullptr) << "the built-in textures exist without casts";
}

TEST_F(GraphicDataRegistryTest, PathsTheNarrowCodePageCannotNameFailWithAReason)
{
    // U+0141 (Polish L with stroke) is not in Windows-1252.
    Write("cast\xc5\x81/building/kiosk.nif", SceneBytes("kiosk"));
    // The bytes C5 81 are the UTF-8 form of U+0141, so this names the same directory as the wide
    // string given to AddCastFolder below.
    Write("cast\xc5\x81/building/sign.tga", "tga");
    WriteLabels({{L"building", L"kiosk"}, {L"building", L"sign"}});
    DeleteSingleton<GraphicData>();
    GraphicData* graphicData = GRAPHICDATA();
    graphicData->AddCastFolder(temp.ProgramPath() + L"\\cast\u0141");
    ASSERT_TRUE(graphicData->Initialize(true));
    // Scanning works with wide paths and finds the file. Only loading needs a narrow path, so the
    // failure shows up there and not during Initialize.
    ASSERT_NE(graphicData->FindEntry(L"kiosk", L"building"), nullptr);
    EXPECT_FALSE(graphicData->LoadResource(L"kiosk", L"building"));
    EXPECT_FALSE(graphicData->LoadResource(L"sign", L"building"));
    // The two kinds fail at different steps: the scene when its folder is converted, the image
    // when its full path is. Each message therefore gives its own reason.
    EXPECT_TRUE(ConsoleHas(L"could not be loaded (building/kiosk): the folder cannot be named"));
    EXPECT_TRUE(ConsoleHas(L"could not be loaded (building/sign): the path cannot be named"));
    EXPECT_EQ(graphicData->CountLoaded(), 0u);
}

TEST_F(GraphicDataRegistryTest, FoldersLoadWholeAndTexturesReloadFromTheirFiles)
{
    WriteStandardTree();
    GraphicData* graphicData = Start(false);
    // Loads the entries of this folder only. The roof in building\hd belongs to a folder of its
    // own and is not among the three counted below.
    graphicData->LoadFolder(L"Building");
    EXPECT_EQ(graphicData->CountLoadedInFolder(L"building"), 3u) << "kiosk, shed and shed_anim";
    EXPECT_EQ(graphicData->CountLoadedOfKindInFolder(L"building", kGraphicDataAnimation), 1u);
    EXPECT_EQ(graphicData->CountLoadedInFolder(L"animal\\lion"), 0u);

    // Registered after the folder load, so the counter covers only the single image load and the
    // reload that follow.
    graphicData->SetKindCallback(kGraphicDataTga,
                                 NewCallback<FunctionCallback1Param<void, GraphicDataEntry* const>>(CountOtherKind));
    g_otherCallbacks = 0;
    ASSERT_TRUE(graphicData->LoadResource(L"mane", L"animal\\lion", true));
    EXPECT_EQ(g_otherCallbacks, 1);
    GraphicDataEntry* mane = graphicData->FindEntry(L"mane", L"animal\\lion");
    // Holding a reference keeps the old texture alive across the reload. Otherwise its memory
    // could be reused for the new one, and the comparison of the two pointers would prove nothing.
    const NiSourceTexturePtr before = mane->texture;
    ASSERT_NE(before, nullptr);
    EXPECT_TRUE(graphicData->ReloadTextures());
    ASSERT_NE(mane->texture, nullptr);
    EXPECT_NE(mane->texture, before) << "a new texture from the file";
    EXPECT_STREQ(mane->texture->GetFileName(), before->GetFileName());
    EXPECT_EQ(g_otherCallbacks, 2) << "the kind's callback follows the reload";
    // Reloading replaces the texture without adding a use, so one release would still be enough to
    // unload the entry.
    EXPECT_EQ(mane->useCount, 1u);
}
