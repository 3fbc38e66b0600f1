/*
 * Turns a loaded scene into a drawable object by copying its tree, then keeps that copy placed,
 * animated and at the right detail level. LoadFromEntry builds the tree and its geometry and LOD
 * lists, AfterLoad sets morphing trees aside, and Update works through the updateFlags bits that
 * other calls leave behind. Slope and spline deformation read the undeformed vertices from the
 * shared scene and write to the object's own data, so repeated updates do not add up. Starting or
 * stopping a morph swaps the root, after which the geometry list has to be rebuilt.
 */
#include "base/graphic/objects/GraphicObjectNIF.h"

#include "base/graphic/data/GraphicData.h"
#include "base/graphic/data/GraphicDataEntry.h"
#include "base/graphic/data/GraphicDataStream.h"
#include "base/graphic/data/SplinePathManager.h"
#include "base/graphic/shaders/SceneGraphVisitors.h"
#include "base/utils/LogFormat.h"
#include "engine/animation/NiGeomMorpherController.h"
#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiTimeController.h"
#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/geometry/NiGeometryData.h"
#include "engine/main/geometry/NiTriStrips.h"
#include "engine/main/scene/NiLODNode.h"
#include "engine/main/scene/NiRangeLODData.h"
#include "engine/main/scene/NiTexturingProperty.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// A scene object as the root node: a node as it is, any other scene object inside a new node.
NiNodePtr AsRootNode(NiObject* object)
{
    if (auto* node = NiDynamicCast<NiNode>(object))
    {
        return node;
    }
    // An object that is not part of a scene graph gives null, which the callers take as a failed
    // copy.
    auto* single = NiDynamicCast<NiAVObject>(object);
    if (!single)
    {
        return nullptr;
    }
    NiNodePtr holder = new NiNode;
    holder->AttachChild(single);
    return holder;
}

// Copies through Clone instead of a stream copy. Geometry data may then still be the original's,
// so LoadFromEntry calls OwnGeometryData on such a tree before it is deformed.
NiNodePtr CloneSharingGeometry(NiAVObject* object)
{
    CloneContext context;
    context.m_iNameCopyMode = 1;
    NiObjectPtr copy = object->Clone(context);
    return AsRootNode(copy);
}

NiTexture* BaseTextureOfProperty(const NiTexturingProperty* property)
{
    const NiTexturingProperty::Map* map = property ? property->GetBaseMap() : nullptr;
    return map ? static_cast<NiTexture*>(map->m_spTexture) : nullptr;
}

// Gives the copy's texturing properties the base textures of the original's, position by
// position, when both trees have as many: the copy then uses the textures already loaded.
void ShareBaseTextures(NiAVObject* original, NiAVObject* copy)
{
    std::vector<NiTexturingProperty*> originals;
    std::vector<NiTexturingProperty*> copies;
    GraphicObjectNIF::CollectTexturingProperties(original, originals);
    GraphicObjectNIF::CollectTexturingProperties(copy, copies);
    if (originals.size() != copies.size())
    {
        return;
    }
    for (std::size_t i = 0; i < copies.size(); ++i)
    {
        copies[i]->SetBaseMapTexture(BaseTextureOfProperty(originals[i]));
    }
}

// Gives null for a null node and for LOD data of another kind; the callers skip such nodes.
NiRangeLODData* RangeDataOf(const NiLODNode* node)
{
    return node ? NiDynamicCast<NiRangeLODData>(node->GetLODData()) : nullptr;
}

// The tangent of an end-face angle; 0 for no angle and for angles within 0.4 of a right angle,
// whose tangents would throw the vertices far out.
float SlopeTangent(float angle)
{
    // Magnitudes from about 1.17 to 1.97 give 0. An angle of 1.1 still gives about 1.96, and for
    // angles within half a turn the result stays below about 2.37 either way.
    constexpr float kRightAngle = 1.5707964f;
    if (angle == 0.0f || std::fabs(std::fabs(angle) - kRightAngle) <= 0.4f)
    {
        return 0.0f;
    }
    return std::tan(angle);
}

// Every geometry below the object that is not app-culled, particle systems included; app-culled
// nodes are not descended.
void CollectShownGeometry(NiAVObject* object, std::vector<NiGeometry*>& out)
{
    // Empty child slots arrive here as null. The cull test comes before the casts, so it stops a
    // hidden geometry as well as a hidden node with all that hangs below it.
    if (!object || object->GetAppCulled())
    {
        return;
    }
    if (auto* geometry = NiDynamicCast<NiGeometry>(object))
    {
        out.push_back(geometry);
        return;
    }
    if (auto* node = NiDynamicCast<NiNode>(object))
    {
        for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
        {
            CollectShownGeometry(node->GetAt(i), out);
        }
    }
}

// Truncation goes toward zero, so the sign is kept: 2.75 gives 0.75 and -2.75 gives -0.75.
float FractionalPart(float value)
{
    return value - std::trunc(value);
}

