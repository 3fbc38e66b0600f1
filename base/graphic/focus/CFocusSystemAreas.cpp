// What the focus system places on the ground: the focus layer under the focused object or the
// selected cell, the influence areas of the object being placed and of its kindred, the developer's
// cell view, and the snapping of influence areas to the terrain's cells.
#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectInfluence.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/objects/GraphicHooks.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Callback.h"
#include "base/utils/Singleton.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace
{
using FocusTimerListener = MethodCallback1Param<CFocusSystemImpl, bool, const EventData&>;

// Whole world units as the cell snapping counts them: a value that is no number counts as 0 and a
// huge one is held where the integer arithmetic cannot overflow.
std::int64_t FocusWholeUnits(float value)
{
    constexpr float kLimit = 1.0e9f;
    if (!std::isfinite(value))
    {
        return 0;
    }
    return static_cast<std::int64_t>(std::clamp(value, -kLimit, kLimit));
}

// A = the cell size in whole units, B = A / 2; x snaps to B + A x (x / A).
struct FocusCellSnap
{
    std::int64_t a = 0;
    std::int64_t b = 0;

    // Moves a coordinate to the middle of its cell: with a = 10 and b = 5, x = 37 gives 5 + 10 * 3
    // = 35. A cell size of 0, as without a terrain, leaves x unchanged and avoids dividing by
    // zero.
    std::int64_t Snap(std::int64_t x) const { return a > 0 ? b + a * (x / a) : x; }
    // The influence radius rounded down to whole cells, plus half a cell.
    std::int64_t Reach(float radius) const { return a > 0 ? b + a * (FocusWholeUnits(radius) / a) : 0; }
};

FocusCellSnap TerrainCellSnap()
{
    FocusCellSnap snap;
    // Without a terrain both members stay 0, which Snap and Reach handle themselves.
    if (SingletonExists<TerrainImpl>())
    {
        snap.a = FocusWholeUnits(TERRAIN()->GetCellSize());
        snap.b = snap.a / 2;
    }
    return snap;
}

bool HasAreaOfInfluence(const GameObjectPtr& object)
{
    return HasInfluenceRadius(object) || HasInfluenceRect(object);
}

GameObjectPtr FocusObjectById(std::uint32_t id)
{
    // Stays empty for id 0, which stands for no object, and without an object manager; callers
    // must test the result.
    GameObjectPtr object;
    if (id != 0 && SingletonExists<GameObjectManager>())
    {
        GAMEOBJECTMANAGER()->GetObject(id, object);
    }
    return object;
}

// A finite size for the layer (the terrain's cell query refuses others anyway).
float FocusFiniteSize(float value)
{
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0e9f) : 0.0f;
}
} // namespace

// Snaps the object's position to the middle of its cell, adds the object's own offset and then
// pushes the centre inward until the influence radius fits on the terrain. The offset and the push
// come after the snapping, so the result need not be the middle of a cell. Without a terrain the
// reach and the limit are both 0, and the centre ends at the origin.
NiPoint3 GetSnappedInfluenceCenter(const GameObjectPtr& object)
{
    if (!object)
    {
        return NiPoint3(0.0f, 0.0f, 0.0f);
    }
    const FocusCellSnap snap = TerrainCellSnap();
    const PathPosition position = GetInfluencePosition(object);
    float x = static_cast<float>(snap.Snap(position.x));
    float y = static_cast<float>(snap.Snap(position.y));
    const float r = static_cast<float>(snap.Reach(GetInfluenceRadius(object)));
    if (object->HasVec3(INFLUENCEOFFSET))
    {
        const NiPoint3& offset = *object->Vec3At(INFLUENCEOFFSET);
        // One component that is no number discards the whole offset; adding it would spoil the
        // comparisons below.
        if (std::isfinite(offset.x) && std::isfinite(offset.y))
        {
            x += offset.x;
            y += offset.y;
        }
    }
    // The highest usable coordinate is one less than the terrain size. With size 1000, a centre at
    // 995 and a reach of 15 would end at 1010, so the centre moves to 999 - 15 = 984.
    const float m = (SingletonExists<TerrainImpl>() ? TERRAIN()->GetTerrainSize() : 1.0f) - 1.0f;
    if (x + r > m)
    {
        x = m - r;
    }
    if (y + r > m)
    {
        y = m - r;
    }
    // The low border is checked last and therefore wins when the area is wider than the terrain:
    // with limit 999 and reach 600, x is first set to 399 and then to 600.
    if (x - r < 0.0f)
    {
        x = r;
    }
    if (y - r < 0.0f)
    {
        y = r;
    }
    return NiPoint3(x, y, 0.0f);
}

