// The graphic system's pickers: colour picking through the ColorPicker (every pickable object
// drawn once more in a colour of its own around the pixel), or rays through an NiPick over a root
// the graphics hang under; both end in the object the hit scene object belongs to.
#include "base/Application/GraphicConfig.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/environment/PlantSystem.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/shaders/SceneGraphVisitors.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/graphic/shaders/ShaderVariantTable.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/graphic/utilities/ColorPicker.h"
#include "base/utils/Singleton.h"
#include "engine/collision/NiPick.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiValueExtraData.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"

#include <limits>
#include <unordered_set>
#include <vector>

namespace
{
// Finds the id of the game object under a pixel. GetFrontObject is the way in: it waits for the
// frame, can bring objects and cameras up to date, and hands over to ColourPick or RayPick as
// InitializePicker has set them up. Either yields a scene object, which ResolvePickedObject turns
// into an id through its "ID" tag and then the PARENTID chain; 0 means nothing was found.
// ColourPick shares opaqueList and the global shader constants with normal drawing, so it has to
// put them back in order before it returns.
const NiColorA kDefaultPickColour(0.0f, 0.0f, 0.0f, 1.0f);

void WritePickColour(const NiColorA& colour)
{
    const float value[4] = {colour.r, colour.g, colour.b, colour.a};
    WriteGlobalShaderConstant("PickColor", sizeof(value), value);
}

void WriteAlphaTest(bool on)
{
    const std::uint8_t value = on ? 1 : 0;
    WriteGlobalShaderConstant("g_EnableAlphaTest", sizeof(value), &value);
}

// The object id in the "ID" data of the object or its nearest ancestor that has one; 0 for none.
std::uint32_t TaggedObjectId(NiAVObject* hit)
{
    for (NiAVObject* object = hit; object; object = object->GetParent())
    {
        if (auto* data = NiDynamicCast<NiIntegerExtraData>(object->FindExtraData("ID")))
        {
            return static_cast<std::uint32_t>(data->GetValue());
        }
    }
    return 0;
}

// A chasedId of 0 stands for no chase and must match nothing. The chased object is left out only
// while it is nearer than kChaseDistance; farther away it can be picked as usual.
bool NearChased(const GraphicObject& graphic, std::uint32_t chasedId)
{
    return chasedId != 0 && static_cast<std::uint32_t>(graphic.objectId) == chasedId &&
           graphic.cameraDistance < GraphicSystemImpl::kChaseDistance;
}
} // namespace

bool GraphicSystemImpl::InitializePicker()
{
    if (colorPicking)
    {
        auto* renderer = dynamic_cast<NiDX9Renderer*>(NiRenderer::GetCurrent());
        if (!renderer)
        {
            return false;
        }
        colorPicker = new ColorPicker(renderer, GRAPHICCONFIG()->colourPickerTargetUsed);
    }
    // With both kinds of picking off, this call only clears the ray picker and reports success;
    // later picks then find nothing.
    if (rayPicking || !colorPicking)
    {
        return InitializeRayPicker();
    }
    return true;
}

bool GraphicSystemImpl::InitializeRayPicker()
{
    // The old picker goes before the root it points at.
    rayPicker.reset();
    rayPickRoot = nullptr;
    if (!rayPicking)
    {
        return true;
    }
    // CreateGraphic hangs a root here only if this node exists by then, so graphics made earlier
    // are not under the new root and rays miss them.
    rayPickRoot = new NiNode;
    rayPicker = std::make_unique<NiPick>();
    rayPicker->m_eHitMode = NiPick::ALL_HITS;
    rayPicker->m_eOrder = NiPick::SORTED;
    rayPicker->m_eDepth = NiPick::TRIANGLES;
    rayPicker->m_eSpace = NiPick::WORLD_SPACE;
    // Triangles facing away from the ray don't count, so a ray that starts inside a closed mesh
    // passes out through it.
    rayPicker->m_bFrontFacesOnly = true;
    rayPicker->m_bWantTexCoords = true;
    rayPicker->m_bWantNormal = false;
    rayPicker->m_bWantColor = false;
    rayPicker->SetRoot(rayPickRoot);
    return true;
}

std::uint32_t GraphicSystemImpl::GetFrontObject(NiPoint3& out, std::int32_t x, std::int32_t y, bool refresh)
{
    WaitForFrame();
    // This is the smallest positive normal float, about 1.2e-38, and not a negative number. It
    // stays in the point when no pick has written one, and the ray path never writes one.
    const float none = std::numeric_limits<float>::min();
    out = NiPoint3(none, none, none);
    NiCamera* camera = SingletonExists<CameraSystemImpl>() ? CAMERASYSTEM()->GetMasterCamera() : nullptr;
    if (!camera)
    {
        return 0;
    }
    if (refresh)
    {
        // The queues are worked off before the pick, so a newly added object can already be hit
        // and a removed one no longer can.
        UpdateObjectLists();
        CAMERASYSTEM()->UpdateAll();
        if (SingletonExists<PlantSystem>())
        {
            plantTime = PLANTSYSTEM()->m_Time;
        }
    }
    // Colour picking wins if both kinds are switched on.
    if (colorPicking)
    {
        return ColourPick(*camera, out, x, y, refresh);
    }
    NiAVObject* hit = RayPick(*camera, x, y);
    return hit ? ResolvePickedObject(hit) : 0;
}

