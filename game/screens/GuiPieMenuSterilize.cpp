/*
 * Sterilizes an animal from the pie menu once the player agrees. Execute repeats the test of
 * IsApplicable, turns a pregnant animal away with a notice, asks for confirmation, and only then
 * sets the flag and posts a message with the animal's name.
 */
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/gui/components/Manager.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "game/screens/GuiPieMenuObjectActions.h"
#include "game/screens/GuiPieMenuTerms.h"
#include "game/screens/ScreensHooks.h"

#include <string>
#include <vector>

bool GuiPieMenuSterilize::IsApplicable(GameObjectPtr object)
{
    using namespace pie_terms;
    // HasBool tells an object without STERILE, which is refused, from one where it is false, which
    // is the only state that can go on.
    if (!object || IsBuildObject(object) || !object->HasBool(STERILE) || object->TestBool(STERILE))
    {
        return false;
    }
    // A result of 0 means that no staff member was found for the action.
    return CommandFindStaffForAction(object, kSterilizeAction) != 0;
}

void GuiPieMenuSterilize::Execute()
{
    const GameObjectPtr target = GetTargetObject();
    if (!target || !IsApplicable(target))
    {
        return;
    }
    gui::Manager* manager = gui::GUIMANAGER();
    // Pregnancy is tested before the question, so the player isn't asked to confirm something that
    // would then be refused.
    if (CommandIsAnimalPregnant(target))
    {
        manager->ShowMessageBox(L"captionsterilizeimpossible", L"textsterilizeimpossible", gui::kMessageBoxNoButton,
                                gui::kMessageBoxOk, gui::kMessageBoxNoButton);
        return;
    }
    const int answer = manager->ShowMessageBox(L"captionsterilize", L"textsterilize", gui::kMessageBoxYes,
                                               gui::kMessageBoxNoButton, gui::kMessageBoxNo);
    if (answer != gui::kMessageBoxYes)
    {
        return;
    }
    *target->BoolAt(STERILE) = true;
    // The value was written through a pointer, so the change has to be marked separately.
    target->SetBoolChanged(STERILE);
    // Without OBJECTNAME the message still gets one entry, an empty name.
    std::wstring name;
    if (target->HasWString(OBJECTNAME))
    {
        name = *target->WStringAt(OBJECTNAME);
    }
    CommandAddObjectMessage(L"sterilized", target->GetId(), true, std::vector<std::wstring>{name});
}