constexpr float kDegreesToRadians = 3.14159265f / 180.0f;
} // namespace

GraphicObjectNIF::GraphicObjectNIF(const std::wstring& folderName, const std::wstring& entryName)
    : GraphicObject(folderName, entryName)
{
}

GraphicObjectNIF::~GraphicObjectNIF()
{
    // Runs this class's own Unload by name, as the parts of a derived class are already destroyed
    // at this point.
    GraphicObjectNIF::Unload();
}

void GraphicObjectNIF::Unload()
{
    // Both hold trees of the loaded scene; a reload starts without a morph.
    savedRoot = nullptr;
    morphSource = nullptr;
    GraphicObject::Unload();
}

// Builds the object's own tree from the first object of the entry's stream. The order matters:
// geometry is listed before data are made private, and data are private before they are marked for
// change. Returns false when there is no stream, no scene object in first place, or no usable
// copy.
bool GraphicObjectNIF::LoadFromEntry(GraphicDataEntry* entry, const std::wstring& normalMapName)
{
    if (!entry || !entry->stream || entry->stream->GetObjectCount() == 0)
    {
        return false;
    }
    auto* scene = NiDynamicCast<NiAVObject>(entry->stream->GetObjectAt(0));
    if (!scene)
    {
        return false;
    }
    GraphicData* graphicData = GRAPHICDATA();
    if ((objectFlags & kObjectStreamCopy) != 0)
    {
        // The copy names the scene's images again: they are looked for beside the scene.
        const bool searchFolderSet = !graphicData->IsLoading() && graphicData->BeginSceneLoad(folder, entry->rootIndex);
        NiObjectPtr copy = scene->CreateStreamCopy();
        // A scene load is closed just when it was begun here; one that was already running is left
        // to whoever started it.
        if (searchFolderSet)
        {
            graphicData->FinishSceneLoad();
        }
        root = AsRootNode(copy);
        if (root)
        {
            ShareBaseTextures(scene, root);
        }
    }
    else
    {
        // The clone is cheaper in data than the stream copy, but it is the case that needs
        // OwnGeometryData further down when a deformation is asked for.
        root = CloneSharingGeometry(scene);
    }
    if (!root)
    {
        return false;
    }
    // The list is emptied first so that no pointer into an earlier tree stays in it.
    geometries.clear();
    CollectGeometry();
    for (NiGeometry* geometry : geometries)
    {
        if (NiGeometryData* data = geometry->GetModelData())
        {
            data->SetKeepFlags(63);
        }
    }

    // Logged while the entry has at most one user, so further objects made from the same scene do
    // not repeat the message.
    if (entry->useCount <= 1)
    {
        const auto strips =
            std::find_if(geometries.begin(), geometries.end(),
                         [](const NiGeometry* geometry) { return NiDynamicCast<NiTriStrips>(geometry) != nullptr; });
        if (strips != geometries.end())
        {
            LogConsoleFormat(LOGSOURCE(), L"The NIF #\\# contains Triangle Strips", name, folder);
        }
    }

    lodNodes.clear();
    // The levels of a new tree are chosen afresh by the first update with a camera.
    lodLevel = -1;
    CollectLodNodes(root, lodNodes);
    for (NiLODNode* lodNode : lodNodes)
    {
        if (NiRangeLODData* data = RangeDataOf(lodNode))
        {
            AssignLodRanges(data, *this);
        }
        // From here on SelectLodLevels picks the child, so that the LOD nodes of the object follow
        // one common level.
        lodNode->SetSelectionEnabled(false);
    }

    textureRows = {0, 0, 0};
    const bool deformed = (objectFlags & (kObjectSlopeDeformation | kObjectSplineDeformation)) != 0;
    // A stream copy already has data of its own. A clone must get them here, because the deforming
    // methods skip geometry whose data are the shared original.
    if (deformed && (objectFlags & kObjectStreamCopy) == 0)
    {
        OwnGeometryData();
    }
    if ((objectFlags & kObjectSlopeDeformation) != 0)
    {
        NiTexture* texture = BaseTextureOfProperty(FindTexturingProperty(root));
        // Without a texture the height is 1, which keeps the division in ApplyTextureRows defined.
        textureHeight = texture && texture->GetHeight() > 0 ? static_cast<float>(texture->GetHeight()) : 1.0f;
        MakeVisibleGeometryMutable();
        // These are pixel rows: in a texture 512 high, row 256 becomes a v offset of 0.5. Entry 0
        // stays 0, so a low stateLevel shows the unshifted texture.
        textureRows[1] = 256;
        textureRows[2] = 256;
    }
    else if ((objectFlags & kObjectSplineDeformation) != 0)
    {
        MakeVisibleGeometryMutable();
    }

    shader = DetermineShader(name, folder, normalMapName, root);

    // The largest number of texture sets on any shown geometry decides: a single mesh with texture
    // coordinates is enough to keep the standard shader for the whole object.
    std::uint16_t textureSets = 0;
    std::vector<NiGeometry*> shown;
    CollectShownGeometry(root, shown);
    for (NiGeometry* geometry : shown)
    {
        if (const NiGeometryData* data = geometry->GetModelData())
        {
            textureSets = std::max(textureSets, data->GetTextureSets());
            if (data->GetColors())
            {
                contentFlags |= 2;
            }
        }
    }
    if (shader == SHADER_Standard && textureSets == 0)
    {
        shader = SHADER_Standard_NoTex;
    }
    SetDefaultShaderMaps(root, false);
    // The new tree has not yet been given the object's translation, rotation and scale. These
    // flags make the next full Update place it and refresh both kinds of state.
    updateFlags |= kUpdateTransform | kUpdateEffectStates | kUpdatePropertyStates;
    return true;
}

