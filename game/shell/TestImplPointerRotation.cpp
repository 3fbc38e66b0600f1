// Turning the object about to be placed: with the mouse while a drag rotates it, and by the
// rotate key.
#include "base/Application/EventData.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/cursor/CursorSystemImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/GeometryHelpers.h"
#include "base/utils/Singleton.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/CSnapSystemImpl.h"
#include "game/shell/TestImpl.h"
#include "game/shell/TestImplPointerShared.h"

#include <cstdlib>
#include <numbers>

namespace
{
constexpr float kRotationRadiansPerPixel = 0.04f;
constexpr std::int32_t kRotationCursor = 12;

// The client position packed in a mouse event's value: x in the low half, y in the high one.
void UnpackMousePosition(std::int32_t value, std::int32_t& x, std::int32_t& y)
{
    x = static_cast<std::int16_t>(value & 0xFFFF);
    y = static_cast<std::int16_t>((static_cast<std::uint32_t>(value) >> 16) & 0xFFFF);
}
} // namespace

bool TestImpl::RotateBuildObject(const EventData& event)
{
    if (!testimplpointer::IsGameReady())
    {
        return false;
    }
    BuildSystemImpl* build = BUILDSYSTEM();
    if (build->dragMode != 1)
    {
        return false;
    }
    if (build->rotateAbsolute)
    {
        GameObjectManager* manager = GAMEOBJECTMANAGER();
        GameObjectPtr obj = manager->ObjectOrNull(build->buildObjectId);
        if (!obj)
        {
            obj = manager->ObjectOrNull(build->movedObjectId);
        }
        const GraphicSystemImpl* graphic = GRAPHICSYSTEM();
        if (obj && obj->HasVec3(TRANSLATION) && obj->HasVec3(ROTATION) && graphic->mouseOnGround)
        {
            const Vec3f& at = *obj->Vec3At(TRANSLATION);
            float heading = HeadingAngle(graphic->mouseWorldPosition, NiPoint3(at.x, at.y, at.z));
            if (obj->TestBool(GATE))
            {
                // A gate's opening faces across its heading.
                heading += std::numbers::pi_v<float> / 2.0f;
            }
            build->RotateBuildObject(heading, true);
        }
    }
    else if (!m_rotation.referenceTaken)
    {
        m_rotation.referenceTaken = true;
        m_rotation.lastMousePosition = event.value;
    }
    else
    {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t lastX = 0;
        std::int32_t lastY = 0;
        UnpackMousePosition(event.value, x, y);
        UnpackMousePosition(m_rotation.lastMousePosition, lastX, lastY);
        const std::int32_t dx = x - lastX;
        const std::int32_t dy = y - lastY;
        const std::int32_t along = std::abs(dy) < std::abs(dx) ? dx : dy;
        build->RotateBuildObject(static_cast<float>(along) * kRotationRadiansPerPixel, false);
        m_rotation.lastMousePosition = event.value;
    }
    if (SingletonExists<CursorSystemImpl>())
    {
        CURSORSYSTEM()->SetCursor(kRotationCursor, false);
    }
    return false;
}

bool TestImpl::RotateBuildObjectStep(const EventData&)
{
    if (!testimplpointer::IsGameReady())
    {
        return false;
    }
    // A snapped object can only face the two ways of what it snapped to.
    const bool snapped = SingletonExists<CSnapSystemImpl>() && SNAPSYSTEM()->snapped;
    BUILDSYSTEM()->RotateBuildObject(snapped ? std::numbers::pi_v<float> : std::numbers::pi_v<float> / 2.0f, false);
    return false;
}
