/*
 * Packs a finished mesh into a scene: a named root with a material, one painted shape below it,
 * the palette picture and a collision box. The shorter PaintedScene fills in the shared park
 * picture and passes on to the longer one, which does the work. Models with a picture of their own
 * call the longer one directly.
 */
#include "tools/scenegen/ParkModels.h"

#include "engine/collision/NiBoxBV.h"
#include "engine/collision/NiCollisionData.h"
#include "tools/scenegen/MeshBuilder.h"
#include "tools/scenegen/ParkPalette.h"
#include "tools/scenegen/SceneParts.h"

#include <utility>

void AddModelCollisionBox(NiNode* root, float halfX, float halfY, float height)
{
    auto* collision = new NiCollisionData(root);
    collision->SetPropagationMode(NiCollisionData::PROPAGATE_ON_SUCCESS);
    collision->SetCollisionMode(NiCollisionData::USE_ABV);
    // The box is given by half sizes and a centre, so raising the centre by half the height stands
    // it on the ground: a height of 300 gives a centre at z = 150 and reaches from 0 to 300.
    collision->SetModelABV(new NiBoxBV(NiPoint3(halfX, halfY, height * 0.5f), NiPoint3(0.0f, 0.0f, height * 0.5f),
                                       NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(0.0f, 1.0f, 0.0f),
                                       NiPoint3(0.0f, 0.0f, 1.0f)));
}

GeneratedScene PaintedScene(const char* folder, const char* name, MeshBuilder& mesh, float halfX, float halfY,
                            float height)
{
    return PaintedScene(folder, name, mesh, halfX, halfY, height, kParkPaintPicture, MakeParkPalette());
}

GeneratedScene PaintedScene(const char* folder, const char* name, MeshBuilder& mesh, float halfX, float halfY,
                            float height, const std::string& picture, RgbaImage image)
{
    GeneratedScene scene{folder, name, new NiNode, {}};
    scene.m_spRoot->SetName(name);
    // The game whitens the ambient colour of every loaded model's root material.
    scene.m_spRoot->AttachProperty(MakeMaterial());
    NiTriShape* shape = mesh.Build("body");
    shape->AttachProperty(MakeBaseTexture(picture.c_str()));
    scene.m_spRoot->AttachChild(shape);
    AddModelCollisionBox(scene.m_spRoot, halfX, halfY, height);
    // The name must equal the one given to MakeBaseTexture above, since it ties the shape to this
    // picture.
    scene.m_kTextures.push_back({picture, std::move(image)});
    return scene;
}
