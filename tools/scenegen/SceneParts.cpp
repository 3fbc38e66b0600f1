/*
 * Makes the shared render properties for the scene builders. Each call allocates a new object and
 * returns a raw pointer, which the builders pass straight to AttachProperty, so no property is
 * shared between two scenes through these functions.
 */
#include "tools/scenegen/SceneParts.h"

#include "engine/main/textures/NiSourceTexture.h"

NiTexturingProperty* MakeBaseTexture(const char* fileName)
{
    auto* texturing = new NiTexturingProperty;
    NiSourceTexture* texture = NiSourceTexture::CreateFromFile(fileName, NiTexture::TexturePrefs{});
    texturing->SetMapAt(NiTexturingProperty::BASE_INDEX,
                        new NiTexturingProperty::Map(texture, 0, NiTexturingProperty::WRAP_S_WRAP_T,
                                                     NiTexturingProperty::FILTER_TRILERP));
    return texturing;
}

NiMaterialProperty* MakeMaterial()
{
    auto* material = new NiMaterialProperty;
    material->SetAmbientColor(NiColor(1.0f, 1.0f, 1.0f));
    material->SetDiffuseColor(NiColor(1.0f, 1.0f, 1.0f));
    return material;
}

NiAlphaProperty* MakeAlphaTest()
{
    auto* alpha = new NiAlphaProperty;
    alpha->SetAlphaBlending(false);
    alpha->SetAlphaTesting(true);
    alpha->SetTestMode(NiAlphaProperty::TEST_GREATEREQUAL);
    // With the greater-or-equal test, an alpha of 128 is still drawn and 127 is dropped.
    alpha->SetTestRef(128);
    return alpha;
}

NiStencilProperty* MakeTwoSided()
{
    auto* stencil = new NiStencilProperty;
    stencil->SetDrawMode(NiStencilProperty::DRAW_BOTH);
    return stencil;
}
