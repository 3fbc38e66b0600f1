#pragma once
// Free functions that walk an engine node tree to change loaded models in bulk: shaders, textures,
// material colours, renderer preparation, particle emitters, hidden parts, geometry collection
// and the release of renderer buffers. They keep no state and lock nothing: callers run them on
// the thread that owns the tree. Unless told otherwise a null object does nothing, a geometry is
// handled and not descended, and a node descends into every child in order (empty slots skipped).
#include "base/graphic/shaders/ShaderSystem.h"
#include "engine/main/core/NiPointer.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class GraphicDataEntry;
class NiAVObject;
class NiColor;
class NiExtraData;
class NiGeometry;
class NiObject;
class NiParticleSystem;
class NiPoint3;
class NiRenderer;
class NiShader;
class NiTexture;

bool IsParticleSystem(const NiObject* object);
// Every geometry below the object in tree order except particle systems; with skipAppCulled the
// app-culled ones are left out too.
void CollectGeometryBelow(NiAVObject* object, std::vector<NiGeometry*>& out, bool skipAppCulled);
// Attaches the shader to every geometry; a null shader changes nothing. With the flag set
// particle systems keep theirs.
void SetShaderOnSubtree(NiAVObject* object, NiShader* shader, bool skipParticleSystems);
// Attaches the table's shader of the number to every geometry that is not app-culled.
void ApplyTableShaderToVisibleGeometry(NiAVObject* object, EShader shader);
// On every object with a texturing property: the base map's texture, or (as shader map) a new
// shader map of the id and texture at the index, replacing one there. Particle systems, billboard
// nodes and objects named "particle_..." are left alone with their subtrees.
void SetTextureOnSubtree(NiAVObject* object, NiTexture* texture, bool asShaderMap, std::uint32_t shaderMapId,
                         std::uint32_t shaderMapIndex);
// The same with the texture of a graphic-data entry; false when there is no such texture.
bool SetTextureOnSubtreeByName(NiAVObject* object, const std::wstring& name, const std::wstring& folder,
                               bool asShaderMap, std::uint32_t shaderMapId, std::uint32_t shaderMapIndex);
// Loads the image entry when it is not loaded and answers its texture with a new reference; null
// when there is no such entry or it cannot be loaded. The entry goes to `entry` when given.
NiPointer<NiTexture> GetGraphicDataTexture(const std::wstring& name, const std::wstring& folder,
                                           GraphicDataEntry** entry);
// Sets each geometry's update mode (volatile without four-matrix blending, for morphing
// geometry, or when it may not be static) and preloads it into the current renderer; the AND of
// all preloads. App-culled objects are skipped as true.
bool PrepareSubtreeForRenderer(NiAVObject* object, bool mayBeStatic);
// Preloads without changing the update mode.
bool PreloadSubtree(NiAVObject* object);
// True when every geometry has no data or carries normal, binormal and tangent sets.
bool SubtreeHasNBT(const NiAVObject* object);
// Widens the box by every model-space vertex of the triangle geometry (node transforms ignored).
void ComputeModelBounds(const NiAVObject* object, NiPoint3& minimum, NiPoint3& maximum);
// Draws every triangle shape and strip with the shader, descending only into visible children.
void DrawSubtreeWithShader(NiRenderer* renderer, NiAVObject* object, NiShader* shader);
// Draws the geometry at once with the shader and gives it its own shader back afterwards.
void DrawGeometryWithShader(NiGeometry* geometry, NiRenderer* renderer, NiShader* shader);
// App-culls the first object on each path whose name equals the text exactly.
void HideObjectByName(NiAVObject* object, const char* name);
// Gives every time controller of the tree and of its properties the cycle type (0 loop,
// 1 reverse, 2 clamp).
void SetControllerCycleType(NiAVObject* object, std::uint16_t cycleType);
// On geometry with a material: which 0 ambient, 1 diffuse, 2 specular, 3 emissive (revision
// raised); other values change nothing.
void SetMaterialColour(NiAVObject* object, const NiColor& colour, std::int32_t which);
// One shared extra-data object on, or its name off, every geometry but particle systems.
void AddExtraDataToGeometries(NiAVObject* object, NiExtraData* extraData);
void RemoveExtraDataFromGeometries(NiAVObject* object, const char* name);
// Activates or deactivates the emitter controllers of every particle system.
void SetEmittersActive(NiAVObject* object, bool on);
// Whether a particle system's first emitter controller is active, anywhere in the tree.
bool HasActiveEmitter(const NiAVObject* object);
// Takes every emitter, with the controller that drives it, off the system.
void RemoveParticleEmitters(NiParticleSystem* system);
// Drops the current renderer's buffers of every geometry (and of the skins a bone level-of-detail
// controller switches between) so that they are built again; particle systems keep theirs. True.
bool ReleaseRendererData(NiAVObject* object);
// Appends each geometry to the list of its level (at least 0): a level-of-detail node gives its
// child i level i, other nodes pass theirs on.
void CollectGeometriesByLODLevel(NiAVObject* object, std::map<std::int32_t, std::vector<NiGeometry*>>& levels,
                                 bool skipParticleSystems, std::int32_t level);
