// The pointer's moves over the park: the preview follows the snapped ground point, a held press
// turns into rotation or continuous building, and the other mouse actions follow the pointer.
#include "base/Application/Application.h"
#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/gui/components/Manager.h"
#include "base/utils/Singleton.h"
#include "game/build/BuildControllerSet.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/location/AppTerrain.h"
#include "game/location/TerraformSystem.h"
#include "game/shell/TestImpl.h"
#include "game/shell/TestImplPointerShared.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace
{
// The length of one event-system tick, in seconds, that the special delay counts in.
constexpr float kMoveTickSeconds = 0.02f;

bool IsRailLikeTool(const std::wstring& tool)
{
    return tool == L"railtool" || tool == L"bridgewaytool";
}

bool IsStrokeTool(const std::wstring& tool)
{
    return tool == L"groundtool" || tool == L"terraformtool" || tool == L"bulldozertool";
}

// Tools whose drag is their own (strokes and laid paths): a held press never rotates them.
bool IsDragExcludedTool(const std::wstring& tool)
{
    return IsStrokeTool(tool) || tool == L"bridgetool" || tool == L"waytool" || tool == L"catwalktool";
}

// The negated grip height of the build object: objects held by a grip hang at that height.
// 0 when it has none.
float GripOffset(std::uint32_t buildObjectId)
{
    const GameObjectPtr obj = GAMEOBJECTMANAGER()->ObjectOrNull(buildObjectId);
    if (!obj || !obj->HasFloat(GRIPHEIGHT))
    {
        return 0.0f;
    }
    return -*obj->FloatAt(GRIPHEIGHT);
}

// A held rail or bridge-way press goes on building from where the tools' drag stands, when
// that drag runs and its controller can go on from its target.
bool CanContinuePathBuild()
{
    if (!SingletonExists<CBuildToolsImpl>())
    {
        return false;
    }
    const CBuildToolsImpl* tools = BUILDTOOLS();
    BuildControllerSet* set = tools->GetControllerSet();
    return set && (tools->IsDragging(L"railtool") || tools->IsDragging(L"bridgewaytool")) && set->OnCursorRest();
}

void MoveFocusedInfluenceArea(const NiPoint3& point)
{
    APPTERRAIN()->DragInfluenceOffset(point);
    const GameObjectPtr focused = GAMEOBJECTMANAGER()->ObjectOrNull(FOCUSSYSTEM()->GetFirstFocusObject());
    if (!focused)
    {
        return;
    }
    // The staff member looks for work around the new area, not its old scan centre.
    const GameObjectPtr staff = GAMEOBJECTMANAGER()->ObjectOrNull(FindLinkedObjectWithFlag(focused, STAFF, 0));
    if (staff && staff->HasInt(OBJECTSCANCENTER))
    {
        *staff->IntAt(OBJECTSCANCENTER) = -1;
    }
}
} // namespace

void TestImpl::ClearDragTracker()
{
    m_drag = DragTracker{};
}

