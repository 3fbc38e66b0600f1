#pragma once
// What the graphics need of the systems above them, in one struct the program installs in one
// call before its entry (game/main): what the synchronisation with game objects reads of the
// weather and of the collision records, and the game-object layer that makes, activates and
// destroys the indication objects. An entry left empty answers as if the system behind it had
// nothing to say (no snow, no collision record) or, for the indication objects, makes none.
#include "base/GameObject/VariableTypes.h"
#include "platform/win32/HookTable.h"

#include <cstdint>
#include <string>
#include <vector>

class Application;
class GameObject;
class GameObjectPtr;
class NiAVObject;
class NiPoint3;
struct DataHooks;
struct GameObjectHooks;
struct MemoryReportSources;
struct SystemHooks;
struct TerrainHooks;
struct WindowProcHooks;

struct GraphicHooks : HookTable<GraphicHooks>
{
    // The indication objects are game objects of the layer above: made (into `out`, which it
    // answers), activated and destroyed only through these.
    GameObjectPtr& (*createIndicationObject)(GameObjectPtr& out, const std::wstring& name, const std::wstring& folder,
                                             std::uint32_t id, std::uint32_t childId) = nullptr;
    void (*activateIndicationObject)(const GameObjectPtr& object, bool withChildren) = nullptr;
    void (*destroyIndicationObject)(std::uint32_t id) = nullptr;
    // The AI weather's current snow value, given to the graphics on snowy cells; empty: 0.
    float (*currentSnow)() = nullptr;
    // The collision record of the object the developer view shows; empty: none.
    const void* (*collisionRecord)(GameObject& object) = nullptr;
    // The outline of such a record's collision shape on the ground, in world units, scaled by the
    // factor about the object's place: its number of points, and the points themselves (false
    // when there is none). Empty: no points.
    std::int32_t (*shapeOutlinePoints)(const void* record) = nullptr;
    bool (*shapeOutline)(const void* record, std::vector<NiPoint3>& out, float factor) = nullptr;

    // What the direct camera controller drives above the graphics. The navigation controller's
    // operations on the camera object: a relative target move per tick with its animation, the
    // motion of an animation (added to or taken from the pair), the current blended move, heading
    // and translation setters, the slide and dive modes, and the move step of the one object.
    void (*setTargetMove)(const GameObjectPtr& object, const NiPoint3& translation, const NiPoint3& rotation,
                          std::int32_t animation) = nullptr;
    void (*accumulateAnimationMotion)(const GameObjectPtr& object, std::int32_t animation, NiPoint3& translation,
                                      NiPoint3& rotation, bool subtract) = nullptr;
    void (*getAnimationMotion)(const GameObjectPtr& object, std::int32_t animation, NiPoint3& translation,
                               NiPoint3& rotation) = nullptr;
    void (*getCurrentMove)(const GameObjectPtr& object, NiPoint3& translation, NiPoint3& rotation) = nullptr;
    void (*setHeading)(const GameObjectPtr& object, float angle) = nullptr;
    void (*setTranslation)(const GameObjectPtr& object, const NiPoint3& translation) = nullptr;
    void (*setSlideMode)(const GameObjectPtr& object, bool on) = nullptr;
    void (*setDiveMode)(const GameObjectPtr& object, bool on) = nullptr;
    void (*updateMove)(const GameObjectPtr& object) = nullptr;
    // The collision system's stand and swim heights under the object, with two ground tilts.
    float (*standHeight)(const GameObjectPtr& object, float& firstTilt, float& secondTilt) = nullptr;
    float (*swimHeight)(const GameObjectPtr& object, float& firstTilt, float& secondTilt) = nullptr;
    // The build system holds no build object and has no object selected.
    bool (*buildSystemIdle)() = nullptr;
    // Appends the ids of the objects of a folder whose KIND is `kind` (the focus system's kindred
    // influence areas). Empty: none.
    void (*collectObjectIdsByKind)(std::vector<std::uint32_t>& out, const std::wstring& folder,
                                   const std::string& kind) = nullptr;
    // A loaded level's water height becomes the terrain's water level, the clients of a location
    // service told (AppTerrain::SetWaterLevel).
    void (*setWaterLevel)(float level) = nullptr;
};

// The entries as the graphics call them, each with its empty answer: `out` left as it is, nothing
// activated or destroyed, no snow, no collision record, no outline.
GameObjectPtr& CreateIndicationObject(GameObjectPtr& out, const std::wstring& name, const std::wstring& folder,
                                      std::uint32_t id, std::uint32_t childId);
