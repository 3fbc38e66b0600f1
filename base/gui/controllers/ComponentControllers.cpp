// The members of Component that own and run its controllers: they delete and update them, so
// they are defined beside the controllers' classes, which build on the component.
#include "base/gui/components/Component.h"

#include "base/gui/components/Container.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controllers/Controller.h"
#include "base/gui/controllers/ControllerSirenColor.h"
#include "base/gui/controllers/ControllerSirenPosSize.h"

#include <algorithm>

namespace gui
{
Component::~Component()
{
    if (parent)
    {
        parent->RemoveChildEntries(this);
    }
    if (Manager* manager = ExistingGuiManager(); manager && manager != this)
    {
        manager->ForgetComponent(this);
    }
    std::vector<Controller*> owned;
    owned.swap(controllers);
    for (Controller* controller : owned)
    {
        delete controller;
    }
}

void Component::ResetControllers()
{
    std::vector<Controller*> owned;
    owned.swap(controllers);
    for (Controller* controller : owned)
    {
        delete controller;
    }
}

void Component::AddController(Controller* controller)
{
    if (controller && std::find(controllers.begin(), controllers.end(), controller) == controllers.end())
    {
        controllers.push_back(controller);
    }
}

void Component::RestartControllers()
{
    for (Controller* controller : controllers)
    {
        controller->Restart();
    }
}

void Component::UpdateControllers()
{
    colorSetThisFrame = false;
    rectSetThisFrame = false;
    LifeGuard self(lifeMark);
    if (Manager* manager = ExistingGuiManager())
    {
        if (manager->highlighted == this && manager->highlightColorSiren)
        {
            manager->highlightColorSiren->Update();
            if (self.Destroyed())
            {
                return;
            }
        }
        if (manager->highlightedPicture == this && manager->highlightSizeSiren)
        {
            manager->highlightSizeSiren->Update();
            if (self.Destroyed())
            {
                return;
            }
        }
    }
    // By index: a controller's handlers may add controllers or reset the list meanwhile.
    for (std::size_t i = 0; i < controllers.size(); ++i)
    {
        controllers[i]->Update();
        if (self.Destroyed())
        {
            return;
        }
    }
}
} // namespace gui