bool TestImpl::OnMouseMove(const EventData& event)
{
    if (!testimplpointer::IsGameReady())
    {
        return false;
    }
    if (m_leftButtonHeld && !EVENTSYSTEM()->IsKeyDown(kKeyMouseLeft, true))
    {
        // The window lost the focus while the button was down: its release will not be
        // delivered, so the press ends here or the preview would hang until the next click.
        m_leftButtonHeld = false;
    }
    GraphicSystemImpl* graphic = GRAPHICSYSTEM();
    BuildSystemImpl* build = BUILDSYSTEM();
    NiPoint3 snapped = graphic->mouseWorldPosition;
    SnapToGrid(snapped, nullptr, build->gridSnapInterval, false);
    graphic->mouseWorldPositionGrid = snapped;

    NiPoint3 point = graphic->mouseWorldPosition;
    bool hit = graphic->mouseOnGround;
    const bool toolSelected = testimplpointer::IsToolSelected();
    if (toolSelected && build->dragMode == 0 && !IsRailLikeTool(build->toolName))
    {
        const float offset = GripOffset(build->buildObjectId);
        if (offset != 0.0f)
        {
            hit = graphic->PickGroundPoint(point, offset);
        }
    }
    if (build->dragMode == 0)
    {
        DragTest(event);
    }
    switch (build->dragMode)
    {
    case 0:
        if (hit && (!m_leftButtonHeld || IsStrokeTool(build->toolName)))
        {
            build->OnMouseMove(point);
        }
        break;
    case 2:
        if (hit)
        {
            MoveFocusedInfluenceArea(point);
        }
        break;
    case 4:
    {
        TerraformSystem* terraform = TERRAFORMSYSTEM();
        const EventSystem* events = EVENTSYSTEM();
        if (events->GetMouseX() != terraform->m_MouseX || events->GetMouseY() != terraform->m_MouseY)
        {
            terraform->m_MouseMoved = true;
        }
        terraform->m_MouseX = events->GetMouseX();
        terraform->m_MouseY = events->GetMouseY();
        break;
    }
    case 3:
        build->RefreshRailMarks();
        break;
    default:
        // 1: the rotation follows the mouse's own moves.
        break;
    }
    return false;
}

void TestImpl::DragTest(const EventData& event)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    const EventSystem* events = EVENTSYSTEM();
    const bool toolSelected = testimplpointer::IsToolSelected();
    if (!(toolSelected || build->movedObjectId != 0) || gui::GUIMANAGER()->mouseOverGui ||
        !events->IsKeyDown(kKeyMouseLeft, false))
    {
        ClearDragTracker();
        return;
    }
    const std::wstring& tool = build->toolName;
    if (IsDragExcludedTool(tool))
    {
        return;
    }
    if (tool == L"fencetool")
    {
        const GameObjectPtr preview = GAMEOBJECTMANAGER()->ObjectOrNull(build->buildObjectId);
        if (preview && !preview->TestBool(GATE))
        {
            return;
        }
    }
    const std::int32_t x = events->GetMouseX();
    const std::int32_t y = events->GetMouseY();
    const bool first = m_drag.sampleCount == 0;
    if (first)
    {
        m_drag.referenceX = x;
        m_drag.referenceY = y;
    }
    else
    {
        const std::int64_t dx = std::llabs(static_cast<std::int64_t>(x) - m_drag.referenceX);
        const std::int64_t dy = std::llabs(static_cast<std::int64_t>(y) - m_drag.referenceY);
        const std::int64_t step = std::max(dx, dy);
        if (step > 1)
        {
            m_drag.movedDistance =
                static_cast<std::uint32_t>(std::min<std::int64_t>(m_drag.movedDistance + step, UINT32_MAX));
        }
    }
    if (event.time > m_drag.lastSampleTime || first)
    {
        if (!first)
        {
            // A stopped clock (time scale 0) would divide by zero: the held time then counts
            // unscaled, so a drag still turns into rotation.
            const Application* app = GetApplication();
            const float scale = app ? app->GetTimeScale() : 1.0f;
            const float elapsed = event.time - m_drag.lastSampleTime;
            m_drag.heldTime += scale > 0.0f ? elapsed / scale : elapsed;
        }
        if (m_drag.sampleCount < UINT16_MAX)
        {
            ++m_drag.sampleCount;
        }
        m_drag.lastSampleTime = event.time;
    }
    if (m_drag.movedDistance < build->mouseMoveThreshold ||
        !(m_drag.heldTime > static_cast<float>(build->mouseMoveSpecialDelay) * kMoveTickSeconds))
    {
        return;
    }
    ClearDragTracker();
    if (IsRailLikeTool(tool))
    {
        // Without a controller that can go on, the press stays a plain click and the release
        // places.
        if (build->dragMode != 3 && CanContinuePathBuild())
        {
            build->dragMode = 3;
        }
        return;
    }
    if (build->dragMode == 0)
    {
        build->dragMode = 1;
    }
}