// A tree with morph controllers becomes morphSource, and a clone without them is shown in its
// place until StartMorphAnimation. The geometry list is rebuilt before the consistency is set, so
// the setting reaches the shown tree. Slope-deformed objects are left out, as their vertices are
// rewritten later.
bool GraphicObjectNIF::AfterLoad(GraphicDataEntry* /*entry*/)
{
    if (HasMorphers(root))
    {
        morphSource = root;
        root = CloneWithoutMorphers(morphSource);
        RefreshGeometryList();
    }
    if ((objectFlags & kObjectSlopeDeformation) == 0)
    {
        SetGeometryConsistency(*this, kConsistencyStatic);
    }
    return true;
}

// Shows a fresh stream copy of morphSource and keeps the present tree in savedRoot. Returns false
// for stream-copied objects, while a morph is already shown, and when the scene had no morphers.
// The copy is checked before root changes, so a failed copy leaves the shown tree in place.
bool GraphicObjectNIF::StartMorphAnimation()
{
    if ((objectFlags & kObjectStreamCopy) != 0 || savedRoot || !morphSource)
    {
        return false;
    }
    NiObjectPtr copyObject = morphSource->CreateStreamCopy();
    NiNodePtr copy = AsRootNode(copyObject);
    if (!copy)
    {
        LogDebugFormat(LOGSOURCE(), L"morph copy of (#/#) failed", name, folder);
        return false;
    }
    // A filled savedRoot also serves as the sign that a morph is running, which both this method
    // and StopMorphAnimation test.
    savedRoot = root;
    root = copy;
    // The copy comes from morphSource and has not followed the object's placement. Update sets
    // these values only under kUpdateTransform, which is not raised here, so they are set
    // directly.
    root->SetTranslate(translation);
    root->SetRotate(rotation);
    root->SetScale(std::fabs(scale));
    root->SetWorldBound(savedRoot->GetWorldBound());
    ShareBaseTextures(savedRoot, root);
    root->RefreshPropertyStates();
    root->RefreshEffectStates();
    root->UpdateTree(0.0f, true);
    updateFlags |= kUpdateTime;
    RefreshGeometryList();
    // Morph controllers rewrite vertices as they run, so the static setting given in AfterLoad
    // would not fit this tree. The list has to be refreshed first, or the setting would go to the
    // saved tree.
    SetGeometryConsistency(*this, kConsistencyVolatile);
    return true;
}

// Puts the saved tree back and lets go of the morphing copy; a later start makes a new one from
// morphSource. Returns false when no morph is shown.
bool GraphicObjectNIF::StopMorphAnimation()
{
    if ((objectFlags & kObjectStreamCopy) != 0 || !savedRoot)
    {
        return false;
    }
    root = std::move(savedRoot);
    // Cleared expressly, because a null savedRoot is what marks the morph as stopped.
    savedRoot = nullptr;
    root->RefreshPropertyStates();
    root->RefreshEffectStates();
    // The saved tree was not updated while the copy was shown, so its controllers are brought to
    // the present time here.
    root->UpdateTree(lastTime * timeScale, true);
    updateFlags |= kUpdateTime;
    RefreshGeometryList();
    if ((objectFlags & kObjectSlopeDeformation) == 0)
    {
        SetGeometryConsistency(*this, kConsistencyStatic);
    }
    return true;
}

// The name and the node are ignored: the answer depends on the folder and the normal map name
// alone.
std::int32_t GraphicObjectNIF::DetermineShader(const std::wstring& /*name*/, const std::wstring& folderName,
                                               const std::wstring& normalMapName, NiAVObject* /*node*/)
{
    return ApplyTextureVariants(normalMapName, folderName);
}

std::uint32_t GraphicObjectNIF::GetMemoryUsage() const
{
    // Adds the size of the object itself; the trees and geometry data it holds are not measured at
    // this level.
    return GraphicObject::GetMemoryUsage() + static_cast<std::uint32_t>(sizeof(GraphicObjectNIF));
}