NiAVObject* GraphicSystemImpl::RayPick(NiCamera& camera, std::int32_t x, std::int32_t y)
{
    NiPoint3 origin;
    NiPoint3 direction;
    if (!rayPicker || !camera.ScreenPointToRay(x, y, origin, direction) || !rayPicker->CastRay(origin, direction))
    {
        return nullptr;
    }
    // Sorted: the nearest record comes first.
    for (std::uint32_t i = 0; i < rayPicker->m_kResults.GetSize(); ++i)
    {
        const NiPick::Record* record = rayPicker->m_kResults.GetAt(i);
        if (record)
        {
            return record->m_spObject;
        }
    }
    return nullptr;
}

// An open dialog lifts NOPICK but not the obstacle rule. An OBSTACLE without GROUNDFIXED is
// refused in either case; one with GROUNDFIXED and NOPICK can be picked only while a dialog is
// open.
bool GraphicSystemImpl::PickableIn(const GameObject& object) const
{
    if (!dialogOpen && object.TestBool(NOPICK))
    {
        return false;
    }
    return !object.TestBool(OBSTACLE) || object.TestBool(GROUNDFIXED);
}

std::uint32_t GraphicSystemImpl::ColourPick(NiCamera& camera, NiPoint3& out, std::int32_t x, std::int32_t y,
                                            bool refresh)
{
    ColorPicker* picker = colorPicker;
    // Negative coordinates must be refused before the casts below: as an unsigned 32-bit number,
    // -1 would become 4294967295.
    if (!picker || !picker->CanPick() || picker->IsLost() || x < 0 || y < 0)
    {
        return 0;
    }
    std::uint32_t chasedId = 0;
    if (!reducedScene && SingletonExists<GameObjectManager>())
    {
        // The chase applies only when the camera's master object is in CHASEMODE and names an
        // INTERACTORID; that object must not block the view of what lies behind it.
        GameObjectPtr master;
        if (GAMEOBJECTMANAGER()->GetObject(CAMERASYSTEM()->m_masterId, master) && master &&
            master->TestBool(CHASEMODE) && master->HasULong(INTERACTORID))
        {
            chasedId = *master->ULongAt(INTERACTORID);
        }
    }
    // Fog would alter the flat pick colours, which have to come back exactly. Each exit after this
    // line switches the effects on again if weatherEffects asks for them.
    SetWeatherEffects(false);
    PrecacheNewGraphics(&camera);
    if (!picker->BeginPick(&camera, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)))
    {
        if (weatherEffects)
        {
            SetWeatherEffects(true);
        }
        return 0;
    }
    NiRenderer* renderer = camera.GetRenderer();
    CShaderSystem* shaders = SHADERSYSTEM();
    const float time = GameTime();

    // The objects: each root in a colour of its own; attachments that answer for themselves
    // (PICKATTACHMENTS) take colours of their own through the picker.
    picking = true;
    // Render draws from this same list, so whatever the pick collects is thrown away again after
    // the loops.
    opaqueList.Reset();
    std::vector<std::uint32_t> deferred;
    for (const auto& [id, entry] : objects)
    {
        GraphicObject* graphic = entry.graphic;
        GameObject* object = entry.object.Get();
        // The terrain object is left out because DrawPickGround draws it after the others.
        if (!graphic || !object || id == terrainObjectId || NearChased(*graphic, chasedId) ||
            !object->TestBool(ACTIVE) || !PickableIn(*object))
        {
            continue;
        }
        if (refresh)
        {
            // Children wait only on a refresh. Without one nothing is collected anew, and they are
            // drawn in this loop like the rest.
            if (object->HasULong(PARENTID) && *object->ULongAt(PARENTID) != 0)
            {
                // A child is drawn after every parent has been brought up to date.
                deferred.push_back(id);
                continue;
            }
            CollectObject(&camera, object, graphic, nullptr, true, time, nullptr);
        }
        // Billboard graphics are drawn by the billboard renderer, which has no pick draw yet.
        if ((graphic->passBits & RenderPass::Normal) == 0 ||
            (graphic->graphicFlags & GraphicObject::kGraphicHasBillboard) != 0 ||
            !InsideSidePlanes(camera, object->boundingCentre, object->boundingRadius))
        {
            continue;
        }
        // The colour stands for the root, and the hit that comes back is traced to an id from
        // there. It must be written before the draw, as the constant is global and would otherwise
        // still hold the previous object's colour.
        const NiColorA colour = picker->AssignColor(graphic->root);
        WritePickColour(colour);
        if (ShaderVariantTable::IsSecondColourShader(static_cast<EShader>(graphic->shader)))
        {
            const float decay = 0.0f;
            WriteGlobalShaderConstant("g_fSecondColorDecay", sizeof(decay), &decay);
        }
        // With the alpha test off, the see-through parts of a texture can be hit too, which makes
        // thin or perforated objects easier to pick. The test is switched on again straight after
        // the draw, or the next objects would lose it as well.
        const bool noAlphaTest = object->TestBool(DISABLEALPHAONPICK);
        if (noAlphaTest)
        {
            WriteAlphaTest(false);
        }
        if (object->TestBool(PICKATTACHMENTS))
        {
            graphic->RenderPick(shaders, renderer, picker, colour);
        }
        else
        {
            graphic->RenderPick(shaders, renderer, nullptr, kDefaultPickColour);
        }
        if (noAlphaTest)
        {
            WriteAlphaTest(true);
        }
    }
    // These ids passed the terrain and ACTIVE checks before they were deferred, so those are not
    // repeated here.
    for (const std::uint32_t id : deferred)
    {
        const auto found = objects.find(id);
        if (found == objects.end() || !found->second.graphic || !found->second.object)
        {
            continue;
        }
        GraphicObject& graphic = *found->second.graphic;
        GameObject& object = *found->second.object;
        if (!PickableIn(object) || (graphic.passBits & RenderPass::Normal) == 0 || NearChased(graphic, chasedId) ||
            (graphic.graphicFlags & GraphicObject::kGraphicHasBillboard) != 0 ||
            !InsideSidePlanes(camera, object.boundingCentre, object.boundingRadius))
        {
            continue;
        }
        WritePickColour(picker->AssignColor(graphic.root));
        graphic.RenderPick(shaders, renderer, nullptr, kDefaultPickColour);
    }
    opaqueList.Reset();
    picking = false;

    DrawPickGround(camera, refresh);
    if (weatherEffects)
    {
        SetWeatherEffects(true);
    }
    // A hit can still give 0, for example on a ground node that has no "ID" tag on it or above it.
    NiAVObject* hit = picker->EndPick(out);
    return hit ? ResolvePickedObject(hit) : 0;
}

