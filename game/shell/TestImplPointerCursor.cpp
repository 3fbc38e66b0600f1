// The mouse cursor over the park follows the mouse action.
#include "base/Application/EventData.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/cursor/CursorSystemImpl.h"
#include "base/gui/components/Manager.h"
#include "base/utils/Singleton.h"
#include "game/build/BuildSystemImpl.h"
#include "game/shell/TestImpl.h"
#include "game/shell/TestImplPointerShared.h"

namespace
{
constexpr std::int32_t kCursorPointer = 2;
constexpr std::int32_t kCursorRotate = 12;
constexpr std::int32_t kCursorRail = 16;
constexpr std::int32_t kCursorPlace = 19;

bool CameraIsRotating()
{
    // Checked first, so CAMERASYSTEM is not asked for a camera system that is not there.
    if (!SingletonExists<CameraSystemImpl>())
    {
        return false;
    }
    const GameObjectPtr camera = GAMEOBJECTMANAGER()->ObjectOrNull(CAMERASYSTEM()->m_masterId);
    // An id that finds no object counts as a camera at rest.
    return camera && camera->TestBool(ROTATEMODE);
}
} // namespace

std::int32_t TestImpl::ChooseMouseCursor()
{
    const BuildSystemImpl* build = BUILDSYSTEM();
    // DragTest sets modes 1 and 3 once a held press has moved far enough and lasted long enough.
    switch (build->dragMode)
    {
    case 1:
        return kCursorRotate;
    case 3:
        return kCursorRail;
    case 0:
        // Both conditions are needed: an object in hand with a named tool, such as railtool, gets
        // the plain pointer.
        if (build->toolName.empty() && (testimplpointer::IsToolSelected() || build->movedObjectId != 0))
        {
            return kCursorPlace;
        }
        return kCursorPointer;
    default:
        return kCursorPointer;
    }
}

bool TestImpl::UpdateMouseCursor(const EventData&)
{
    // Over the GUI the GUI sets its own cursor; a turning camera shows its own.
    if (gui::GUIMANAGER()->mouseOverGui || CameraIsRotating() || !SingletonExists<CursorSystemImpl>())
    {
        return false;
    }
    // Set anew on each run, so a changed mode shows at the next 25-tick turn, after about half a
    // second at most.
    CURSORSYSTEM()->SetCursor(ChooseMouseCursor(), false);
    return false;
}