// Carries out the pending updateFlags in a fixed order: LOD ranges before the level is chosen,
// tilt and deformation before placement, and the tree update after all of them, because the
// earlier steps may raise kUpdateTransform themselves. The time argument goes just to the base
// class; the tree runs on lastTime and timeScale.
void GraphicObjectNIF::Update(float time, NiCamera* camera, bool onlyWhenLodChanges)
{
    // The base class gets false so that it does its full update; the restriction to level changes
    // is applied below, once the level is known.
    GraphicObject::Update(time, camera, false);
    if (!root)
    {
        return;
    }
    if ((updateFlags & kUpdateLodRanges) != 0)
    {
        for (NiLODNode* lodNode : lodNodes)
        {
            if (NiRangeLODData* data = RangeDataOf(lodNode))
            {
                AssignLodRanges(data, *this);
            }
        }
        updateFlags &= ~kUpdateLodRanges;
    }
    const bool lodChanged = !lodNodes.empty() && camera && SelectLodLevels(*camera);
    // Flags not yet handled stay set on this way out and are carried out by the next full update.
    if (!lodChanged && onlyWhenLodChanges)
    {
        return;
    }
    // The tilt goes into a copy, so repeated updates do not pile it up in the stored angles.
    NiPoint3 rotationAngles = angles;
    if ((updateFlags & kUpdateTilt) != 0)
    {
        // One flag serves two kinds of object: it tilts those placed by position and shifts the
        // texture rows of slope-deformed ones. When both object flags are set, the tilt wins and
        // the rows are left alone.
        if ((objectFlags & kObjectTiltByPosition) != 0)
        {
            ApplyTilt(rotationAngles);
        }
        else if ((objectFlags & kObjectSlopeDeformation) != 0)
        {
            ApplyTextureRows();
        }
        updateFlags &= ~kUpdateTilt;
    }
    // The slope depends on the object's height and scale, so a plain move calls for it as well.
    // ApplyTextureRows writes v and the deformation writes u, so neither undoes the other.
    if ((objectFlags & kObjectSlopeDeformation) != 0 && (updateFlags & (kUpdateTransform | kUpdateDeformation)) != 0)
    {
        DeformToSlopes(backPosition.z, frontPosition.z);
    }
    if ((objectFlags & kObjectSplineDeformation) != 0 && (updateFlags & (kUpdateTransform | 0x2)) != 0)
    {
        DeformAlongSpline();
    }
    if ((updateFlags & kUpdateCycle) != 0)
    {
        const bool loop = (objectFlags & kObjectLoopAnimations) != 0;
        SetControllerCycleType(root, loop ? NiTimeController::LOOP : NiTimeController::CLAMP);
        updateFlags &= ~kUpdateCycle;
    }
    if ((updateFlags & kUpdateTransform) != 0)
    {
        rotation.ComposeFromAngles(rotationAngles.z, rotationAngles.y, rotationAngles.x);
        root->SetTranslate(translation);
        root->SetRotate(rotation);
        // A negative scale is applied by its magnitude, so the tree is not mirrored.
        root->SetScale(std::fabs(scale));
    }
    if ((updateFlags & (kUpdateTransform | kUpdateTime)) != 0 || lodChanged)
    {
        // A mere move updates the transforms without running controllers, unless the object flag
        // asks for them. A level change does run them, which brings the newly chosen level to the
        // current time.
        const bool runControllers =
            (objectFlags & kObjectRunControllers) != 0 || (updateFlags & kUpdateTime) != 0 || lodChanged;
        root->UpdateTree(lastTime * timeScale, runControllers);
        updateFlags &= ~(kUpdateTransform | kUpdateTime);
    }
    if ((updateFlags & kUpdatePropertyStates) != 0)
    {
        root->RefreshPropertyStates();
        updateFlags &= ~kUpdatePropertyStates;
    }
    if ((updateFlags & kUpdateEffectStates) != 0)
    {
        root->RefreshEffectStates();
        updateFlags &= ~kUpdateEffectStates;
    }
}

// Finds one level for the whole object and sets it on its LOD nodes. By camera the highest level
// of any node counts, starting from 0: nodes that answer 0 and 2 give 2, and an answer of -1 gives
// 0. Returns true just when the level differs from the previous one; otherwise the nodes are left
// alone.
bool GraphicObjectNIF::SelectLodLevels(const NiCamera& camera)
{
    const std::int32_t oldLevel = lodLevel;
    lodLevel = 0;
    const std::int32_t globalLevel = GetGlobalLODLevel();
    for (NiLODNode* lodNode : lodNodes)
    {
        NiRangeLODData* data = RangeDataOf(lodNode);
        if (!data)
        {
            continue;
        }
        if (globalLevel >= 0)
        {
            // With a global level the camera distance plays no part, and the last node with range
            // data decides.
            lodLevel = data->IndexForLevel(globalLevel);
        }
        else
        {
            lodLevel = std::max(lodLevel, data->GetLODLevel(camera, *lodNode));
        }
    }
    if (lodLevel == oldLevel)
    {
        return false;
    }
    for (NiLODNode* lodNode : lodNodes)
    {
        // A node without a child at that index keeps its present one: level 2 is not set on a node
        // with two children. The count is widened to a signed type because -1 would turn into a
        // huge number in an unsigned comparison.
        if (lodLevel >= -1 && static_cast<std::int64_t>(lodNode->GetArrayCount()) > lodLevel)
        {
            lodNode->SetIndex(lodLevel);
        }
    }
    return true;
}

