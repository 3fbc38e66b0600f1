#include "tools/scenegen/SceneBuilders.h"

GeneratedScene BuildSpecialDummyScene()
{
    GeneratedScene scene{"special", "dummy", new NiNode, {}};
    scene.m_spRoot->SetName("dummy");
    return scene;
}
