// Rendering billboard objects into images and packing images into DXT3 atlas pages.
#include "base/GameObject/GameObject.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/graphic/system/SpriteRepository.h"
#include "base/guidx/TextureFunctions.h"
#include "base/utils/GeometryHelpers.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/StringConvert.h"
#include "engine/main/math/Matrix3x3.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/main/render/TexturePrefs.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "engine/renderer/textures/NiDX9Direct3DTexture.h"
#include "engine/renderer/textures/NiDX9TextureData.h"
#include "platform/d3dx9/D3DX9Tex.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace
{
// Red and blue at 255 with no green is the background that RenderObjectImage stores before its
// clear, (1, 0, 1, 1). CopyRenderedImage passes these values on as the colour key, so the
// background colour and the key have to be changed together.
constexpr std::uint8_t kKeyBlue = 255;
constexpr std::uint8_t kKeyRed = 255;
constexpr std::uint8_t kFillGreen = 64;

// The Direct3D texture under an engine texture, made for the renderer when it has none yet.
IDirect3DTexture9* Direct3DTextureOf(NiTexture* texture, NiDX9Renderer& renderer)
{
    if (!texture)
    {
        return nullptr;
    }
    const auto* data = static_cast<const NiDX9TextureData*>(texture->GetRendererData());
    IDirect3DBaseTexture9* base = data ? data->Direct3DTexture() : nullptr;
    if (!base)
    {
        // PrepareTexture has to report these two flags, but nothing here depends on them; only the
        // returned texture counts.
        bool created = false;
        bool mipmapped = false;
        base = renderer.PrepareTexture(texture, created, mipmapped);
    }
    // Cube and volume textures share the base type, so the type check is what makes the cast
    // valid. The pointer is borrowed: no reference is added, and callers must not release it.
    return base && base->GetType() == D3DRTYPE_TEXTURE ? static_cast<IDirect3DTexture9*>(base) : nullptr;
}

// A rendered image read back into system memory and copied with the colour key.
bool CopyRenderedImage(NiRenderedTexture* rendered, IDirect3DTexture9* work, std::uint32_t x, std::uint32_t y,
                       std::uint32_t cell, NiDX9Renderer& renderer)
{
    IDirect3DTexture9* target = Direct3DTextureOf(rendered, renderer);
    D3DSURFACE_DESC desc{};
    if (!target || FAILED(target->GetLevelDesc(0, &desc)))
    {
        return false;
    }
    // GetRenderTargetData copies only between surfaces of equal size and format, and its
    // destination must be in system memory. The copy therefore takes everything from the target's
    // own description.
    IDirect3DTexture9* copy = CreateTexture(desc.Width, desc.Height, desc.Format, 0, D3DPOOL_SYSTEMMEM);
    if (!copy)
    {
        return false;
    }
    IDirect3DSurface9* from = nullptr;
    IDirect3DSurface9* to = nullptr;
    target->GetSurfaceLevel(0, &from);
    copy->GetSurfaceLevel(0, &to);
    bool copied = from && to && SUCCEEDED(renderer.GetD3DDevice()->GetRenderTargetData(from, to));
    // GetSurfaceLevel adds a reference to each surface, so both are released whether or not the
    // transfer worked.
    if (from)
    {
        from->Release();
    }
    if (to)
    {
        to->Release();
    }
    // The short circuit leaves the work texture untouched when the read-back failed. The
    // system-memory copy is released on both paths.
    copied = copied && CopyImageBlock(copy, work, x, y, true, kKeyBlue, kKeyRed, kFillGreen, cell);
    copy->Release();
    return copied;
}
} // namespace