void GraphicObjectNIF::ApplyTilt(NiPoint3& tiltAngles)
{
    const float x = translation.x;
    const float y = translation.y;
    const float fx = FractionalPart(x * 0.1f);
    const float fy = FractionalPart(y * 0.1f);
    const float p = fx * fy;
    float sx = fx < 0.5f ? fx : fx + 0.5f;
    float sy = fy < 0.5f ? fy : fy + 0.5f;
    const float q = p - std::trunc(p * 10.0f);
    if (q > 0.25f)
    {
        sx -= 1.0f;
    }
    if (q > 0.75f)
    {
        sy -= 1.0f;
    }
    // Truncation and the remainder by 16 leave whole degrees from -15 to 15 before the conversion
    // to radians.
    const float ax = std::fmod(std::trunc(y * fx), 16.0f) * kDegreesToRadians;
    const float ay = std::fmod(std::trunc(x * fy), 16.0f) * kDegreesToRadians;
    tiltAngles.x = stateLevel * ax * 0.75f * sx;
    tiltAngles.y = ay * stateLevel * 0.75f * sy;
    // The new angles reach the root only through the placement step of Update, which this flag
    // switches on.
    updateFlags |= kUpdateTransform;
}

// Shifts the texture by stateLevel: below 0.25 it takes the first row, below 0.5 the second,
// otherwise the third. The v values are computed from the shared original, so calling this again
// replaces the shift instead of adding to it.
void GraphicObjectNIF::ApplyTextureRows()
{
    updateFlags |= kUpdateTransform;
    const std::uint32_t row = stateLevel < 0.25f ? textureRows[0] : stateLevel < 0.5f ? textureRows[1] : textureRows[2];
    const float offset = static_cast<float>(row) / textureHeight;
    std::vector<NiGeometry*> shared;
    std::vector<NiGeometry*> current;
    if (!GetSharedGeometry(shared))
    {
        return;
    }
    CollectVisibleGeometry(root, current);
    // The two lists are paired by position, so a differing length means no reliable partner and
    // nothing is shifted.
    if (shared.size() != current.size())
    {
        return;
    }
    for (std::size_t i = 0; i < current.size(); ++i)
    {
        NiGeometryData* target = current[i]->GetModelData();
        const NiGeometryData* source = shared[i]->GetModelData();
        // When target and source are the same data, writing would move the shared original, and
        // each call would add another shift.
        if (!target || !source || !target->GetTextures() || !source->GetTextures() || target == source ||
            target->GetVertexCount() != source->GetVertexCount())
        {
            continue;
        }
        TexCoord* to = target->GetTextures();
        const TexCoord* from = source->GetTextures();
        for (std::uint16_t vertex = 0; vertex < target->GetVertexCount(); ++vertex)
        {
            // The index runs over the vertex count alone, so just the first texture set is
            // shifted.
            to[vertex].v = from[vertex].v + offset;
        }
        target->MarkChanged(NiGeometryData::DIRTY_TEXTURE);
    }
}

// Fetches the undeformed geometry and accepts it when it has as many entries as this object's
// list, since the callers pair both by index. On failure the list is emptied, so no half-matched
// result is left to use.
bool GraphicObjectNIF::MatchSharedGeometry(std::vector<NiGeometry*>& shared) const
{
    if (!GetSharedGeometry(shared) || shared.empty() || shared.size() != geometries.size())
    {
        shared.clear();
        return false;
    }
    return true;
}

// Gives the geometry a sphere from the object's half extents instead of measuring the deformed
// vertices: extents of 3, 4 and 12 give a radius of 13. The model sphere keeps its centre, while
// the world sphere sits halfExtents.z above the object's position.
void GraphicObjectNIF::SetDeformedBounds(NiGeometry* geometry) const
{
    const float radius =
        std::sqrt(halfExtents.x * halfExtents.x + halfExtents.y * halfExtents.y + halfExtents.z * halfExtents.z);
    NiGeometryData* data = geometry->GetModelData();
    BoundSphere bound = data->GetBound();
    bound.m_fRadius = radius;
    data->SetBound(bound);
    BoundSphere world;
    world.Set(NiPoint3(translation.x, translation.y, translation.z + halfExtents.z), radius);
    geometry->SetWorldBound(world);
}