void GraphicSystemImpl::DrawPickGround(NiCamera& camera, bool refresh)
{
    ColorPicker* picker = colorPicker;
    NiRenderer* renderer = camera.GetRenderer();
    // A terrain object takes the place of the ground altogether: even if its graphic is missing,
    // the ground viewer's tiles are not drawn for the pick.
    if (terrainObjectId != 0)
    {
        GraphicObject* terrain = FindGraphic(terrainObjectId);
        if (terrain)
        {
            WritePickColour(picker->AssignColor(terrain->root));
            terrain->RenderPick(SHADERSYSTEM(), renderer, nullptr, kDefaultPickColour);
        }
        return;
    }
    if (!drawGround || !SingletonExists<GroundViewer>())
    {
        return;
    }
    GroundViewer* ground = GROUNDVIEWER();
    NiNode* root = ground->GetRoot();
    if (!root)
    {
        return;
    }
    if (refresh && ground->Update(&camera))
    {
        // Refreshed tiles carry new data the renderer must take up before the draw.
        PrepareSubtreeForRenderer(root, false);
    }
    NiShader* shader = SHADERSYSTEM()->GetShader(static_cast<EShader>(ground->pickingShader));
    if (!shader)
    {
        return;
    }
    WritePickColour(picker->AssignColor(root));
    DrawSubtreeWithShader(renderer, root, shader);
}

std::uint32_t GraphicSystemImpl::ResolvePickedObject(NiAVObject* hit) const
{
    const std::uint32_t id = TaggedObjectId(hit);
    // A tag alone isn't enough: the id must still be registered, or a leftover node could name an
    // object without a graphic.
    if (id == 0 || objects.count(id) == 0)
    {
        return 0;
    }
    // Up the attachment chain to the first object that answers for itself. A damaged save may
    // hold a PARENTID loop: a repeated id ends the climb.
    std::uint32_t result = id;
    std::unordered_set<std::uint32_t> visited{result};
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    GameObjectPtr object;
    // If 30 hangs on 20 and 20 on 10, a hit on 30 gives 10, provided 10 has no PARENTID. If 20 has
    // PICKATTACHMENTS, the climb stops there and gives 20.
    while (manager->GetObject(result, object) && object)
    {
        if (object->TestBool(PICKATTACHMENTS) || !object->HasULong(PARENTID))
        {
            break;
        }
        const std::uint32_t parent = *object->ULongAt(PARENTID);
        // A parent of 0 means unattached. In a loop where 5 names 7 and 7 names 5, a hit on 5
        // moves to 7, finds 5 already visited and returns 7.
        if (parent == 0 || !visited.insert(parent).second)
        {
            break;
        }
        result = parent;
    }
    return result;
}
