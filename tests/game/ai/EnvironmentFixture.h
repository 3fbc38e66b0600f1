#pragma once
// The world of the environment controllers' tests: the 800 x 800 fixture terrain (9 x 9 grid
// points, cells of 100, ground at the given height), the cell partition with its heater and cooler
// groups, terrain cell objects of chosen hardness and a stand-in for the terrain layer's survey
// that answers fixed figures and records the ranges it was asked for.
#include "FixtureTerrain.h"
#include "HubFixture.h"
#include "TemperatureSourceMaker.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "game/ai/AppAIHooks.h"
#include "game/ai/EnvironmentSurvey.h"

#include <cstdint>
#include <map>
#include <vector>

struct EnvironmentWorld
{
    // Hardness of each cell that has a terrain object; other cells have none.
    std::map<std::int32_t, std::int32_t> hardness;
    EnvironmentSurvey figures;
    bool surveyAnswers = true;
    std::vector<float> surveyRanges;
    std::map<std::int32_t, GameObjectPtr> cellObjects;
};
inline EnvironmentWorld g_environmentWorld;

inline GameObjectPtr EnvironmentCellObject(std::int32_t cell)
{
    EnvironmentWorld& world = g_environmentWorld;
    const auto found = world.hardness.find(cell);
    if (found == world.hardness.end())
    {
        return nullptr;
    }
    GameObjectPtr& ground = world.cellObjects[cell];
    if (!ground)
    {
        GAMEOBJECTMANAGER()->CreateObject(ground, L"ground", L"test", 5000 + static_cast<std::uint32_t>(cell));
        ground->AddLong("hardness", 0);
    }
    *ground->LongAt(HARDNESS) = found->second;
    return ground;
}

inline bool EnvironmentSurveyAnswer(const GameObjectPtr&, float radius, EnvironmentSurvey& survey)
{
    EnvironmentWorld& world = g_environmentWorld;
    world.surveyRanges.push_back(radius);
    if (!world.surveyAnswers)
    {
        return false;
    }
    survey.dirt = survey.wantDirt ? world.figures.dirt : 0.0f;
    survey.plants = survey.wantPlants ? world.figures.plants : 0.0f;
    survey.unevenness = survey.wantUnevenness ? world.figures.unevenness : 0.0f;
    return true;
}

class EnvironmentFixture : public HubFixture
{
protected:
    void SetUpWorld(float groundHeight = 0.0f)
    {
        HubFixture::SetUp();
        ASSERT_NE(testsupport::MakeFixtureTerrain(1, 9, 100.0f, groundHeight), nullptr);
        ASSERT_TRUE(CELLPARTITIONSYSTEM()->Initialize({HEATRADIATOR, COOLINGUNIT}));
        g_environmentWorld = EnvironmentWorld{};
        AppAIHooks hooks;
        hooks.terrainCellObject = &EnvironmentCellObject;
        hooks.surveyEnvironment = &EnvironmentSurveyAnswer;
        AppAIHooks::Install(hooks);
        AIWEATHERSYSTEM()->m_Temperature = 15.0f;
    }
    void SetUp() override { SetUpWorld(); }
    void TearDown() override
    {
        g_environmentWorld = EnvironmentWorld{};
        GAMEOBJECTMANAGER()->Clear();
        AppAIHooks::Reset();
        TERRAIN()->m_WaterEnabled = false;
        testsupport::DropFixtureTerrain();
        HubFixture::TearDown();
    }

    // An object of the flag at (x, y) in its cell, 40 high.
    GameObjectPtr Subject(const char* flag, float x = 450.0f, float y = 450.0f)
    {
        GameObjectPtr subject;
        GAMEOBJECTMANAGER()->CreateObject(subject, L"subject", L"test", m_nextId++);
        subject->AddBool(flag, true);
        subject->AddVec3("translation", Vec3f(x, y, 0.0f));
        subject->AddVec3("dimension", Vec3f(10.0f, 10.0f, 40.0f));
        subject->AddInt("cell", CELLPARTITIONSYSTEM()->GetCellIndex(x, y));
        return subject;
    }
    // A heater or cooler at (x, y) with that influence radius, filed by the cell partition.
    GameObjectPtr Source(const char* kind, float x, float y, float radius, bool open)
    {
        return PlaceTemperatureSource(m_nextId++, kind, x, y, radius, open);
    }
    static SurfaceData& SurfaceOf(std::int32_t cell) { return TERRAIN()->GetGroundGrid().Surfaces()[cell]; }

    std::uint32_t m_nextId = 10;
};