// Fits the focus layer to the first focused object or, when there is none, to the selected cell.
// The arrow is updated before the layer is tested, so it goes on moving without a layer, but only
// while the main list holds something.
void CFocusSystemImpl::UpdateFocusLayer(NiCamera* camera, float frameTime)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    lastUpdateTime = frameTime;
    ++updateCount;
    if (!m_mainList.empty() && m_arrow)
    {
        m_arrow->Update(frameTime, camera, false);
    }
    if (!m_focusLayer)
    {
        return;
    }
    ProjectedTextureLayer& layer = *m_focusLayer;
    GameObjectPtr object = FocusObjectById(GetFirstFocusObject());
    if (object)
    {
        const NiPoint3 d = object->HasVec3(DIMENSION) ? *object->Vec3At(DIMENSION) : NiPoint3(0.0f, 0.0f, 0.0f);
        NiPoint3 p = object->HasVec3(TRANSLATION) ? *object->Vec3At(TRANSLATION) : NiPoint3(0.0f, 0.0f, 0.0f);
        if (object->HasFloat(DEEPNESS))
        {
            // Added before the water test below, so the layer's centre and that test use the same
            // height.
            p.z += *object->FloatAt(DEEPNESS);
        }
        if (m_rectangular)
        {
            // A flat side gives no texture scale rather than an infinite one.
            layer.SetTextureScales(d.x != 0.0f ? 0.5f / d.x : 0.0f, d.y != 0.0f ? 0.5f / d.y : 0.0f);
            // A rectangle keeps a scale for each side, and its radius is the diagonal of both:
            // sides 3 and 4 give scales of about 0.167 and 0.125 and radius 5.
            layer.SetRadius(std::sqrt(d.x * d.x + d.y * d.y));
        }
        else
        {
            // The square form takes the larger side for both directions, with a lower bound for
            // tiny or flat objects. Sides 3 and 4 give radius 4, if the bound is lower, and scale
            // 0.125 twice.
            const float e = std::max({d.x, d.y, kMinimumSquareRadius});
            layer.SetRadius(e);
            layer.SetTextureScales(0.5f / e, 0.5f / e);
        }
        const bool actor = object->HasBool(ACTOR) && *object->BoolAt(ACTOR);
        const float water = SingletonExists<TerrainImpl>() ? TERRAIN()->GetWaterLevel() : 0.0f;
        // Only for an actor whose centre lies below the water level; without a terrain that level
        // counts as 0.
        layer.clampBelowCentre = actor && water > p.z;
        layer.SetCentre(p);
        layer.SetRotation(object->HasVec3(ROTATION) ? *object->Vec3At(ROTATION) : NiPoint3(0.0f, 0.0f, 0.0f));
    }
    else
    {
        const float hx = m_selectionHalfX;
        const float hy = m_selectionHalfY;
        if (m_rectangular)
        {
            layer.SetTextureScales(hx != 0.0f ? 0.5f / hx : 0.0f, hy != 0.0f ? 0.5f / hy : 0.0f);
            layer.SetRadius(std::sqrt(hx * hx + hy * hy));
        }
        else
        {
            layer.SetRadius(hy);
            layer.SetTextureScales(hy != 0.0f ? 0.5f / hy : 0.0f, hy != 0.0f ? 0.5f / hy : 0.0f);
        }
        // Must be cleared here, since an actor under water that was focused before may have left
        // it set.
        layer.clampBelowCentre = false;
        layer.SetCentre(NiPoint3(m_selectionCentre.x, m_selectionCentre.y, 0.0f));
        layer.SetRotation(NiPoint3(0.0f, 0.0f, 0.0f));
    }
    // Comes after both branches have set centre, radius, scales and rotation, so the camera is
    // placed from a complete set of values of one target.
    layer.PositionCamera();
    layer.layerDirty = false;
}

