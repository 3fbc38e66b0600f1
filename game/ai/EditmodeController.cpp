/*
 * Sets INVISIBLE on a marker from the state of the editor dialogs, and reports a change only when
 * the value is new or differs.
 */
#include "game/ai/EditmodeController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/ai/AppAIHooks.h"
#include "game/screens/DialogSystem.h"

void EditmodeController::UpdateObject(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    // The same question the game's IsEditorDialogOpen answers: any tool dialog open.
    DialogSystem* dialogs = DIALOGSYSTEM();
    bool invisible = !dialogs->IsAnyDialogOpen();
    // A way point without WAYPARENTID counts as belonging to way 0, so it shows only while the
    // chosen way is 0.
    if (!invisible && object->TestBool(WAYPOINT) && dialogs->GetDialog(kWayEditorSlot))
    {
        const std::uint32_t* way = FindValue<VariableMap::ULong>(*object, WAYPARENTID);
        invisible = GetChosenEditorWay() != (way ? *way : 0u);
    }
    auto [variable, made] = object->EmplaceVariable<VariableMap::Bool>(INVISIBLE);
    // A freshly made variable is reported even if its value already equals the wanted one.
    if (made || variable->value != invisible)
    {
        variable->value = invisible;
        object->SetChanged<VariableMap::Bool>(INVISIBLE);
    }
}
