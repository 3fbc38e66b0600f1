#include "tools/scenegen/SceneBuilders.h"
#include "tools/scenegen/SceneParts.h"

GeneratedScene BuildSpecialDummyScene()
{
    GeneratedScene scene{"special", "dummy", new NiNode, {}};
    scene.m_spRoot->SetName("dummy");
    // The game whitens the ambient colour of every loaded model's root material.
    scene.m_spRoot->AttachProperty(MakeMaterial());
    return scene;
}