// Appends one rectangle for the object's influence and returns true, or leaves the list alone and
// returns false when the object has none. The centre is snapped to its cell but, unlike in
// GetSnappedInfluenceCenter, not pushed inward at the terrain's border.
bool CFocusSystemImpl::AddInfluenceRect(std::vector<LayerRect>& rects, const GameObjectPtr& object)
{
    if (!HasAreaOfInfluence(object))
    {
        return false;
    }
    const FocusCellSnap snap = TerrainCellSnap();
    const PathPosition position = GetInfluencePosition(object);
    const NiPoint3 centre(static_cast<float>(snap.Snap(position.x)), static_cast<float>(snap.Snap(position.y)), 0.0f);
    float width = 0.0f;
    float height = 0.0f;
    // An explicit rectangle goes before a radius, and its sizes are used as given, not rounded to
    // cells.
    if (HasInfluenceRect(object))
    {
        width = FocusFiniteSize(GetInfluenceRectWidth(object));
        height = FocusFiniteSize(GetInfluenceRectHeight(object));
    }
    else
    {
        // Reach is measured from the centre, so the side is twice as long: radius 37 on cells of
        // 10 gives 70, halved again to 35 below.
        width = height = static_cast<float>(snap.Reach(GetInfluenceRadius(object)) * 2);
    }
    LayerRect rect;
    rect.centre = centre;
    rect.halfWidth = width / 2.0f;
    rect.halfHeight = height / 2.0f;
    rects.push_back(rect);
    return true;
}

// Shows the influence areas of the objects that share the focused object's folder and kind.
// Without a focused object the layer keeps what it last showed, while a focused object without
// influence empties it.
void CFocusSystemImpl::UpdateAreaVisualisation()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    GameObjectPtr focused = FocusObjectById(GetFirstFocusObject());
    if (!focused || !m_areaLayer)
    {
        return;
    }
    std::vector<LayerRect> rects;
    if (!HasAreaOfInfluence(focused))
    {
        m_areaLayer->ReplaceRects(rects);
        return;
    }
    if (focused->HasVec3(TRANSLATION))
    {
        m_areaLayer->SetCentre(*focused->Vec3At(TRANSLATION));
    }
    std::vector<std::uint32_t> kindred;
    // An object without a kind has no kindred, so the layer ends up empty.
    if (focused->HasString(KIND))
    {
        CollectKindredObjectIds(kindred, focused->GetFolder(), *focused->StringAt(KIND));
    }
    const bool focusedEmits = focused->HasStringList(EMITTERTARGET);
    for (const std::uint32_t id : kindred)
    {
        GameObjectPtr other = FocusObjectById(id);
        if (!other || !HasAreaOfInfluence(other))
        {
            continue;
        }
        // Kindred are left out only when both objects name emitter targets and the lists differ;
        // if either has no list, the other object is still shown.
        if (focusedEmits && other->HasStringList(EMITTERTARGET) &&
            *other->StringListAt(EMITTERTARGET) != *focused->StringListAt(EMITTERTARGET))
        {
            continue;
        }
        AddInfluenceRect(rects, other);
    }
    m_areaLayer->ReplaceRects(rects);
}

// Shows the area of the focused object alone. If it has no influence the list stays empty, and
// replacing the rectangles with it clears the layer.
void CFocusSystemImpl::UpdateMainAreaVisualisation()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    GameObjectPtr focused = FocusObjectById(GetFirstFocusObject());
    if (!focused || !m_mainAreaLayer)
    {
        return;
    }
    std::vector<LayerRect> rects;
    if (AddInfluenceRect(rects, focused) && focused->HasVec3(TRANSLATION))
    {
        m_mainAreaLayer->SetCentre(*focused->Vec3At(TRANSLATION));
    }
    m_mainAreaLayer->ReplaceRects(rects);
}

