// Every bundled type that is drawn (graphic = 1) finds a model in the staged cast that the graphic
// data admits and loads: a type without one is simply not drawn, and the park shows an empty
// place where it stands. The scenes fit their types' sizes (the game draws a model at its own
// size), and the actors carry the sequences their controllers ask for.
#include "GraphicDataFixture.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/data/DataStart.h"
#include "base/graphic/data/GraphicDataEntry.h"
#include "base/graphic/objects/GraphicObjectKFM.h"
#include "base/graphic/objects/GraphicObjectNIF.h"
#include "base/utils/Singleton.h"
#include "engine/main/geometry/NiGeometry.h"
#include "tests/support/BundledDataFolder.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace
{
std::wstring CastProgramPath(const std::filesystem::path& path)
{
    std::wstring out = L"Z:";
    for (char ch : std::filesystem::weakly_canonical(path).string())
    {
        out.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(ch));
    }
    return out;
}

std::string NarrowTypeKey(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

struct TypeCast
{
    std::wstring m_kTypeFolder;
    std::wstring m_kTypeName;
    std::wstring m_kFolder;
    std::wstring m_kName;
};

// The staged cast with the game's language labels, strict as a released game is, and the
// bundled data store.
class BundledTypeCastsTest : public GraphicDataFixture
{
protected:
    void SetUp() override
    {
        GraphicDataFixture::SetUp();
        ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {CastProgramPath(MENAGERIE_RUN_DIR) + L"\\text"}, false));
        DeleteSingleton<GraphicData>();
        graphicData = GRAPHICDATA();
        graphicData->AddCastFolder(CastProgramPath(std::filesystem::path(MENAGERIE_RUN_DIR) / "cast"));
        ASSERT_TRUE(graphicData->Initialize(true));
        graphicData->SetPreloadAnimations(true);
        // Objects take the store's parameters as they do in the program.
        GameObjectHooks hooks;
        AddDataStoreHooks(hooks);
        GameObjectHooks::Install(hooks);
        DeleteSingleton<DataImpl>();
        DataImpl* store = DATA();
        store->SetProgramFolder(BundledDataFolder());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());
    }
    void TearDown() override
    {
        DeleteSingleton<DataImpl>();
        GameObjectHooks::Reset();
        GraphicDataFixture::TearDown();
    }

    // Every drawn type with each cast it may show (one per entry of its cast list, else its own
    // folder and name), and the type itself for its size.
    static std::vector<std::pair<TypeCast, DataObjectRef>> DrawnTypes()
    {
        std::vector<std::pair<TypeCast, DataObjectRef>> drawn;
        DataImpl* store = DATA();
        std::set<std::wstring> folders;
        store->GetFolderNames(folders);

        for (const std::wstring& folder : folders)
        {
            if (folder == L"." || folder == L"..")
            {
                continue;
            }
            const std::uint32_t count = store->GetObjectCount(folder);
            for (std::uint32_t i = 0; i < count; ++i)
            {
                const std::wstring name = store->GetObjectName(i, folder);
                const DataObjectRef type(name, folder);
                if (!type || !type->TestBool(GRAPHIC))
                {
                    continue;
                }
                if (!type->HasStringList(GRAPHICCAST) || type->StringListAt(GRAPHICCAST)->empty())
                {
                    drawn.push_back({{folder, name, folder, name}, type});
                    continue;
                }
                for (const std::string& cast : *type->StringListAt(GRAPHICCAST))
                {
                    const std::wstring wide(cast.begin(), cast.end());
                    const std::size_t slash = wide.rfind(L'\\');
                    drawn.push_back({{folder, name, slash == std::wstring::npos ? folder : wide.substr(0, slash),
                                      slash == std::wstring::npos ? wide : wide.substr(slash + 1)},
                                     type});
                }
            }
        }
        return drawn;
    }

    GraphicData* graphicData = nullptr;
};
} // namespace

TEST_F(BundledTypeCastsTest, EveryDrawnTypeHasAModelThatLoads)
{
    // Types that are drawn only as the base of others (never placed themselves); each of their
    // placed descendants is checked on its own.
    const std::set<std::wstring> bases = {L"animal\\biganimal", L"fence\\fencepart", L"fence\\gate",
                                          L"building\\building", L"plant\\tree"};
    // Drawn types still waiting for a model. A type that gets one must leave this list, and a
    // new type without one fails here.
    const std::set<std::wstring> waiting = {L"fence\\fencepart_short",
                                            // The rail ride's pieces and vehicles.
                                            L"ride\\carousel", L"ride\\carouselcart", L"ride\\railpillar",
                                            L"ride\\railtrack", L"ride\\railtrigger", L"ride\\train", L"ride\\traincar",
                                            L"special\\railendback", L"special\\railendfront"};
    const auto drawn = DrawnTypes();
    ASSERT_GE(drawn.size(), 30u);
    std::set<std::wstring> missing;
    for (const auto& [cast, type] : drawn)
    {
        const std::wstring typeKey = cast.m_kTypeFolder + L"\\" + cast.m_kTypeName;
        SCOPED_TRACE(NarrowTypeKey(typeKey + L" -> " + cast.m_kFolder + L"\\" + cast.m_kName));
        if (bases.count(typeKey) != 0)
        {
            continue;
        }
        GraphicDataEntry* entry = graphicData->FindEntry(cast.m_kName, cast.m_kFolder);
        if (!entry)
        {
            missing.insert(typeKey);
            continue;
        }
        EXPECT_EQ(waiting.count(typeKey), 0u) << "has a model now: take it off the waiting list";
        if (entry->kind == kGraphicDataActor)
        {
            NiPointer<GraphicObjectKFM> actor = new GraphicObjectKFM(cast.m_kFolder, cast.m_kName);
            ASSERT_TRUE(actor->Load(L""));
            EXPECT_FALSE(actor->geometries.empty());
            continue;
        }
        ASSERT_EQ(entry->kind, kGraphicDataScene);
        NiPointer<GraphicObjectNIF> scene = new GraphicObjectNIF(cast.m_kFolder, cast.m_kName);
        ASSERT_TRUE(scene->Load(L""));
        EXPECT_FALSE(scene->geometries.empty());
    }
    for (const std::wstring& type : missing)
    {
        EXPECT_EQ(waiting.count(type), 1u) << NarrowTypeKey(type) << " is drawn but has no admitted model";
    }
}