// Only sets of type 1 are drawn here. Other sets go straight to BuildAtlases, which then takes the
// images already attached to their objects.
bool SpriteRepository::RenderTextureSet(std::uint16_t setIndex)
{
    SpriteTextureSet* set = m_ready ? GetSet(setIndex) : nullptr;
    if (!set)
    {
        return false;
    }
    if (set->type == 1)
    {
        // BuildAtlases deals objects into rows in list order, so sorting puts objects of similar
        // size next to each other. The stable sort keeps objects of equal size in the order they
        // were added.
        std::stable_sort(set->objects.begin(), set->objects.end(),
                         [](const std::unique_ptr<SpriteObjectInfo>& a, const std::unique_ptr<SpriteObjectInfo>& b)
                         { return a->size < b->size; });
        NiRenderer* renderer = NiRenderer::GetCurrent();
        if (!renderer)
        {
            return false;
        }
        TexturePrefs prefs;
        prefs.m_uiLayout = 6;
        prefs.m_uiAlpha = 2;
        prefs.m_uiMipmap = 3;
        // The views cover half a turn: 4 variations give 0, 45, 90 and 135 degrees. The lower
        // bound of 1 avoids a division by zero for a set without variations.
        const float angleStep =
            std::numbers::pi_v<float> / static_cast<float>(std::max<std::uint8_t>(set->numvariations, 1));
        // Stages are spread over 0 to 1 with both ends included: 5 stages give 0, 0.25, 0.5, 0.75
        // and 1. A single stage has no gap to divide and is drawn at 0, whatever the step.
        const float stageStep = set->numstages > 1 ? 1.0f / static_cast<float>(set->numstages - 1) : 1.0f;
        for (const std::unique_ptr<SpriteObjectInfo>& object : set->objects)
        {
            for (std::uint32_t v = 0; v < set->numvariations; ++v)
            {
                std::vector<std::unique_ptr<SpriteStageImage>> stages;
                for (std::uint32_t s = 0; s < set->numstages; ++s)
                {
                    NiRenderedTexture* target =
                        NiRenderedTexture::CreateForRenderer(set->spritesize, set->spritesize, renderer, prefs);
                    if (!target)
                    {
                        continue;
                    }
                    auto image = std::make_unique<SpriteStageImage>();
                    image->kind = 1;
                    image->rendered = target;
                    RenderObjectImage(object.get(), target, static_cast<float>(v) * angleStep,
                                      static_cast<float>(s) * stageStep);
                    stages.push_back(std::move(image));
                }
                object->images.push_back(std::move(stages));
            }
            // The object is released only after its last view, because RenderObjectImage needs its
            // object and graphic pointers for every one of them.
            object->Release();
        }
    }
    return BuildAtlases(*set, setIndex);
}

// Draws one view of an object into the target. The target is bound first, the object updated next,
// and the camera placed before its setup is loaded into the renderer. Each exit after a successful
// bind unbinds the target again.
bool SpriteRepository::RenderObjectImage(SpriteObjectInfo* info, NiRenderedTexture* target, float angle, float stage)
{
    // Holds a reference to the target for the length of the call, while the renderer draws into
    // it.
    NiPointer<NiRenderedTexture> held = target;
    NiRenderer* renderer = NiRenderer::GetCurrent();
    if (!m_ready || !info || !info->object || !info->graphic || !target || !renderer)
    {
        return false;
    }
    if (!renderer->BindDrawTarget(target))
    {
        return false;
    }
    GraphicSystemImpl* system = GRAPHICSYSTEM();
    GraphicObject& graphic = *info->graphic;
    // The master camera, where there is one, only supplies the shader constants. The drawing
    // itself goes through m_camera, which PlaceCamera aims at the object.
    NiCamera* master = SingletonExists<CameraSystemImpl>() ? CAMERASYSTEM()->GetMasterCamera() : nullptr;
    system->SetShaderConstantsFor(master ? master : m_camera.Get(), nullptr);
    system->SetShaderConstantsFor(master ? master : m_camera.Get(), &graphic);
    system->UpdateUnregisteredGraphic(graphic, *info->object, m_camera);
    system->SetSnowStage(graphic, stage);
    if (!PlaceCamera(info, angle))
    {
        // Without this, whatever is drawn next would still go into the sprite image.
        renderer->BindDrawTarget(nullptr);
        return false;
    }
    // The clear below fills the image with this colour, and what remains of it marks the pixels
    // the object did not cover. It has to agree with kKeyRed and kKeyBlue.
    renderer->StoreBackgroundColorA(NiColorA(1.0f, 0.0f, 1.0f, 1.0f));
    m_camera->SetRenderer(renderer);
    ViewportRect port = m_camera->GetViewPort();
    m_camera->ClearPort(NiRenderer::CLEAR_BACKBUFFER | NiRenderer::CLEAR_ZBUFFER);
    renderer->LoadCameraSetup(m_camera->GetWorldLocation(), m_camera->GetWorldDirection(), m_camera->GetWorldUpVector(),
                              m_camera->GetWorldRightVector(), m_camera->GetViewFrustum(), port, nullptr);
    renderer->OpenFrame();
    auto* direct3D = NiDynamicCast<NiDX9Renderer>(renderer);
    // Only the Direct3D 9 renderer can be asked whether the frame really opened; another renderer
    // is taken at its word. When it did not open, drawing and CloseFrame are both skipped, so no
    // unopened frame is closed.
    if (!direct3D || direct3D->IsFrameOpen())
    {
        graphic.Update(0.0f, m_camera, false);
        graphic.Cull(m_camera);
        renderer->CloseFrame();
    }
    renderer->BindDrawTarget(nullptr);
    return true;
}