void ActivateIndicationObject(const GameObjectPtr& object, bool withChildren);
void DestroyIndicationObject(std::uint32_t id);
float CurrentSnow();
const void* CollisionRecordOf(GameObject& object);
std::int32_t ShapeOutlinePointCount(const void* record);
bool ShapeOutlineOf(const void* record, std::vector<NiPoint3>& out, float factor);
void CollectKindredObjectIds(std::vector<std::uint32_t>& out, const std::wstring& folder, const std::string& kind);
// Empty: the terrain's water level is written as it is (nobody is told); nothing without a terrain.
void SetTerrainWaterLevel(float level);

// The camera controller's entries. Empty: no target move, no motion (the pair unchanged, or
// zero for the motion and the current move), the heading (normalised) and translation written
// straight into ROTATION.z and TRANSLATION with their changed flags, the modes written where the
// object has them, no move step, heights 0 with level tilts, and an idle build system.
void CameraSetTargetMove(const GameObjectPtr& object, const NiPoint3& translation, const NiPoint3& rotation,
                         std::int32_t animation);
void CameraAccumulateMotion(const GameObjectPtr& object, std::int32_t animation, NiPoint3& translation,
                            NiPoint3& rotation, bool subtract);
void CameraGetAnimationMotion(const GameObjectPtr& object, std::int32_t animation, NiPoint3& translation,
                              NiPoint3& rotation);
void CameraGetCurrentMove(const GameObjectPtr& object, NiPoint3& translation, NiPoint3& rotation);
void CameraSetHeading(const GameObjectPtr& object, float angle);
void CameraSetTranslation(const GameObjectPtr& object, const NiPoint3& translation);
void CameraSetSlideMode(const GameObjectPtr& object, bool on);
void CameraSetDiveMode(const GameObjectPtr& object, bool on);
void CameraUpdateMove(const GameObjectPtr& object);
float CameraStandHeight(const GameObjectPtr& object, float& firstTilt, float& secondTilt);
float CameraSwimHeight(const GameObjectPtr& object, float& firstTilt, float& secondTilt);
bool IsBuildSystemIdle();

// What the graphics put into the tables of the layers below them, each filled once at start-up
// (game/main) before the one install of that table.

// The application's shader cache, base-data preload and frame hooks (GraphicApplicationHooks.cpp):
// the shader system set up on the folder the cache chose (and again, with the shaders reloaded,
// when InitExternShaders rebuilds it), the graphic data's preload of folders and entries, and the
// graphic system's re-link of a child after an attach or a detach.
// ShaderHelper::SetupShaderSystem on Application::GetShaderSystemFolders.
bool StartShaderSystem(Application& application);
// The shader factory emptied and set up on the folders again; the shader table refilled.
bool ReloadShaders(Application& application);
// Every entry of the graphic-data folder; false when the graphic data has no such folder.
bool PreloadGraphicFolder(const std::wstring& folder);
// The entry, loaded and kept; false when the graphic data does not hold it.
bool PreloadGraphicEntry(const std::wstring& name, const std::wstring& folder);
// GraphicSystemImpl::RelinkAttachment.
bool RelinkGraphicAttachment(std::uint32_t parentId, std::uint32_t childId);
void AddGraphicApplicationHooks(SystemHooks& hooks);

// The graphic system's entries (GraphicSystemHooks.cpp).
// TEXTUREINDEX follows DEFAULTTEXTURE through GraphicSystemImpl::InitTextureIndex.
void AddGraphicSystemDataHooks(DataHooks& hooks);
// The object subordinator's node placement (findNode: a node of the parent's graphic), the
// showing anew of an object whose model changed (graphicsChanged) and the end of the graphic of
// an object that leaves the game-object manager (objectRemoved).
void AddGraphicSystemObjectHooks(GameObjectHooks& hooks);
// F5 and F7 during a replay: ToggleDebugDraw and ToggleSceneRendering.
void AddGraphicSystemWindowHooks(WindowProcHooks& hooks);
// The memory and statistics reports' graphic figures: object count, memory, statistics and
// their text, and the update intervals of the mirror water and of the shadow map.
void AddGraphicSystemMemorySources(MemoryReportSources& sources);

// The terrain's table (GroundTerrainHooks.cpp): the ground viewer's redraw requests and diagonal
// flags, and the ground surface table. The program (and tests that need them) add these to the
// terrain hooks before installing them.
void AddGroundTerrainHooks(TerrainHooks& hooks);
