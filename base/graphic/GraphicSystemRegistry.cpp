#include "base/graphic/GraphicSystemImpl.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/GroundViewer.h"

#include <algorithm>

void GraphicSystemImpl::ResetForTerrain()
{
    GROUNDVIEWER()->ClearPending();
}
