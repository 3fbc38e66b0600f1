// Application::InstallFrameHooks: the GUI's modal loops run the application's message pump and
// frame step, so a dialog that waits for the player keeps the game drawing and ticking; and the
// graphics of an attached or detached child follow its new parent without the game asking.
#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/utils/Callback.h"

void Application::InstallFrameHooks()
{
    InstallGuiFrameCallbacks(*this);
    ObjectSubordinator* subordinator = OBJECTSUBORDINATOR();
    subordinator->AddAttachCallback(NewCallback<AttachmentCallback>(&RelinkAttachedGraphics));
    subordinator->AddDetachCallback(NewCallback<AttachmentCallback>(&RelinkAttachedGraphics));
}
