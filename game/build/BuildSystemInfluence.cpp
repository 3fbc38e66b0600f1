#include "base/Application/Application.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/GameObject/ObjectInfluence.h"
#include "game/build/BuildSystemImpl.h"

bool BuildSystemImpl::ShowsInfluence(const GameObjectPtr& object)
{
    if (!object || !(HasInfluenceRadius(object) || HasInfluenceRect(object)))
    {
        return false;
    }
    if (object->TestBool(STAFF) || object->TestBool(HEATRADIATOR) || object->TestBool(COOLINGUNIT) ||
        FindLinkedObjectWithFlag(object, STAFF, 0) != 0)
    {
        return true;
    }
    Application* application = GetApplication();
    return application && application->IsEditorDialogOpen();
}
