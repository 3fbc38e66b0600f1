#include "tools/scenegen/MeshBuilder.h"
#include "tools/scenegen/SceneBuilders.h"
#include "tools/scenegen/SceneParts.h"

// A square shaft above a four-sided head whose tip is the node's origin: the focus system places
// the origin above the focused object and tints the material.
GeneratedScene BuildFocusArrowScene()
{
    MeshBuilder mesh;
    mesh.AddBox(NiPoint3(-8.0f, -8.0f, 40.0f), NiPoint3(8.0f, 8.0f, 100.0f), 0.02f);
    const NiPoint3 tip(0.0f, 0.0f, 0.0f);
    const NiPoint3 base[4] = {
        {-22.0f, -22.0f, 40.0f}, {22.0f, -22.0f, 40.0f}, {22.0f, 22.0f, 40.0f}, {-22.0f, 22.0f, 40.0f}};
    for (int side = 0; side < 4; ++side)
    {
        const NiPoint3& a = base[side];
        const NiPoint3& b = base[(side + 1) % 4];
        // Seen from outside and below, tip, then b, then a runs counter-clockwise.
        NiPoint3 normal = (b - tip).Cross(a - tip);
        Point3Unitize(normal);
        const std::uint16_t t = mesh.AddVertex(tip, normal, TexCoord(0.5f, 1.0f));
        const std::uint16_t first = mesh.AddVertex(b, normal, TexCoord(1.0f, 0.0f));
        const std::uint16_t second = mesh.AddVertex(a, normal, TexCoord(0.0f, 0.0f));
        mesh.AddTriangle(t, first, second);
    }
    // The head's top face, looking up.
    const TexCoord uvs[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    mesh.AddQuad(base, uvs);

    // White: the arrow's colour is its material's, which the focus system tints.
    RgbaImage white(32, 32, false);
    for (std::uint32_t y = 0; y < 32; ++y)
    {
        for (std::uint32_t x = 0; x < 32; ++x)
        {
            white.Set(x, y, {255, 255, 255, 255});
        }
    }
    GeneratedScene scene{".", "arrow", new NiNode, {{"arrow_white.tga", white}}};
    scene.m_spRoot->SetName("arrow");
    // The game whitens the ambient colour of every loaded model's root material.
    scene.m_spRoot->AttachProperty(MakeMaterial());
    NiTriShape* shape = mesh.Build("arrow:0");
    shape->AttachProperty(MakeMaterial());
    shape->AttachProperty(MakeBaseTexture("arrow_white.tga"));
    scene.m_spRoot->AttachChild(shape);
    return scene;
}
