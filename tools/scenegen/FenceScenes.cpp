#include "tools/scenegen/FenceScenes.h"

#include "tools/scenegen/MeshBuilder.h"
#include "tools/scenegen/SceneParts.h"

namespace
{
constexpr std::uint32_t kTestFencePictureSize = 32;
constexpr const char* kTestFencePicture = "testfence_magenta.tga";

RgbaImage MakeTestFencePicture()
{
    RgbaImage image(kTestFencePictureSize, kTestFencePictureSize, false);
    for (std::uint32_t y = 0; y < kTestFencePictureSize; ++y)
    {
        for (std::uint32_t x = 0; x < kTestFencePictureSize; ++x)
        {
            image.Set(x, y, kTestFenceColour);
        }
    }
    return image;
}

GeneratedScene TestFenceScene(const char* name, MeshBuilder& mesh, const char* shapeName)
{
    GeneratedScene scene{"separator", name, new NiNode, {}};
    scene.m_spRoot->SetName(name);
    // The game whitens the ambient colour of every loaded model's root material.
    scene.m_spRoot->AttachProperty(MakeMaterial());
    NiTriShape* shape = mesh.Build(shapeName);
    shape->AttachProperty(MakeBaseTexture(kTestFencePicture));
    scene.m_spRoot->AttachChild(shape);
    scene.m_kTextures.push_back({kTestFencePicture, MakeTestFencePicture()});
    return scene;
}
} // namespace

GeneratedScene BuildTestFencePostScene()
{
    MeshBuilder post;
    // The size of the post's type (20 x 20 x 220): the game draws a scene at its own size.
    post.AddBox(NiPoint3(-10.0f, -10.0f, 0.0f), NiPoint3(10.0f, 10.0f, 220.0f), 0.01f);
    return TestFenceScene("testfence_j", post, "post");
}

GeneratedScene BuildTestFencePartScene()
{
    // Corners only, so that every vertex lies at one of the two ends. Across and upwards the piece
    // keeps its scene size, within that of its type (thickness 20, height 200).
    const float back = -1.0f;
    const float front = 1.0f;
    const float side = 10.0f;
    const float low = 40.0f;
    const float top = 180.0f;
    const NiPoint3 faces[6][4] = {
        {{back, -side, top}, {front, -side, top}, {front, side, top}, {back, side, top}},   // +z
        {{back, side, low}, {front, side, low}, {front, -side, low}, {back, -side, low}},   // -z
        {{back, -side, low}, {front, -side, low}, {front, -side, top}, {back, -side, top}}, // -y
        {{front, side, low}, {back, side, low}, {back, side, top}, {front, side, top}},     // +y
        {{front, -side, low}, {front, side, low}, {front, side, top}, {front, -side, top}}, // +x
        {{back, side, low}, {back, -side, low}, {back, -side, top}, {back, side, top}},     // -x
    };
    MeshBuilder rail;
    for (const auto& face : faces)
    {
        TexCoord uvs[4];
        for (int corner = 0; corner < 4; ++corner)
        {
            uvs[corner] = {face[corner].x * 0.5f, face[corner].z * 0.01f};
        }
        rail.AddQuad(face, uvs);
    }
    return TestFenceScene("testfence_f", rail, "rail");
}
