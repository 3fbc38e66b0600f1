// Plant life, perishables and emitters in the running bundled park (without its enclosure), driven
// by the game's controllers frame by frame: an unwatered cherry tree dries out, starts to decay and
// shows that its ground is too dry; dung dries away after its game days, and at once in the rain;
// a duck pond keeps its type's least number of ducks when one goes, and a saved park loaded
// through the game's loader comes back with them, or with a new one when they had gone.
#include "BundledAIParkFixture.h"

#include "base/GameObject/LinkedObjects.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/graphic/focus/IndicationSystem.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/time/CDateImpl.h"
#include "game/ai/EmitterController.h"
#include "game/location/LocationHooks.h"
#include "game/services/LoadSaveImpl.h"
#include "game/services/ServicesHooks.h"

#include <memory>
#include <string>
#include <vector>

namespace bundledperishables
{
class BundledPerishables : public BundledAIPark
{
protected:
    FreePlayLayout Layout() const override
    {
        FreePlayLayout layout;
        layout.enclosure = false;
        return layout;
    }
    // A game day of 500 AI ticks, as the calendar's start makes it.
    void BeforeLoad() override { GLOBALDATE()->m_TicksPerDay = 500; }
    void TearDown() override
    {
        ServicesHooks::Reset();
        BundledAIPark::TearDown();
    }