// The game draws a scene at its own size: every vertex lies within the type's size, standing on
// the ground (a little slack for trims that stand proud), and the model fills at least half its
// height, so a model made in metres rather than centimetres shows as a fault here. Way tiles
// rise with the ground they lie on, the cherry tree borrows the larger oak, and the train station
// and the arcade borrow the kiosk until they have models of their own.
TEST_F(BundledTypeCastsTest, ScenesFitTheirTypesSizes)
{
    for (const auto& [cast, type] : DrawnTypes())
    {
        const std::wstring typeKey = cast.m_kTypeFolder + L"\\" + cast.m_kTypeName;
        SCOPED_TRACE(NarrowTypeKey(typeKey));
        GraphicDataEntry* entry = graphicData->FindEntry(cast.m_kName, cast.m_kFolder);
        if (!entry || entry->kind != kGraphicDataScene || !type->HasVec3ByName("size") ||
            type->HasFloatListByName("graphicscale") || type->HasFloatListByName("graphicsizex") ||
            type->GetBoolByName("waytileobject") || typeKey == L"plant\\cherrytree" ||
            typeKey == L"building\\trainstation" || typeKey == L"building\\arcade")
        {
            continue;
        }
        NiPointer<GraphicObjectNIF> scene = new GraphicObjectNIF(cast.m_kFolder, cast.m_kName);
        ASSERT_TRUE(scene->Load(L""));
        scene->root->UpdateTree(0.0f);
        NiPoint3 low(1e9f, 1e9f, 1e9f);
        NiPoint3 high(-1e9f, -1e9f, -1e9f);
        for (NiGeometry* geometry : scene->geometries)
        {
            const NiGeometryData* data = geometry->GetModelData();
            for (std::uint16_t v = 0; v < data->GetVertexCount(); ++v)
            {
                const NiPoint3 p = geometry->GetWorldRotate() * (data->GetVertices()[v] * geometry->GetWorldScale()) +
                                   geometry->GetWorldTranslate();
                low = NiPoint3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
                high = NiPoint3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
            }
        }
        const Vec3f size = *type->Vec3AtByName("size");
        const float slack = 2.0f;
        EXPECT_GE(low.x, -size.x * 0.5f - slack);
        EXPECT_LE(high.x, size.x * 0.5f + slack);
        EXPECT_GE(low.y, -size.y * 0.5f - slack);
        EXPECT_LE(high.y, size.y * 0.5f + slack);
        EXPECT_GE(low.z, -slack);
        EXPECT_LE(high.z, size.z + slack);
        EXPECT_GE(high.z, size.z * 0.5f);
    }
}

// The controllers play these codes: a sequence missing for one falls back to standing, so a
// walking figure would glide, or, where the fallbacks do not reach standing in the steps the
// graphic follows (fight), keeps the clip it had. The visitors walk, run, sit, throw rubbish
// away, buy (operate, and shopping falls back to it), watch (and cheer and take pictures by its
// fallbacks) and shake fences as rioters; the keeper fills feeders, cleans, strokes and feeds
// milk.
TEST_F(BundledTypeCastsTest, ActorsCarryTheSequencesTheirControllersPlay)
{
    const std::vector<std::int32_t> people = {110, 114, 121, 129, 407, 410, 414, 117};
    const std::vector<std::int32_t> keepers = {110, 114, 300, 301, 412, 424};
    const std::map<std::wstring, std::vector<std::int32_t>> wanted = {
        {L"visitor\\visitor", people}, {L"visitor\\adult", people},       {L"visitor\\child", people},
        {L"visitor\\rioter", people},  {L"staff\\keeper", keepers},       {L"maintenance\\zookeeper", keepers},
        {L"animal\\lion", {110, 114}}, {L"animal\\lion_cub", {110, 114}},
    };
    std::set<std::wstring> seen;
    for (const auto& [cast, type] : DrawnTypes())
    {
        const std::wstring typeKey = cast.m_kTypeFolder + L"\\" + cast.m_kTypeName;
        const auto codes = wanted.find(typeKey);
        if (codes == wanted.end())
        {
            continue;
        }
        SCOPED_TRACE(NarrowTypeKey(typeKey));
        // The cub's look of a grown animal's type is a still scene.
        GraphicDataEntry* entry = graphicData->FindEntry(cast.m_kName, cast.m_kFolder);
        ASSERT_NE(entry, nullptr);
        if (entry->kind != kGraphicDataActor)
        {
            continue;
        }
        seen.insert(typeKey);
        NiPointer<GraphicObjectKFM> actor = new GraphicObjectKFM(cast.m_kFolder, cast.m_kName);
        ASSERT_TRUE(actor->Load(L""));
        for (const std::int32_t code : codes->second)
        {
            EXPECT_NE(actor->GetActorManager()->GetSequence(static_cast<NiActorManager::SequenceID>(code)), nullptr)
                << code;
            actor->RequestSequence(code, false);
            actor->Update(0.5f, nullptr, false);
            EXPECT_EQ(actor->currentSequence, code);
        }
    }
    EXPECT_EQ(seen.size(), wanted.size());
}
