/*
 * Builds and equips the geometry that grass blades are drawn with: one shape for many blades, each
 * a quad of four vertices. CreateGrassShape fixes the triangles, the white colours and the atlas;
 * positions and texture coordinates are left for the caller to write through GrassShapeData. A
 * shader and a shadow map are put on the finished shape separately.
 */
#include "base/graphic/environment/GrassShape.h"

#include "base/graphic/shaders/ShaderSystem.h"
#include "base/utils/Singleton.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriShapeDynamicData.h"
#include "engine/main/render/NiShaderFactory.h"
#include "engine/main/scene/NiTexturingProperty.h"

#include <memory>
#include <new>

namespace grass
{
// Returns null for no blades or more than 16-bit indices can address: 16383 blades need 65532
// vertices and fit, 16384 need 65536 and do not.
NiTriShape* CreateGrassShape(std::uint32_t blades, bool withNormals, NiTexture* atlas)
{
    const std::uint32_t vertices = 4 * blades;
    if (blades == 0 || vertices > 65535)
    {
        return nullptr;
    }
    std::unique_ptr<NiPoint3[]> positions(new NiPoint3[vertices]);
    std::unique_ptr<NiPoint3[]> normals(withNormals ? new NiPoint3[vertices] : nullptr);
    std::unique_ptr<NiColorA[]> colours(new NiColorA[vertices]);
    std::unique_ptr<TexCoord[]> coordinates(new TexCoord[vertices]);
    std::unique_ptr<std::uint16_t[]> indices(new std::uint16_t[static_cast<std::size_t>(6) * blades]);
    for (std::uint32_t v = 0; v < vertices; ++v)
    {
        colours[v] = NiColorA(1.0f, 1.0f, 1.0f, 1.0f);
    }
    for (std::uint32_t k = 0; k < blades; ++k)
    {
        // Blade 2 starts at vertex 8 and gets the triangles 8, 9, 10 and 8, 10, 11, so its corners
        // must be written in order around the quad.
        const auto first = static_cast<std::uint16_t>(4 * k);
        std::uint16_t* triangle = &indices[static_cast<std::size_t>(6) * k];
        triangle[0] = first;
        triangle[1] = static_cast<std::uint16_t>(first + 1);
        triangle[2] = static_cast<std::uint16_t>(first + 2);
        triangle[3] = first;
        triangle[4] = static_cast<std::uint16_t>(first + 2);
        triangle[5] = static_cast<std::uint16_t>(first + 3);
    }
    // The arrays are released into the data object here; until then the smart pointers free them
    // if an allocation throws.
    auto* data = new NiTriShapeDynamicData(static_cast<std::uint16_t>(vertices), positions.release(), normals.release(),
                                           colours.release(), coordinates.release(), 1, 0,
                                           static_cast<std::uint16_t>(2 * blades), indices.release(), 0, 0);
    data->SetConsistency(NiGeometryData::CONSISTENCY_PER_DRAW);
    auto* shape = new NiTriShape(data);
    shape->SetName("Grass");
    auto* texturing = new NiTexturingProperty();
    texturing->SetBaseMapTexture(atlas);
    shape->AttachProperty(texturing);
    return shape;
}

NiTriShapeDynamicData* GrassShapeData(const NiTriShape& shape)
{
    // The cast is unchecked, so pass only shapes whose data is of this dynamic type, as
    // CreateGrassShape makes them.
    return static_cast<NiTriShapeDynamicData*>(shape.GetModelData());
}

bool AttachGrassShader(NiTriShape& shape, std::int32_t shaderNumber)
{
    if (!SingletonExists<CShaderSystem>())
    {
        return false;
    }
    NiShader* shader = SHADERSYSTEM()->GetShader(static_cast<EShader>(shaderNumber));
    return shader && AttachShader(&shape, shader);
}

// The shadow map travels in the bump map slot; a null texture empties it. A shape without a
// texturing property is left alone.
void PutGrassShadowMap(NiTriShape& shape, NiTexture* texture)
{
    auto* texturing = static_cast<NiTexturingProperty*>(shape.FindPropertyOfType(NiProperty::TEXTURING));
    if (!texturing)
    {
        return;
    }
    NiTexturingProperty::Map* current = texturing->GetMapAt(NiTexturingProperty::BUMP_INDEX);
    // Repeated calls with the same texture stop here, which spares allocating a new map each time.
    if (current && current->m_spTexture == texture)
    {
        return;
    }
    texturing->SetMapAt(NiTexturingProperty::BUMP_INDEX,
                        texture ? new NiTexturingProperty::BumpMap(texture, 0) : nullptr);
}
} // namespace grass
