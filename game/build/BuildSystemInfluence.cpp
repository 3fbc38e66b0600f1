/*
 * Decides when an object's influence area is displayed while building, and changes its size in
 * steps taken from the terrain's cell. A resize looks up its target afresh, accepts only staff
 * with an influence radius, limits the new size and then centres it in its cell before storing it.
 * After a rectangle's side changes, the radius is rewritten from the larger side.
 */
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/GameObject/ObjectInfluence.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "game/build/BuildHooks.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/BuildSystemShared.h"
#include "game/build/CBuildToolsImpl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

bool BuildSystemImpl::ShowsInfluenceArea(const GameObjectPtr& obj)
{
    if (!obj || !(HasInfluenceRadius(obj) || HasInfluenceRect(obj)))
    {
        return false;
    }
    if (obj->TestBool(STAFF) || obj->TestBool(HEATRADIATOR) || obj->TestBool(COOLINGUNIT) ||
        FindLinkedObjectWithFlag(obj, STAFF, 0) != 0)
    {
        return true;
    }
    return IsEditorDialogOpen();
}

void BuildSystemImpl::ShowInfluenceArea(const GameObjectPtr& obj)
{
    const bool shows = ShowsInfluenceArea(obj);
    // With a build object in hand the old display is cleared even when obj shows no area, so
    // nothing stays behind from an earlier object; with neither, the display is left alone.
    if (buildObjectId != 0 || shows)
    {
        ClearInfluenceDisplay();
        if (shows)
        {
            ApplyInfluenceArea(obj);
            if (!obj->TestBool(ANIMAL) && !obj->TestBool(VISITOR))
            {
                FOCUSSYSTEM()->StartAreaVisualisation();
            }
        }
    }
    if (IsEditorDialogOpen())
    {
        GROUNDVIEWER()->SetOverlayKind(GroundViewer::kOverlayInfluence);
    }
}

namespace
{
// The grid step of influence sizes: the terrain's cell size as a whole number, at least 1.
std::int64_t InfluenceStep()
{
    if (!SingletonExists<TerrainImpl>())
    {
        return 1;
    }
    const float cell = TERRAIN()->GetCellSize();
    // At least 1, because MiddleOfStep divides by it.
    return std::isfinite(cell) && cell >= 1.0f ? static_cast<std::int64_t>(cell) : 1;
}

// The middle of the step-wide cell the value falls in (integer arithmetic).
float MiddleOfStep(float value, std::int64_t step)
{
    // NaN and infinity count as 0, since converting them to an integer is undefined.
    const std::int64_t whole = std::isfinite(value) ? static_cast<std::int64_t>(value) : 0;
    return static_cast<float>(whole / step * step + step / 2);
}

bool IsResizableInfluence(const GameObjectPtr& obj)
{
    return obj && obj->TestBool(STAFF) && HasInfluenceRadius(obj);
}
} // namespace

GameObjectPtr BuildSystemImpl::InfluenceTarget() const
{
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    // An id whose object is gone falls through to the next one.
    for (std::uint32_t id : {buildObjectId, movedObjectId, GetFocusedObject()})
    {
        if (GameObjectPtr obj = manager->ObjectOrNull(id))
        {
            return obj;
        }
    }
    return nullptr;
}

void BuildSystemImpl::ResizeInfluenceArea(bool grow)
{
    // The one resize key also steps the current terrain tool's size.
    BUILDTOOLS()->ChangeToolSize(grow);
    const GameObjectPtr obj = InfluenceTarget();
    if (!IsResizableInfluence(obj))
    {
        return;
    }
    // Each call resizes one side and rewrites the radius, so the second call leaves the final one:
    // 96 by 160 grown with a 32-unit cell gives 160 by 224 and radius 224, if the maximum allows.
    if (HasInfluenceRect(obj))
    {
        ResizeInfluenceWidth(grow);
        ResizeInfluenceHeight(grow);
        return;
    }
    const std::int64_t step = InfluenceStep();
    const float c = static_cast<float>(step);
    const float radius = GetInfluenceRadius(obj);
    // The limit applies before the centring. With a cell of 32, radius 80 shrinks to 48 (48 / 32 =
    // 1, 32 + 16), then to 16, where it stays.
    const float value = grow ? std::min(radius + c, GetMaxInfluenceRadius(obj)) : std::max(radius - c, c * 0.5f);
    SetInfluenceRadius(obj, MiddleOfStep(value, step));
}

namespace
{
void ResizeInfluenceSide(const GameObjectPtr& obj, bool grow, bool width)
{
    if (!IsResizableInfluence(obj) || !HasInfluenceRect(obj))
    {
        return;
    }
    // Two cells per step, so each edge of a centred rectangle moves by one cell.
    const std::int64_t step = 2 * InfluenceStep();
    const float c2 = static_cast<float>(step);
    const float side = width ? GetInfluenceRectWidth(obj) : GetInfluenceRectHeight(obj);
    const float other = width ? GetInfluenceRectHeight(obj) : GetInfluenceRectWidth(obj);
    const float value = grow ? std::min(side + c2, 2.0f * GetMaxInfluenceRadius(obj)) : std::max(side - c2, c2 / 2.0f);
    const float changed = MiddleOfStep(value, step);
    if (width)
    {
        SetInfluenceRectWidth(obj, changed);
    }
    else
    {
        SetInfluenceRectHeight(obj, changed);
    }
    SetInfluenceRadius(obj, std::max(changed, other));
}
} // namespace

void BuildSystemImpl::ResizeInfluenceWidth(bool grow)
{
    ResizeInfluenceSide(InfluenceTarget(), grow, true);
}

void BuildSystemImpl::ResizeInfluenceHeight(bool grow)
{
    ResizeInfluenceSide(InfluenceTarget(), grow, false);
}