void CFocusSystemImpl::UpdateDebugAreaVisualisation()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_debugAreaLayer)
    {
        return;
    }
    // Cleared before the terrain test, so cells that lost their highlight disappear and the layer
    // is empty when there is no terrain.
    m_debugAreaLayer->ClearShapes();
    if (!SingletonExists<TerrainImpl>())
    {
        return;
    }
    const Grid<SurfaceData>& surfaces = TERRAIN()->GetGroundGrid().Surfaces();
    for (std::int32_t i = 0; i < surfaces.Count(); ++i)
    {
        if (surfaces[i].highlight > 0.0f)
        {
            // The index of the surface in the grid is also the cell's index for the layer.
            m_debugAreaLayer->AddCell(i);
        }
    }
}

bool CFocusSystemImpl::OnAreaTimer(const EventData& /*event*/)
{
    // The update takes the lock itself, so the timer method needs none.
    UpdateAreaVisualisation();
    return false;
}

bool CFocusSystemImpl::OnMainAreaTimer(const EventData& /*event*/)
{
    UpdateMainAreaVisualisation();
    return false;
}

bool CFocusSystemImpl::OnDebugAreaTimer(const EventData& /*event*/)
{
    UpdateDebugAreaVisualisation();
    return false;
}

// Registers the two timer listeners that keep the influence layers current during a placement.
// Their callbacks point to this object, so they must be removed before it is destroyed.
void CFocusSystemImpl::StartAreaVisualisation()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (SingletonExists<EventSystem>())
    {
        EventSystem* events = EVENTSYSTEM();
        // A second start must not run the listeners twice per interval.
        events->RemoveListener(evtTimer, kAreaListener);
        events->RemoveListener(evtTimer, kMainAreaListener);
        events->AddListener(kAreaListener, NewCallback<FocusTimerListener>(this, &CFocusSystemImpl::OnAreaTimer),
                            evtTimer, 0, 0, 10, 0);
        events->AddListener(kMainAreaListener,
                            NewCallback<FocusTimerListener>(this, &CFocusSystemImpl::OnMainAreaTimer), evtTimer, 0, 0,
                            1, 0);
    }
    // A new placement reads the cells and the ground anew, whatever the last one showed.
    for (TerrainAreaLayer* layer : {m_areaLayer.get(), m_mainAreaLayer.get()})
    {
        // Either layer may not have been created yet; the timer updates skip a missing one too.
        if (layer)
        {
            layer->RequireRefill();
        }
    }
    m_areaVisualisationActive = true;
}

// Ends the timer updates only; the layers keep the rectangles they were last given.
void CFocusSystemImpl::StopAreaVisualisation()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (SingletonExists<EventSystem>())
    {
        EVENTSYSTEM()->RemoveListener(evtTimer, kAreaListener);
        EVENTSYSTEM()->RemoveListener(evtTimer, kMainAreaListener);
    }
    m_areaVisualisationActive = false;
}

void CFocusSystemImpl::StartDebugAreaVisualisation()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (SingletonExists<EventSystem>())
    {
        EventSystem* events = EVENTSYSTEM();
        // Removed first for the same reason as in StartAreaVisualisation. No refill is requested
        // here, because each debug update clears the layer and adds its cells again.
        events->RemoveListener(evtTimer, kDebugAreaListener);
        events->AddListener(kDebugAreaListener,
                            NewCallback<FocusTimerListener>(this, &CFocusSystemImpl::OnDebugAreaTimer), evtTimer, 0, 0,
                            15, 0);
    }
    m_debugAreaVisualisationActive = true;
}

// The cells shown last stay in the debug layer, since only UpdateDebugAreaVisualisation clears
// them here.
void CFocusSystemImpl::StopDebugAreaVisualisation()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (SingletonExists<EventSystem>())
    {
        EVENTSYSTEM()->RemoveListener(evtTimer, kDebugAreaListener);
    }
    m_debugAreaVisualisationActive = false;
}