// Moves the vertices onto two end faces, the back one for negative x and the front one for
// positive x, each with its own height, yaw and pitch. The result is computed from the shared
// original and written to the object's own data. When the scale is too small or the geometry does
// not match, it returns early and kUpdateDeformation stays set.
void GraphicObjectNIF::DeformToSlopes(float backHeight, float frontHeight)
{
    std::vector<NiGeometry*> shared;
    if (std::fabs(scale) < kMinimumDeformScale || !MatchSharedGeometry(shared))
    {
        return;
    }
    const float tf = SlopeTangent(slopeAngles[0]);
    const float tb = SlopeTangent(slopeAngles[1]);
    const float pf = SlopeTangent(slopeAngles[2]);
    const float pb = SlopeTangent(slopeAngles[3]);
    const float dB = backHeight - translation.z;
    const float dF = frontHeight - translation.z;
    // The root's scale is applied on top of these vertices, so the half length is divided by it
    // beforehand.
    const float h = halfExtents.x / scale;
    for (std::size_t i = 0; i < geometries.size(); ++i)
    {
        NiGeometryData* target = geometries[i]->GetModelData();
        const NiGeometryData* source = shared[i]->GetModelData();
        // A target that is the shared data itself would deform the undeformed original.
        if (!target || !source || target == source || target->GetVertexCount() != source->GetVertexCount() ||
            target->GetTextureSets() != source->GetTextureSets())
        {
            continue;
        }
        const std::uint16_t vertexCount = target->GetVertexCount();
        const bool withTextures = target->GetTextures() && source->GetTextures();
        const std::uint16_t sets = target->GetTextureSets();
        NiPoint3* positions = target->GetVertices();
        const NiPoint3* originals = source->GetVertices();
        TexCoord* textures = target->GetTextures();
        const TexCoord* sourceTextures = source->GetTextures();
        for (std::uint16_t vertex = 0; vertex < vertexCount; ++vertex)
        {
            const NiPoint3& original = originals[vertex];
            NiPoint3& position = positions[vertex];
            position.y = original.y;
            float uScale = 1.0f;
            // A vertex at x = 0 belongs to neither end: its y is copied, while its x and z stay as
            // they are in the target.
            if (original.x < 0.0f || original.x > 0.0f)
            {
                const bool back = original.x < 0.0f;
                const float yaw = back ? tb : tf;
                const float pitch = back ? pb : pf;
                const float end = back ? -h : h;
                position.z = (back ? dB : dF) + original.z;
                // Example for the front with h = 100, yaw tangent 0.5 and pitch tangent 0.2: the
                // original (50, 10, 20) has reach 10 * 0.5 + 100 = 105 and lean 0.2 * 20 = 4. Its
                // new x is 109 and its new y is 10 - 4 * 0.5 = 8.
                const float reach = original.y * yaw + end;
                const float lean = pitch * original.z;
                position.x = reach + lean;
                position.y = original.y - lean * yaw;
                // The texture is stretched along with the length: a reach of 105 from an original
                // x of 50 multiplies u by 2.1. The division is defined because x is not 0 in this
                // branch.
                uScale = reach / original.x;
            }
            if (withTextures)
            {
                for (std::uint16_t set = 0; set < sets; ++set)
                {
                    // The sets lie one after another: with 100 vertices, vertex 5 of set 1 is at
                    // index 105.
                    const std::size_t at = static_cast<std::size_t>(set) * vertexCount + vertex;
                    textures[at].u = sourceTextures[at].u * uScale;
                }
            }
        }
        target->MarkChanged(NiGeometryData::DIRTY_VERTEX | NiGeometryData::DIRTY_TEXTURE);
        updateFlags |= kUpdateTransform;
        contentFlags |= 0x20;
        SetDeformedBounds(geometries[i]);
    }
    // Done after the loop, so the parents combine the new spheres of all deformed geometries.
    PropagateDeformedBounds();
    updateFlags &= ~kUpdateDeformation;
}

