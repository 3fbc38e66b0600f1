// The left button over the park: what a press picks or starts, and what the release places,
// drops or ends.
#include "base/Application/Application.h"
#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/gui/components/Manager.h"
#include "base/terrain/TerrainImpl.h"
#include "game/ai/ActorCommand.h"
#include "game/ai/NavigationController.h"
#include "game/build/BuildSystemImpl.h"
#include "game/location/TerraformSystem.h"
#include "game/screens/DeselectGameObject.h"
#include "game/screens/SelectGameObject.h"
#include "game/screens/SelectGroundCell.h"
#include "game/services/ObjectAction.h"
#include "game/shell/Game.h"
#include "game/shell/TestImpl.h"
#include "game/shell/TestImplPointerShared.h"

#include <cstdio>

namespace
{
constexpr std::int32_t kPressStatePlateauLevel = 4;
// The Ctrl key's code as the event system gives it in a binding's modifier.
constexpr std::int32_t kPressControlModifier = 0x11;

// A part of a larger thing stands for it when clicked: a pillar for its rail, a staff home for
// its staff member, a rail for the building it belongs to, a catwalk's jamb for the catwalk.
std::uint32_t RedirectPick(std::uint32_t picked)
{
    const GameObjectPtr obj = GAMEOBJECTMANAGER()->ObjectOrNull(picked);
    if (!obj)
    {
        return picked;
    }
    std::uint32_t redirected = 0;
    if (obj->TestBool(JAMBLESSRAIL) && !obj->TestBool(GATE))
    {
        redirected = FindLinkedObjectWithFlag(obj, BUILDING, 0);
    }
    else if (obj->TestBool(PILLAR) || obj->TestBool(CURVEPILLAR) || obj->TestBool(RAILEND))
    {
        redirected = FindLinkedObjectWithFlag(obj, JAMBLESSRAIL, 0);
    }
    else if (obj->TestBool(JAMB) && obj->TestBool(CATWALK) && !obj->TestBool(BUILDING))
    {
        redirected = FindLinkedObjectWithFlag(obj, CATWALK, 0);
    }
    else if (obj->HasString(KIND) && *obj->StringAt(KIND) == "staffhome")
    {
        redirected = FindLinkedObjectWithFlag(obj, STAFF, 0);
    }
    return redirected != 0 ? redirected : picked;
}

bool IsParkClickState()
{
    const Game* game = testimplpointer::RunningGame();
    if (!game)
    {
        return false;
    }
    const std::string& state = game->GetCurrentStateName();
    return state == "ingame" || state == "stresstest" || state == "editor";
}

// A click on nothing selectable: on the park's ground it shows that cell.
void ClickGround()
{
    const GraphicSystemImpl* graphic = GRAPHICSYSTEM();
    if (!(testimplpointer::IsEditorDialogShown() || IsParkClickState()) || !graphic->mouseOnGround)
    {
        return;
    }
    DeselectGameObject(false);
    const NiPoint3& point = graphic->mouseWorldPosition;
    BuildSystemImpl::SelectCellAt(point.x, point.y);
    SelectGroundCell(point.x, point.y);
}

void StartStroke()
{
    const GraphicSystemImpl* graphic = GRAPHICSYSTEM();
    TerraformSystem* terraform = TERRAFORMSYSTEM();
    if (graphic->mouseOnGround)
    {
        terraform->BeginStroke(graphic->mouseWorldPosition.z);
        terraform->SetBrushPosition(graphic->mouseWorldPosition);
        const EventSystem* events = EVENTSYSTEM();
        terraform->m_PressMouseX = events->GetMouseX();
        terraform->m_PressMouseY = events->GetMouseY();
        terraform->m_MouseX = terraform->m_PressMouseX;
        terraform->m_MouseY = terraform->m_PressMouseY;
    }
    BUILDSYSTEM()->BeginBuildAction();
}
} // namespace

