/*
 * Builds an upright sign whose base picture is swapped by a looping flip controller. For each page
 * a picture is painted and a texture of the same file name is given to the controller, while step
 * keys say which page index is due. The controller is bound to the sign's texturing property,
 * since the base map it changes lives there. Page count and page time set the keys, the textures
 * and the loop length together.
 */
#include "engine/animation/KeyFunctionTables.h"
#include "engine/animation/NiFlipController.h"
#include "engine/animation/NiFloatInterpolator.h"
#include "engine/animation/NiFloatKey.h"
#include "engine/main/textures/NiSourceTexture.h"
#include "tools/scenegen/ControllerScenes.h"
#include "tools/scenegen/MeshBuilder.h"
#include "tools/scenegen/SceneParts.h"

#include <string>

namespace
{
constexpr std::uint32_t Pages = 4;
constexpr float PageSeconds = 0.75f;

// The one source of the file names, "flip_0.tga" to "flip_3.tga", so that the textures and the
// painted pictures agree.
std::string PageName(std::uint32_t page)
{
    return "flip_" + std::to_string(page) + ".tga";
}

// Page n shows n + 1 white dots in a row on its own colour.
RgbaImage MakePage(std::uint32_t page)
{
    constexpr std::uint32_t Size = 32;
    const Rgba8 colours[Pages] = {{200, 60, 60, 255}, {60, 160, 60, 255}, {60, 90, 200, 255}, {200, 170, 40, 255}};
    RgbaImage image(Size, Size, false);
    for (std::uint32_t y = 0; y < Size; ++y)
    {
        for (std::uint32_t x = 0; x < Size; ++x)
        {
            // The picture falls into four cells 8 pixels wide, each with its dot centred at x = 4
            // within the cell and y = 16. Page 1 fills cells 0 and 1, with dots around x = 4 and x
            // = 12.
            const std::uint32_t dot = x / 8;
            const int dx = static_cast<int>(x % 8) - 4;
            const int dy = static_cast<int>(y) - 16;
            const bool white = dot <= page && dx * dx + dy * dy < 8;
            image.Set(x, y, white ? Rgba8{255, 255, 255, 255} : colours[page]);
        }
    }
    return image;
}

// Step keys 0, 1, 2, 3, one page each, the last page held to the end of the loop.
NiFloatInterpolator* MakePageTurns()
{
    // The table row supplies both the function that creates the key array and the size of one key.
    // The array is handled through the base type NiAnimKey, so elements must be reached with At
    // and that size, not by plain indexing.
    const KeyFunctionRow* row = KeyFunctionTables::Find(FLOATCONTENT, HOLDKEY);
    NiAnimKey* keys = row->m_pfnCreateArray(Pages + 1);
    // One key more than there are pages: the times are 0, 0.75, 1.5, 2.25 and 3.0 with values 0,
    // 1, 2, 3 and 3. Repeating the last value gives page 3 its full 0.75 seconds and avoids an
    // index of 4, which has no texture.
    for (std::uint32_t i = 0; i <= Pages; ++i)
    {
        auto* key = static_cast<NiFloatKey*>(NiAnimKey::At(keys, i, row->m_ucKeySize));
        key->m_fTime = PageSeconds * static_cast<float>(i);
        key->m_fValue = static_cast<float>(i < Pages ? i : Pages - 1);
    }
    NiPointer<NiFloatData> data = new NiFloatData;
    data->PutKeys(keys, Pages + 1, HOLDKEY);
    return new NiFloatInterpolator(data);
}
} // namespace

GeneratedScene BuildFlipBookScene()
{
    GeneratedScene scene{"special", "flip_book", new NiNode, {}};
    scene.m_spRoot->SetName("flip_book");
    scene.m_spRoot->AttachProperty(MakeMaterial());

    // An upright square sign facing -y, showing the first page until the controller runs.
    MeshBuilder mesh;
    const NiPoint3 corners[4] = {{-1.0f, 0.0f, 0.5f}, {1.0f, 0.0f, 0.5f}, {1.0f, 0.0f, 2.5f}, {-1.0f, 0.0f, 2.5f}};
    // v is 1 at the lower edge and 0 at the upper one, so the picture's first row lies at the top
    // of the sign.
    const TexCoord uvs[4] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    mesh.AddQuad(corners, uvs);
    NiTriShape* sign = mesh.Build("sign");
    NiTexturingProperty* texturing = MakeBaseTexture(PageName(0).c_str());
    sign->AttachProperty(texturing);
    scene.m_spRoot->AttachChild(sign);

    auto* flip = new NiFlipController;
    flip->SetAffectedMap(NiTexturingProperty::BASE_INDEX);
    for (std::uint32_t page = 0; page < Pages; ++page)
    {
        // Page 0 reuses the texture already on the base map, so the sign's first picture and the
        // controller's first entry are the same object.
        flip->SetTextureAt(
            page, page == 0 ? texturing->GetBaseMap()->m_spTexture.Get()
                            : NiSourceTexture::CreateFromFile(PageName(page).c_str(), NiTexture::TexturePrefs{}));
        scene.m_kTextures.push_back({PageName(page), MakePage(page)});
    }
    flip->SetInterpolator(MakePageTurns());
    flip->SetCycleType(NiTimeController::LOOP);
    // 0.75 * 4 = 3 seconds, exactly the time of the last key.
    flip->SetKeyTimes(0.0f, PageSeconds * Pages);
    flip->BindTarget(texturing);
    return scene;
}