// Lays the geometry along the path registered under the object's id. Each vertex's first u
// coordinate is the place on the curve, which supplies the whole x, while the original y and z are
// added as offsets from it. If no path is registered yet, the 0x2 flag stays set and a later
// Update tries again.
void GraphicObjectNIF::DeformAlongSpline()
{
    std::vector<NiGeometry*> shared;
    if (std::fabs(scale) < kMinimumDeformScale || !MatchSharedGeometry(shared))
    {
        return;
    }
    SplinePathManager* paths = SplinePathManager::Instance();
    const auto found = paths->paths.find(static_cast<std::uint32_t>(objectId));
    if (found == paths->paths.end() || !found->second)
    {
        return;
    }
    SplinePath& path = *found->second;
    Transform placement;
    // Composed from the angles here because the rotation member is brought up to date only later
    // in Update.
    placement.m_Rotate.ComposeFromAngles(angles.z, angles.y, angles.x);
    placement.m_Translate = translation;
    placement.m_fScale = scale;
    // The path object belongs to the manager and not to this graphic, so its placement has to be
    // set anew before the vertices are evaluated.
    path.placement = placement.InvertedCopy();
    for (std::size_t i = 0; i < geometries.size(); ++i)
    {
        NiGeometryData* target = geometries[i]->GetModelData();
        const NiGeometryData* source = shared[i]->GetModelData();
        // Texture coordinates are required here, unlike in DeformToSlopes, since u is what locates
        // a vertex on the curve.
        if (!target || !source || target == source || target->GetVertexCount() != source->GetVertexCount() ||
            target->GetTextureSets() != source->GetTextureSets() || !source->GetTextures())
        {
            continue;
        }
        NiPoint3* positions = target->GetVertices();
        const NiPoint3* originals = source->GetVertices();
        const TexCoord* textures = source->GetTextures();
        for (std::uint16_t vertex = 0; vertex < target->GetVertexCount(); ++vertex)
        {
            NiPoint3 point;
            SplinePath::EvaluateWorld(path, point, textures[vertex].u);
            positions[vertex] =
                NiPoint3(point.x / scale, point.y / scale + originals[vertex].y, point.z / scale + originals[vertex].z);
        }
        target->MarkChanged(NiGeometryData::DIRTY_VERTEX | NiGeometryData::DIRTY_TEXTURE);
        updateFlags |= kUpdateTransform;
        SetDeformedBounds(geometries[i]);
    }
    PropagateDeformedBounds();
    updateFlags &= ~0x2u;
}

// Runs after the geometries have received their spheres; otherwise the nodes above would keep
// bounds from before the deformation.
void GraphicObjectNIF::PropagateDeformedBounds()
{
    for (NiGeometry* geometry : geometries)
    {
        if (NiNode* parent = geometry->GetParent())
        {
            parent->PropagateBoundUp();
        }
    }
}

