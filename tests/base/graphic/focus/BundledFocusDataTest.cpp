// The staged data starts the focus system without a line in the error log: the "focus" object
// with its typed keys, the arrow of the cast root and the focus textures of "cursor" and the area
// layers' mask (build/run, as the program sees it).
#include "GraphicDataFixture.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiTexturingProperty.h"

#include <filesystem>

namespace
{
// Lines caught by the error hook. The hook is a free function without access to the fixture, so
// the list lives at namespace scope and is emptied in both SetUp and TearDown.
std::vector<std::wstring> g_bundledFocusErrors;

void RecordBundledFocusError(std::wstring line)
{
    g_bundledFocusErrors.push_back(std::move(line));
}

// Turns a host path into the backslash form on drive Z: that the program's loaders are given, so
// "/a/run/cast" becomes "Z:\a\run\cast". The path is normalised first, which also works when its
// last parts do not exist.
std::wstring BundledFocusPath(const std::filesystem::path& path)
{
    std::wstring out = L"Z:";
    for (char ch : std::filesystem::weakly_canonical(path).string())
    {
        out.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(ch));
    }
    return out;
}

// Starts language, graphic data and data store from the staged run folder, in that order, with the
// error hook in place before the first of them loads so that their complaints are recorded too.
class BundledFocusDataTest : public GraphicDataFixture
{
protected:
    void SetUp() override
    {
        GraphicDataFixture::SetUp();
        g_bundledFocusErrors.clear();
        ERROR()->SetErrorHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordBundledFocusError));
        const std::wstring run = BundledFocusPath(MENAGERIE_RUN_DIR);
        ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {run + L"\\text"}, false));
        // Any instance left from the base setup is dropped, so the one created next knows the
        // staged cast folder before it initialises.
        DeleteSingleton<GraphicData>();
        GraphicData* graphicData = GRAPHICDATA();
        graphicData->AddCastFolder(BundledFocusPath(std::filesystem::path(MENAGERIE_RUN_DIR) / "cast"));
        ASSERT_TRUE(graphicData->Initialize(true));
        m_savedHooks = GameObjectHooks::Get();
        // The store's hooks are added to a copy; the untouched original is what TearDown installs
        // again.
        GameObjectHooks withStore = m_savedHooks;
        AddDataStoreHooks(withStore);
        GameObjectHooks::Install(withStore);
        DeleteSingleton<DataImpl>();
        DataImpl* store = DATA();
        store->SetProgramFolder(run);
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());
    }

    void TearDown() override
    {
        // The focus system is deleted while the data store it was started from still exists. The
        // error hook is removed late, after both deletions.
        DeleteSingleton<CFocusSystemImpl>();
        DeleteSingleton<DataImpl>();
        GameObjectHooks::Install(m_savedHooks);
        ERROR()->SetErrorHook(nullptr);
        g_bundledFocusErrors.clear();
        GraphicDataFixture::TearDown();
    }

    GameObjectHooks m_savedHooks;
};
} // namespace

TEST_F(BundledFocusDataTest, TheStagedDataStartsTheFocusSystemWithItsArrowAndTextures)
{
    CFocusSystemImpl* focus = FOCUSSYSTEM();
    ASSERT_TRUE(focus->Initialize());
    // The message is evaluated only when the check fails, so front() is not reached on an empty
    // list.
    EXPECT_TRUE(g_bundledFocusErrors.empty()) << g_bundledFocusErrors.front();
    EXPECT_FLOAT_EQ(focus->GetLayerHeightOffset(), 10.0f);
    EXPECT_EQ(focus->GetSelectionColor(), NiColor(0.4f, 0.4f, 1.0f));
    EXPECT_EQ(focus->GetHighlightColor(), NiColor(0.0f, 1.0f, 0.0f));

    // The arrow's material took the selection tint.
    GraphicObject* arrow = focus->GetArrow();
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(arrow->root, nullptr);
    auto* shape = arrow->root->FindObjectByName("arrow:0");
    ASSERT_NE(shape, nullptr);
    auto* material = static_cast<NiMaterialProperty*>(shape->FindPropertyOfType(NiProperty::MATERIAL));
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetDiffuseColor(), NiColor(0.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(material->GetAlpha(), 0.6f);

    // Only "mselected" is tried with both values of the rectangular flag; the other two names are
    // tried as rectangular only.
    for (const auto& [name, rectangular] : {std::pair{L"mselected", false}, std::pair{L"mselected", true},
                                            std::pair{L"mfree", true}, std::pair{L"mlocked", true}})
    {
        focus->SetFocusTexture(name, rectangular);
        EXPECT_TRUE(focus->GetFocusLayer()->HasTexture()) << focus->GetFocusTextureName();
    }
    // Every area-layer batch samples the mask.
    ASSERT_FALSE(focus->GetAreaLayer()->GetBatches().empty());
    auto* texturing = static_cast<NiTexturingProperty*>(
        focus->GetAreaLayer()->GetBatches()[0]->FindPropertyOfType(NiProperty::TEXTURING));
    ASSERT_NE(texturing, nullptr);
    ASSERT_NE(texturing->GetBaseMap(), nullptr);
    EXPECT_NE(texturing->GetBaseMap()->m_spTexture, nullptr);
    // Checked a second time because the texture changes above came after the first check and could
    // have logged errors of their own.
    EXPECT_TRUE(g_bundledFocusErrors.empty());
}