    static bool IsLive(const GameObjectPtr& object)
    {
        return object && GAMEOBJECTMANAGER()->ObjectOrNull(object->GetId()) == object;
    }
    static std::vector<std::uint32_t> Objects(const wchar_t* name, const wchar_t* folderName)
    {
        std::vector<std::uint32_t> ids;
        GAMEOBJECTMANAGER()->CollectObjectIds(ids, name, folderName);
        return ids;
    }
    static EmitterController* Emitters()
    {
        return dynamic_cast<EmitterController*>(AISYSTEM()->GetController("emitter"));
    }
};

TEST_F(BundledPerishables, AnUnwateredTreeDriesDecaysAndShowsItsGroundIsTooDry)
{
    // The park's indications, as the graphic system reads them at the start.
    GRAPHICSYSTEM()->indications = std::make_unique<IndicationSystem>();
    GRAPHICSYSTEM()->indications->LoadSettings(L"indication", L"indicationobject");
    GRAPHICSYSTEM()->indications->LoadEntries();
    const GameObjectPtr tree = Create(L"cherrytree", L"plant", 600.0f, -600.0f);
    ASSERT_TRUE(tree);
    ASSERT_NE(AISYSTEM()->GetController("plantdecay"), nullptr);
    EXPECT_TRUE(AISYSTEM()->GetController("plantdecay")->IsAttached(tree->GetId()));
    // Nobody waters its ground: the cells around it are dry.
    Grid<SurfaceData>& surfaces = TERRAIN()->GetGroundGrid().Surfaces();
    const std::int32_t cell = *tree->IntAt(CELL);
    const std::int32_t width = surfaces.Map().m_Width;
    ASSERT_TRUE(surfaces.Contains(cell));
    for (std::int32_t dy = -2; dy <= 2; ++dy)
    {
        for (std::int32_t dx = -2; dx <= 2; ++dx)
        {
            surfaces.At(cell + dx + dy * width).irrigation = 0.0f;
        }
    }
    const float decayBefore = *tree->FloatAt(DECAY);
    // Its need of 0.2 a day, twice over while dry: 0.4 a game day of 500 ticks.
    EXPECT_TRUE(RunUntilTrue([&] { return *tree->FloatAt(DEHYDRATION) >= 0.95f; }, 1500))
        << "dryness " << *tree->FloatAt(DEHYDRATION);
    EXPECT_TRUE(RunUntilTrue([&] { return *tree->FloatAt(DECAY) > decayBefore; }, 200));
    EXPECT_LT(*tree->FloatAt(SATIRRIGATION), 0.5f);
    std::wstring shown;
    EXPECT_TRUE(AppGameObject::GetIndication(tree, shown));
    EXPECT_EQ(shown, L"lowirrigation");
    EXPECT_EQ(log->Errors(L""), 0);
}

TEST_F(BundledPerishables, DungDriesAwayAfterItsDaysAndAtOnceInTheRain)
{
    const GameObjectPtr dung = Create(L"dung", L"special", -600.0f, 600.0f);
    ASSERT_TRUE(dung);
    ASSERT_TRUE(AISYSTEM()->GetController("decaydestroy")->IsAttached(dung->GetId()));
    // In dry weather, a pile with a game day left at its 0.1 a day.
    CAIWeatherSystemImpl* weather = AIWEATHERSYSTEM();
    weather->m_Weather = weather->m_TargetWeather = 0.0f;
    weather->m_Rain = 0.0f;
    *dung->FloatAt(DECAY) = 0.9f;
    RunUntil([] { return false; }, 400);
    EXPECT_TRUE(IsLive(dung)) << "gone before its day";
    EXPECT_TRUE(RunUntilTrue([&] { return !IsLive(dung); }, 200)) << "still there after its day";

    // In the rain a hundred times as fast: a pile with ten days left goes on its next update.
    weather->m_Weather = weather->m_TargetWeather = 1.0f;
    weather->m_Rain = 1.0f;
    const GameObjectPtr wet = Create(L"dung", L"special", -500.0f, 600.0f);
    ASSERT_TRUE(wet);
    EXPECT_TRUE(RunUntilTrue([&] { return !IsLive(wet); }, 60)) << "the rain did not wash it away";
    EXPECT_EQ(log->Errors(L""), 0);
}

TEST_F(BundledPerishables, ADuckPondKeepsItsDucksWhenOneGoesAndAcrossASavedGame)
{
    EmitterController* emitters = Emitters();
    ASSERT_NE(emitters, nullptr);
    const GameObjectPtr pond = Create(L"duckpond", L"special", 800.0f, 800.0f);
    ASSERT_TRUE(pond);
    // Below the park's least number of ducks it emits on every update until it keeps its two.
    ASSERT_TRUE(RunUntilTrue([&] { return emitters->CountEmitted(pond) == 2; }, 200));
    RunUntil([] { return false; }, 200);
    EXPECT_EQ(emitters->CountEmitted(pond), 2u);
    AppGameObject::DestroyObject(GetLinkedObjectId(pond, 0), false, false, false);
    EXPECT_EQ(emitters->CountEmitted(pond), 1u);
    EXPECT_TRUE(RunUntilTrue([&] { return emitters->CountEmitted(pond) == 2; }, 100)) << "the duck was not replaced";
    EXPECT_EQ(Objects(L"duck", L"special").size(), 2u);

    // Saved with its ducks and loaded by the game's loader: the same two, no more. The pond's own
    // chance is taken away so that its placing attempts on the load make nothing.
    *pond->FloatAt(CHANCEEMISSION) = 0.0f;
    ServicesHooks services;
    AddAppTerrainServicesHooks(services);
    services.emitForGlobalMinimums = &EmitterController::EmitForGlobalMinimums;
    ServicesHooks::Install(services);
    LoadSaveImpl* files = LOADSAVE();
    files->compress = false;
    ASSERT_TRUE(files->SaveToFile(L"ducks.sav", folder.ProgramPath(), false));
    ASSERT_TRUE(files->LoadLocation(folder.ProgramPath(), L"ducks.sav"));
    std::vector<std::uint32_t> ponds = Objects(L"duckpond", L"special");
    ASSERT_EQ(ponds.size(), 1u);
    GameObjectPtr loaded = GAMEOBJECTMANAGER()->ObjectOrNull(ponds[0]);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Emitters()->CountEmitted(loaded), 2u);
    EXPECT_EQ(Objects(L"duck", L"special").size(), 2u);

    // Without its ducks the load itself brings the first one back, before any update.
    for (const std::uint32_t duck : Objects(L"duck", L"special"))
    {
        AppGameObject::DestroyObject(duck, false, false, false);
    }
    ASSERT_TRUE(files->SaveToFile(L"noducks.sav", folder.ProgramPath(), false));
    ASSERT_TRUE(files->LoadLocation(folder.ProgramPath(), L"noducks.sav"));
    ponds = Objects(L"duckpond", L"special");
    ASSERT_EQ(ponds.size(), 1u);
    loaded = GAMEOBJECTMANAGER()->ObjectOrNull(ponds[0]);
    EXPECT_EQ(Emitters()->CountEmitted(loaded), 1u);
    EXPECT_EQ(log->Errors(L""), 0);
}
} // namespace bundledperishables