// Spreads the object's distances over the levels. With near 100, far 500, maximum 1000 and four
// levels they are 0 to 100, 100 to 300, 300 to 500, and 500 to at least 1000. With two levels, the
// second begins where the first ends.
void GraphicObjectNIF::AssignLodRanges(NiRangeLODData* data, GraphicObject& object)
{
    if (!data)
    {
        return;
    }
    const std::uint32_t count = data->GetRangeCount();
    // An object with several LOD nodes keeps the count of the node handled last.
    object.lodLevelCount = count;
    if (count == 0)
    {
        return;
    }
    std::vector<std::pair<float, std::uint32_t>> byNear;
    byNear.reserve(count);
    float largestFar = data->GetRange(0).m_fFar;
    for (std::uint32_t level = 0; level < count; ++level)
    {
        byNear.emplace_back(data->GetRange(level).m_fNear, level);
        largestFar = std::max(largestFar, data->GetRange(level).m_fFar);
    }
    // The children need not be stored from near to far, so each keeps its rank by its old near
    // distance and just the distances change. The stable sort leaves levels with equal near values
    // in index order, so the result does not vary between calls.
    std::stable_sort(byNear.begin(), byNear.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Both limits are cut down to the next larger one, so a near distance beyond the far or
    // maximum distance does not produce a range that runs backwards.
    const float far = std::min(object.farDistance, object.lodMaxDistance);
    const float nearEnd = std::min(object.lodNearDistance, far);
    // The last range is not shortened: it ends at the largest far distance found in the data or at
    // the object's maximum, whichever is greater.
    largestFar = std::max(largestFar, object.lodMaxDistance);
    data->SetRange(byNear[0].second, 0.0f, nearEnd);
    if (count == 2)
    {
        data->SetRange(byNear[1].second, nearEnd, largestFar);
        return;
    }
    data->SetRange(byNear[count - 1].second, far, largestFar);
    if (count > 2)
    {
        const float step = (far - nearEnd) / static_cast<float>(count - 2);
        for (std::uint32_t i = 1; i + 1 < count; ++i)
        {
            data->SetRange(byNear[i].second, nearEnd + static_cast<float>(i - 1) * step,
                           nearEnd + static_cast<float>(i) * step);
        }
    }
}

// Takes the morphers off the copy alone; the node passed in keeps its own, which is what lets
// morphSource start a morph later.
NiNodePtr GraphicObjectNIF::CloneWithoutMorphers(NiNode* node)
{
    if (!node)
    {
        return nullptr;
    }
    NiNodePtr clone = CloneSharingGeometry(node);
    RemoveMorphers(clone);
    return clone;
}

void GraphicObjectNIF::RemoveMorphers(NiAVObject* node)
{
    std::vector<NiGeometry*> found;
    CollectGeometryBelow(node, found, false);
    for (NiGeometry* geometry : found)
    {
        // A geometry can carry several morph controllers, so the search is repeated until it finds
        // none.
        while (NiTimeController* morpher = geometry->FindControllerOfType(&NiGeomMorpherController::ms_kTypeRecord))
        {
            geometry->RemoveController(morpher);
        }
    }
}

// Searches the same set of geometry as RemoveMorphers, so a tree cleaned by that method gives
// false here.
bool GraphicObjectNIF::HasMorphers(NiAVObject* node)
{
    std::vector<NiGeometry*> found;
    CollectGeometryBelow(node, found, false);
    return std::any_of(found.begin(), found.end(),
                       [](const NiGeometry* geometry)
                       { return geometry->FindControllerOfType(&NiGeomMorpherController::ms_kTypeRecord) != nullptr; });
}

// Walks the tree depth first in child order, which is the order ShareBaseTextures relies on to
// pair two trees. The walk stops at a node that has a texturing property, so properties further
// below that node are not listed.
void GraphicObjectNIF::CollectTexturingProperties(NiAVObject* node, std::vector<NiTexturingProperty*>& out)
{
    if (!node)
    {
        return;
    }
    // The static cast rests on the type asked for: a property found under TEXTURING is a texturing
    // property.
    if (auto* texturing = static_cast<NiTexturingProperty*>(node->FindPropertyOfType(NiProperty::TEXTURING)))
    {
        out.push_back(texturing);
        return;
    }
    if (auto* parent = NiDynamicCast<NiNode>(node))
    {
        for (std::uint32_t i = 0; i < parent->GetArrayCount(); ++i)
        {
            CollectTexturingProperties(parent->GetAt(i), out);
        }
    }
}

// Appends the LOD nodes in the order they are met, an outer one before those nested in it, and
// tells whether there were any.
bool GraphicObjectNIF::CollectLodNodes(NiAVObject* node, std::vector<NiLODNode*>& out)
{
    auto* parent = NiDynamicCast<NiNode>(node);
    if (!parent)
    {
        return false;
    }
    bool found = false;
    if (auto* lodNode = NiDynamicCast<NiLODNode>(parent))
    {
        out.push_back(lodNode);
        found = true;
    }
    for (std::uint32_t i = 0; i < parent->GetArrayCount(); ++i)
    {
        // The recursive call stands on the left because a found value of true would otherwise skip
        // it, and later children would be missing from the list.
        found = CollectLodNodes(parent->GetAt(i), out) || found;
    }
    return found;
}

// Returns the first property that CollectTexturingProperties would list, or null. LoadFromEntry
// takes the texture height from it.
NiTexturingProperty* GraphicObjectNIF::FindTexturingProperty(NiAVObject* node)
{
    if (!node)
    {
        return nullptr;
    }
    if (auto* texturing = static_cast<NiTexturingProperty*>(node->FindPropertyOfType(NiProperty::TEXTURING)))
    {
        return texturing;
    }
    if (auto* parent = NiDynamicCast<NiNode>(node))
    {
        for (std::uint32_t i = 0; i < parent->GetArrayCount(); ++i)
        {
            if (NiTexturingProperty* found = FindTexturingProperty(parent->GetAt(i)))
            {
                return found;
            }
        }
    }
    return nullptr;
}

// Works on the object's geometry list and not on the tree, so after a change of root
// RefreshGeometryList has to come first.
void GraphicObjectNIF::SetGeometryConsistency(GraphicObject& object, std::uint16_t consistency)
{
    for (NiGeometry* geometry : object.geometries)
    {
        if (NiGeometryData* data = geometry ? geometry->GetModelData() : nullptr)
        {
            data->SetConsistency(consistency);
        }
    }
}

// To be called after each change of root: the geometry list and the alpha records otherwise still
// refer to the previous tree.
void GraphicObjectNIF::RefreshGeometryList()
{
    geometries.clear();
    CollectGeometry();
    // The alpha records point into the tree shown before.
    geometryAlpha.clear();
    hasAlphaBlending = false;
    RecordAlphaStates();
}

// Gives each listed geometry a private copy of its data, so deforming it leaves the shared scene
// as it was. Two geometries that used the same data end up with separate copies. If a copy fails,
// the geometry keeps the shared data, and the deforming methods then pass over it.
void GraphicObjectNIF::OwnGeometryData()
{
    for (NiGeometry* geometry : geometries)
    {
        NiGeometryData* data = geometry->GetModelData();
        if (!data)
        {
            continue;
        }
        NiObjectPtr copy = data->CreateStreamCopy();
        if (auto* own = NiDynamicCast<NiGeometryData>(copy))
        {
            // The copy gets the same keep flags that LoadFromEntry set on the data it replaces.
            own->SetKeepFlags(63);
            geometry->ReplaceModelData(own);
        }
    }
}

// Marks the data of every listed geometry as tracked for changes. The setting belongs to the data
// object, so LoadFromEntry calls this after OwnGeometryData; a later replacement would come
// without it.
void GraphicObjectNIF::MakeVisibleGeometryMutable()
{
    SetGeometryConsistency(*this, NiGeometryData::CONSISTENCY_TRACKED);
}
