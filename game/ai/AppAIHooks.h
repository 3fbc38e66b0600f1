#pragma once
// Calls of the AI hub into modules above it, installed once at start-up (empty: they do nothing),
// and what the AI hub puts into the tables of the layers below it.
#include "base/GameObject/GameObjectPtr.h"
#include "platform/win32/HookTable.h"

#include <cstdint>

struct AppGameObjectHooks;
struct EconomyHooks;
struct EnvironmentSurvey;
struct GraphicHooks;
struct ScreensHooks;

struct AppAIHooks : HookTable<AppAIHooks>
{
    // The timer listener moves the terraform tools' clock on to the event system's time.
    void (*advanceTerraform)(float eventTime) = nullptr;
    // Whether the terraform tools' last step changed the ground: the AI step then leaves the
    // terrain clock where it is.
    bool (*terraformChangedGround)() = nullptr;
    // The object the build system has in focus (0: none): the actor the player looks after.
    std::uint32_t (*focusedObject)() = nullptr;
    // The terrain cell's object (its surface's, filled with the cell's values) for a grazing
    // animal; and the cell's wear changed: it shows the surface variant of that wear.
    GameObjectPtr (*terrainCellObject)(std::int32_t cell) = nullptr;
    void (*terrainCellWearChanged)(std::int32_t cell) = nullptr;
    // The HARDNESS of that cell object (0 without one), read without filling the object: the
    // environment ratings read it for every plant and animal. False where there is no object.
    bool (*terrainCellHardness)(std::int32_t cell, std::int32_t& hardness) = nullptr;
    // The terrain layer's "toiletirrigation": the irrigation per game day that a visitor's toilet
    // visit at a plant adds to the cells around it.
    float (*toiletIrrigation)() = nullptr;
    // The terrain layer's survey of the square of half-side radius around the subject: the
    // requested figures of the record; false when there is nothing to survey there.
    bool (*surveyEnvironment)(const GameObjectPtr& subject, float radius, EnvironmentSurvey& survey) = nullptr;
    // The id of the way chosen in the open way editor's list (0: none chosen).
    std::uint32_t (*chosenEditorWay)() = nullptr;
};

// The entries as the AI hub calls them, each with its empty answer: nothing moved on, the ground
// unchanged, no object in focus.
void AdvanceTerraform(float eventTime);
bool TerraformChangedGround();
std::uint32_t GetFocusedObjectId();
// No cell object without a terrain; nothing changes shape.
GameObjectPtr GetTerrainCellObject(std::int32_t cell);
void OnTerrainCellWearChanged(std::int32_t cell);
// Through its own entry, else read from the cell object's entry; false without a cell object.
bool GetTerrainCellHardness(std::int32_t cell, std::int32_t& hardness);
// Without a terrain layer nothing is watered: 0.
float GetToiletIrrigation();
// Without a terrain layer the survey fails: the figures are untouched.
bool SurveyEnvironment(const GameObjectPtr& subject, float radius, EnvironmentSurvey& survey);
// Without a way editor to ask, no way is chosen: 0.
std::uint32_t GetChosenEditorWay();

// The economy's calls into the AI hub and the visitor AI (AppAIEconomyHooks.cpp).
void AddAppAIEconomyHooks(EconomyHooks& hooks);
// The game object layer's calls into the AI hub: the facility table (AppAIObjectLayerHooks.cpp).
void AddAppAIObjectLayerHooks(AppGameObjectHooks& hooks);
// The direct camera controller's moves of the camera object through the navigation controller
// (AppAICameraHooks.cpp).
void AddNavigationCameraHooks(GraphicHooks& hooks);
// The screens' item buttons: attractiveness and staff skills; the goods screen's item types
// (AIItemScreensHooks.cpp).
void AddAIItemScreensHooks(ScreensHooks& hooks);
