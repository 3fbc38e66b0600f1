/*
 * Translates an object's tool name into a controller slot, remembers that slot together with the
 * object, and passes drags, updates and cursor events on to the controller in it. Index and target
 * are set together and cleared together, so a target is held exactly while an index other than
 * kNone is current. An index may be current while its slot is empty, which is why the forwarding
 * calls test the controller as well as the target.
 */
#include "game/build/BuildControllerSet.h"

#include "base/GameObject/GameObject.h"
#include "base/utils/StringConvert.h"
#include "game/build/CFenceBuildController.h"
#include "game/build/CPathBuildController.h"
#include "game/build/CWayBuildController.h"

namespace
{
// The tools in the order a "buildtool" name is compared with them.
struct ControllerToolName
{
    const wchar_t* name;
    BuildToolIndex index;
};
constexpr ControllerToolName kControllerTools[] = {
    {L"catwalktool", BuildToolIndex::kCatwalk}, {L"bridgetool", BuildToolIndex::kBridge},
    {L"fencetool", BuildToolIndex::kFence},     {L"waytool", BuildToolIndex::kWay},
    {L"railtool", BuildToolIndex::kRail},       {L"bridgewaytool", BuildToolIndex::kBridgeway},
};
} // namespace

BuildControllerSet::BuildControllerSet()
{
    // The enum value is the slot number, so the order of the enum and the size of the array must
    // change together.
    m_controllers[static_cast<std::size_t>(BuildToolIndex::kFence)] = std::make_unique<CFenceBuildController>();
    m_controllers[static_cast<std::size_t>(BuildToolIndex::kWay)] = std::make_unique<CWayBuildController>();
}

// Defined here because the header only declares CPathBuildController, and destroying the
// unique_ptr slots needs the complete type.
BuildControllerSet::~BuildControllerSet() = default;

BuildToolIndex BuildControllerSet::IndexOfTool(const std::wstring& tool)
{
    for (const ControllerToolName& entry : kControllerTools)
    {
        if (tool == entry.name)
        {
            return entry.index;
        }
    }
    // The comparison is exact and case-sensitive, so "FenceTool" ends here too.
    return BuildToolIndex::kNone;
}

void BuildControllerSet::SelectForObject(GameObjectPtr obj)
{
    if (!obj || !obj->HasStringByName("buildtool"))
    {
        return;
    }
    const BuildToolIndex index = IndexOfTool(ToWide(*obj->StringAtByName("buildtool")));
    // An unknown tool leaves the earlier selection as it was; it does not clear it.
    if (index == BuildToolIndex::kNone)
    {
        return;
    }
    m_current = index;
    m_target = std::move(obj);
}

void BuildControllerSet::Deselect()
{
    if (m_current == BuildToolIndex::kNone)
    {
        return;
    }
    // Must run while m_current still names the old slot, since GetCurrent goes through it.
    // dragStarted is tested separately so that a drag is cancelled even when the controller does
    // not report itself active.
    if (CPathBuildController* controller = GetCurrent();
        controller && (controller->IsActive() || controller->dragStarted))
    {
        controller->Cancel();
        controller->dragStarted = false;
    }
    m_current = BuildToolIndex::kNone;
    m_target = nullptr;
}

CPathBuildController* BuildControllerSet::GetController(BuildToolIndex index) const
{
    // kNone is 6 and there are slots 0 to 5, so it fails the range test and gives null. A negative
    // index becomes a huge unsigned value and fails as well.
    const auto slot = static_cast<std::size_t>(index);
    return slot < kControllerCount ? m_controllers[slot].get() : nullptr;
}

void BuildControllerSet::SetController(BuildToolIndex index, std::unique_ptr<CPathBuildController> controller)
{
    const auto slot = static_cast<std::size_t>(index);
    if (slot >= kControllerCount)
    {
        return;
    }
    // Deselecting has to come before the slot is overwritten, because it cancels the old
    // controller. Afterwards no tool is current, and the new controller works only after another
    // SelectForObject.
    if (index == m_current)
    {
        // The set's target belongs to the controller going away.
        Deselect();
    }
    m_controllers[slot] = std::move(controller);
}

CPathBuildController* BuildControllerSet::GetCurrent() const
{
    return GetController(m_current);
}

bool BuildControllerSet::BeginDrag()
{
    CPathBuildController* controller = GetCurrent();
    return controller && m_target && controller->BeginDrag(m_target);
}

bool BuildControllerSet::EndDrag()
{
    CPathBuildController* controller = GetCurrent();
    return controller && m_target && controller->dragStarted && controller->EndDrag(m_target);
}

bool BuildControllerSet::Update()
{
    CPathBuildController* controller = GetCurrent();
    if (!controller || !m_target)
    {
        return false;
    }
    if (controller->rebuildPending)
    {
        // Reset before the work, so a rebuild asked for during the calls below stays pending for
        // the next update.
        controller->rebuildPending = false;
        // Parts the preview joined may be gone or back; a routing that fails below must not
        // leave them shown.
        controller->ClearPreview();
        // After a rebuild the same call still goes on to the hover or drag update below.
        if (controller->dragStarted)
        {
            controller->UpdateEndPoint(m_target, false);
        }
    }
    if (!controller->dragStarted)
    {
        return controller->UpdateHover(m_target);
    }
    if (controller->IsRefreshPending())
    {
        controller->ClearRefreshPending();
    }
    return controller->UpdateDrag(m_target);
}

bool BuildControllerSet::RefreshCellMarks()
{
    CPathBuildController* controller = GetCurrent();
    return controller && m_target && controller->dragStarted && controller->RefreshCellMarks(m_target);
}

bool BuildControllerSet::OnCursorRest()
{
    CPathBuildController* controller = GetCurrent();
    return controller && m_target && controller->dragStarted && controller->OnCursorRest(m_target);
}