// Places m_camera level with the middle of the object, looking horizontally at it from twice its
// size away. For a size of 100 the camera stands 200 units off and 50 units above the object's
// origin.
bool SpriteRepository::PlaceCamera(SpriteObjectInfo* info, float angle)
{
    if (!info || !info->graphic || !m_camera)
    {
        return false;
    }
    const GraphicObject& graphic = *info->graphic;
    const float size = info->size;
    const float distance = size * 0.5f * 4.0f;
    float heading = 0.0f;
    if (graphic.entryKind == 8)
    {
        NiCamera* master = SingletonExists<CameraSystemImpl>() ? CAMERASYSTEM()->GetMasterCamera() : nullptr;
        // For this kind the heading follows the master camera's view direction instead of the
        // object's own rotation. Without a master camera the view runs along +x.
        const NiPoint3 view = master ? master->GetWorldDirection() : NiPoint3(1.0f, 0.0f, 0.0f);
        heading = ApproxAngle(view.x, view.y) + angle;
    }
    else
    {
        // The half turn puts the camera on the side the object's heading points to. With both
        // angles at 0 the heading is pi, the offset points along -x, and the camera stands on the
        // +x side looking back.
        heading = graphic.angles.z + angle + std::numbers::pi_v<float>;
    }
    Matrix3x3 turn;
    turn.SetRotationAboutZ(heading);
    const NiPoint3 offset = turn * NiPoint3(distance, 0.0f, 0.0f);
    NiPoint3 position = graphic.translation - offset;
    position.z += size * 0.5f;
    NiPoint3 direction = offset;
    Point3Unitize(direction);
    const NiPoint3 up(0.0f, 0.0f, 1.0f);
    // The direction comes from turning an x vector about z, so it is horizontal and at right
    // angles to up. The cross product is then already of unit length.
    const NiPoint3 right = direction.Cross(up);
    Matrix3x3 rotation;
    rotation.SetColumns(direction, up, right);
    m_camera->SetTranslate(position);
    m_camera->SetRotate(rotation);
    // Brings the world transform up to date; RenderObjectImage reads the world location and axes
    // right after this call.
    m_camera->UpdateTree(0.0f);
    Frustum frustum = m_camera->GetViewFrustum();
    // The frustum edges are given at distance 1, so half the size is divided by the distance: 50 /
    // 200 = 0.25 for a size of 100. The picture then just spans the object's size, and the
    // fallback is this same ratio.
    const float half = distance > 0.0f ? size * 0.5f / distance : 0.25f;
    frustum.m_fLeft = -half;
    frustum.m_fRight = half;
    frustum.m_fTop = half;
    frustum.m_fBottom = -half;
    ApplyFrustumToCamera(frustum, *m_camera);
    return true;
}

