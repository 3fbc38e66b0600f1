/*
 * Builds a small scene in memory for an image entry: a node over one quad whose base map is the
 * entry's texture. The pixel size is settled first, so a failed load leaves root and geometries as
 * they were. CollectGeometry comes last, once root is set and the old list is cleared.
 */
#include "base/graphic/objects/GraphicObjectImage.h"

#include "base/graphic/data/GraphicDataEntry.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/main/textures/NiSourceTexture.h"

namespace
{
// The image's size in pixels, read from its file when neither the renderer nor the texture holds
// the pixels yet.
bool ImageSize(NiSourceTexture& texture, float& width, float& height)
{
    // One zero dimension is enough to trigger the read; if either is still zero afterwards, the
    // size counts as unreadable.
    if (texture.GetWidth() == 0 || texture.GetHeight() == 0)
    {
        texture.LoadPixelDataFromFile();
    }
    width = static_cast<float>(texture.GetWidth());
    height = static_cast<float>(texture.GetHeight());
    return width > 0.0f && height > 0.0f;
}
} // namespace

bool GraphicObjectImage::LoadFromEntry(GraphicDataEntry* entry, const std::wstring& /*normalMapName*/)
{
    if (!entry || !entry->texture)
    {
        return false;
    }
    float width = 0.0f;
    float height = 0.0f;
    if (!ImageSize(*entry->texture, width, height))
    {
        LogDebugFormat(LOGSOURCE(), L"image graphic #/# has no readable size", folder, name);
        return false;
    }
    // Half sizes centre the quad: a 256 by 128 image spans x from -128 to 128 and y from -64 to
    // 64.
    const float halfWidth = width * 0.5f;
    const float halfHeight = height * 0.5f;
    auto* positions = new NiPoint3[4]{{-halfWidth, halfHeight, 0.0f},
                                      {halfWidth, halfHeight, 0.0f},
                                      {-halfWidth, -halfHeight, 0.0f},
                                      {halfWidth, -halfHeight, 0.0f}};
    auto* normals = new NiPoint3[4]{{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}};
    // Same order as the positions, with v growing downwards: the two upper corners have v 0, the
    // lower ones v 1.
    auto* textures = new TexCoord[4]{{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    // Both triangles run counter-clockwise seen from +z, which agrees with the normals; reversing
    // one would turn its face away.
    auto* triangles = new std::uint16_t[6]{0, 2, 1, 1, 2, 3};
    NiPointer<NiTriShape> quad =
        new NiTriShape(new NiTriShapeData(4, positions, normals, nullptr, textures, 1, 0, 2, triangles));
    quad->SetName("quad");
    NiPointer<NiTexturingProperty> texturing = new NiTexturingProperty;
    texturing->SetBaseMapTexture(entry->texture);
    quad->AttachProperty(texturing);

    NiNodePtr node = new NiNode;
    node->SetName(ToNarrow(name).c_str());
    node->AttachChild(quad);
    node->UpdateTree(0.0f);
    node->RefreshPropertyStates();
    root = node;
    geometries.clear();
    CollectGeometry();
    return true;
}