bool TestImpl::OnMouseLPress(const EventData& event)
{
    if (!testimplpointer::IsGameReady())
    {
        return false;
    }
    if (!gui::GUIMANAGER()->guiEnabled)
    {
        // The first click only brings the GUI back.
        EnableGui(event);
        return false;
    }
    m_pressReached = true;
    if (event.modifier == kPressControlModifier)
    {
        return ActorCommand(event);
    }
    m_leftButtonHeld = true;
    BuildSystemImpl* build = BUILDSYSTEM();
    if (build->dragMode == 2)
    {
        build->dragMode = 0;
        return false;
    }
    const bool toolSelected = testimplpointer::IsToolSelected();
    if ((toolSelected && build->dragMode == 3) || build->movedObjectId != 0)
    {
        return false;
    }
    TERRAIN()->m_EditorDialogOpen = testimplpointer::IsEditorDialogShown();
    FOCUSSYSTEM()->ClearSelectedCell();
    if (!toolSelected)
    {
        const std::uint32_t picked = testimplpointer::PickUnderMouse();
        const EventSystem* events = EVENTSYSTEM();
        char line[96];
        std::snprintf(line, sizeof line, "OnMouseLPress: pickid=%i,mousepos=(%i,%i)", static_cast<int>(picked),
                      static_cast<int>(events->GetMouseX()), static_cast<int>(events->GetMouseY()));
        EVENTSYSTEM()->LogAction(line);
        if (picked != 0 && SelectGameObject(RedirectPick(picked), false))
        {
            return false;
        }
        ClickGround();
        return false;
    }
    const std::wstring& tool = build->toolName;
    if (tool == L"terraformtool" && TERRAIN()->m_Brush.m_Kind == kPressStatePlateauLevel)
    {
        build->dragMode = 4;
    }
    if (tool == L"terraformtool" || tool == L"groundtool" || tool == L"bulldozertool")
    {
        StartStroke();
    }
    // Any other tool places on the release.
    return false;
}

bool TestImpl::ActorCommand(const EventData&)
{
    const BuildSystemImpl* build = BUILDSYSTEM();
    if (!testimplpointer::IsEditorDialogShown() || build->dragMode == 2 || build->movedObjectId != 0 ||
        testimplpointer::IsToolSelected())
    {
        return false;
    }
    const std::uint32_t pickedId = testimplpointer::PickUnderMouse();
    const GameObjectPtr actor = GAMEOBJECTMANAGER()->ObjectOrNull(FOCUSSYSTEM()->GetFirstFocusObject());
    if (!actor || !actor->TestBool(ACTOR) || actor->TestBool(INDOOR))
    {
        return false;
    }
    const GraphicSystemImpl* graphic = GRAPHICSYSTEM();
    const GameObjectPtr picked = pickedId != 0 ? GAMEOBJECTMANAGER()->ObjectOrNull(pickedId) : GameObjectPtr();
    if (pickedId != 0)
    {
        // A seated or mounted actor is not sent anywhere by clicking an object.
        if (!picked || NavigationController::IsMountedAnimation(actor))
        {
            return false;
        }
        float value = 0.0f;
        if (const std::int32_t interaction = GetActorInteraction(actor, picked, value); interaction != 0)
        {
            // The started action takes the click: it does not go on to the multiple selection.
            return StartActorAction(actor, picked, interaction);
        }
    }
    if (graphic->mouseOnGround)
    {
        MoveActorToPoint(actor, graphic->mouseWorldPosition, kAnimStand, -1.0f);
    }
    return false;
}

bool TestImpl::OnMouseLRelease(const EventData&)
{
    m_leftButtonHeld = false;
    ClearDragTracker();
    m_rotation.referenceTaken = false;
    const bool pressReached = m_pressReached;
    m_pressReached = false;
    // A release whose press the GUI took (or that only brought the hidden GUI back) would place
    // or drop what is in hand under a window.
    if (!testimplpointer::IsGameReady() || !pressReached)
    {
        return false;
    }
    BuildSystemImpl* build = BUILDSYSTEM();
    if (build->movedObjectId != 0)
    {
        if (build->dragMode == 1)
        {
            // The rotation ends; the object stays on the cursor.
            build->dragMode = 0;
            return false;
        }
        build->DropPickedObject();
    }
    if (testimplpointer::IsToolSelected())
    {
        if (build->dragMode == 1 || build->dragMode == 3)
        {
            build->dragMode = 0;
            return false;
        }
        build->PlaceObject(nullptr);
    }
    build->dragMode = 0;
    build->EndBuildAction();
    return false;
}