// Deals the set's objects into rows and pages, copies each page's images into one work texture and
// turns that into an atlas. Every object of a page that gets a work texture also gets a sprite
// record with its place in the atlas.
bool SpriteRepository::BuildAtlases(SpriteTextureSet& set, std::uint16_t setIndex)
{
    NiRenderer* current = NiRenderer::GetCurrent();
    auto* renderer = current ? NiDynamicCast<NiDX9Renderer>(current) : nullptr;
    if (!renderer || !renderer->GetD3DDevice())
    {
        return false;
    }
    const std::uint32_t cell = set.spritesize;
    // One object fills a block with its variations side by side and its stages below each other.
    // With cells of 256, 4 variations and 2 stages a block is 1024 x 512, so a 2048 x 2048 page
    // takes 2 blocks per row and 4 rows.
    const std::uint32_t blockWidth = std::uint32_t{set.numvariations} * cell;
    const std::uint32_t blockHeight = std::uint32_t{set.numstages} * cell;
    const std::uint32_t perRow = blockWidth ? set.width / blockWidth : 0;
    const std::uint32_t rowsPerPage = blockHeight ? set.height / blockHeight : 0;
    if (!set.objects.empty() && (perRow == 0 || rowsPerPage == 0))
    {
        // No object fits a page, so no page could ever take one.
        LogConsoleFormat(
            LOGSOURCE(), L"Sprite set #: a block of # x # does not fit a page of # x #; # objects left out", setIndex,
            blockWidth, blockHeight, set.width, set.height, static_cast<std::uint32_t>(set.objects.size()));
        // Emptying the list also keeps the loop below from running forever: with no room in a row
        // or page, next would never advance.
        set.objects.clear();
    }
    // Only the pages made by this pass: earlier pages have no images left.
    const std::size_t firstNewPage = set.pages.size();
    std::size_t next = 0;
    while (next < set.objects.size())
    {
        SpriteTextureSet::Page page;
        while (page.size() < rowsPerPage && next < set.objects.size())
        {
            SpriteTextureSet::Row row;
            while (row.size() < perRow && next < set.objects.size())
            {
                // Ownership moves to the page here, leaving a null pointer in set.objects; the
                // clear after the loop removes those.
                row.push_back(std::move(set.objects[next++]));
            }
            page.push_back(std::move(row));
        }
        set.pages.push_back(std::move(page));
    }
    set.objects.clear();

    const std::wstring folder = GetBaseFolder(4, true);
    for (std::size_t pageIndex = firstNewPage; pageIndex < set.pages.size(); ++pageIndex)
    {
        SpriteTextureSet::Page& page = set.pages[pageIndex];
        // Rows are filled in order, so the first one is the longest. The texture is cut to what
        // the page holds: 3 blocks of 1024 x 512 at 2 per row need 2048 x 1024.
        const std::uint32_t workWidth = static_cast<std::uint32_t>(page.front().size()) * blockWidth;
        const std::uint32_t workHeight = static_cast<std::uint32_t>(page.size()) * blockHeight;
        NiDX9Direct3DTexturePtr work = CreateEngineTexture(workWidth, workHeight);
        IDirect3DTexture9* workTexture = Direct3DTextureOf(work, *renderer);
        if (!workTexture)
        {
            continue;
        }
        // A texture index beyond 16 bits could not be stored in the records.
        if (set.textures.size() >= 0xFFFF || m_spriteInfos.size() >= 0xFFFF)
        {
            LogConsoleFormat(LOGSOURCE(), L"Sprite set #: no room for more atlases or sprites", setIndex);
            break;
        }
        const auto texidx = static_cast<std::uint16_t>(set.textures.size());
        for (std::size_t r = 0; r < page.size(); ++r)
        {
            for (std::size_t p = 0; p < page[r].size(); ++p)
            {
                SpriteObjectInfo& object = *page[r][p];
                // Nothing is added to m_spriteInfos before this object's own record is pushed, so
                // the current size is the index that record will get.
                object.spriteIndex = static_cast<std::uint16_t>(m_spriteInfos.size());
                SpriteInfo info;
                info.name = object.name;
                info.folder = object.folder;
                info.setidx = setIndex;
                info.texidx = texidx;
                info.objinfoidx = static_cast<std::uint16_t>(p);
                // The offsets are the pixel position of the block's top left corner in the atlas;
                // single views are found from there in steps of the cell size.
                info.offx = static_cast<std::uint16_t>(p * blockWidth);
                info.offy = static_cast<std::uint16_t>(r * blockHeight);
                info.size = cell;
                info.objsize = object.size;
                ++set.objectCount;
                // Both limits matter: a missing image leaves its cell unfilled, and a surplus one
                // cannot run into the neighbouring block.
                for (std::size_t v = 0; v < object.images.size() && v < set.numvariations; ++v)
                {
                    for (std::size_t s = 0; s < object.images[v].size() && s < set.numstages; ++s)
                    {
                        const SpriteStageImage& image = *object.images[v][s];
                        // With 4 variations, 2 stages and cells of 256, the object at p = 1, r = 2
                        // has its view v = 3, s = 1 at x = (4 + 3) * 256 = 1792 and y = (4 + 1) *
                        // 256 = 1280.
                        const auto x = static_cast<std::uint32_t>((set.numvariations * p + v) * cell);
                        const auto y = static_cast<std::uint32_t>((set.numstages * r + s) * cell);
                        // Rendered images must be read back from the device and are copied with
                        // the colour key. Source textures are copied directly, without a key.
                        if (image.kind == 1)
                        {
                            CopyRenderedImage(image.rendered, workTexture, x, y, cell, *renderer);
                        }
                        else
                        {
                            CopyImageBlock(Direct3DTextureOf(image.source, *renderer), workTexture, x, y, false, 0, 0,
                                           0, cell);
                        }
                    }
                }
                // The images are not needed once copied, and dropping them keeps the rule that
                // finished pages hold none, on which firstNewPage relies.
                object.images.clear();
                m_spriteInfos.push_back(std::move(info));
            }
        }
        NiDX9Direct3DTexturePtr atlas = CopyToEngineTexture(true, workTexture, true, 0);
        // workTexture is borrowed from work, so it must not be used after this line.
        work = nullptr;
        IDirect3DTexture9* atlasTexture = Direct3DTextureOf(atlas, *renderer);
        if (!atlasTexture)
        {
            continue;
        }
        // The counter moves on for each atlas, saved or not, which keeps names apart when two sets
        // have the same page number and atlas size.
        const std::wstring path = folder + L"BBTex_" + std::to_wstring(atlasCounter++) + L"_" +
                                  std::to_wstring(pageIndex) + L"_" + std::to_wstring(atlas->GetWidth()) + L"x" +
                                  std::to_wstring(atlas->GetHeight()) + L".dds";
        atlas->AssignName(ToNarrow(path).c_str());
        // Texture and path are pushed together so that one index fits both lists; WriteCache looks
        // the path up by the texture's index.
        set.textures.push_back(NiTexturePtr(atlas.Get()));
        set.texturePaths.push_back(path);
        if (set.saveAtlases)
        {
            // Fills the smaller mip levels from level 0, so that the saved file contains them.
            D3DXFilterTexture(atlasTexture, nullptr, 0, 5);
            // The safe writer leaves an older file whole when this one cannot be written; the
            // atlas stays in memory for this run.
            if (FAILED(D3DXSaveTextureToFileW(path.c_str(), D3DXIFF_DDS, atlasTexture, nullptr)))
            {
                LogConsoleFormat(LOGSOURCE(), L"Sprite atlas # could not be written", path);
            }
        }
    }
    // Skipped pages and failed writes do not count as failure; false is kept for a missing
    // Direct3D 9 renderer or device.
    return true;
}
