// The GUI's Direct3D textures: the three kinds, lookups, memory, alpha hit tests, sprite
// transforms, and a device reset through the texture pool.
#include "DX9RendererFixture.h"
#include "TempFolder.h"

#include "base/guidx/GuiTextureDX.h"
#include "base/gui/drawing/GuiSpriteTransform.h"
#include "base/gui/drawing/GuiTextureManager.h"
#include "platform/d3d9/D3D9Hooks.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace
{
using GuiTextureDXTest = DX9RendererTest;

// A 4 x 2 PNG: the left half opaque red, the right half fully transparent.
std::wstring MakeHalfTransparentPicture(const testsupport::TempFolder& folder)
{
    const std::filesystem::path file = folder.Path() / "half.png";
    // Two 2 x 2 squares are joined side by side into the 4 x 2 picture. PNG32 forces an alpha
    // channel into the file.
    const std::string command =
        "/usr/bin/convert -size 2x2 xc:red -size 2x2 xc:none +append 'PNG32:" + file.string() + "' 2>/dev/null";
    // A failed command or a missing file gives an empty path, which the tests assert on before
    // loading. The command works with the host path, while the returned path names the same file
    // in the program's form.
    return std::system(command.c_str()) == 0 && std::filesystem::exists(file) ? folder.ProgramPath() + L"\\half.png"
                                                                              : std::wstring();
}

TEST_F(GuiTextureDXTest, KindsKeysMemoryAndAlphaHits)
{
    testsupport::TempFolder folder;
    const std::wstring path = MakeHalfTransparentPicture(folder);
    ASSERT_FALSE(path.empty());

    GuiTextureDX* picture = GuiTextureDX::LoadTexture(path);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetKind(), GuiTextureDX::Kind::File);
    EXPECT_TRUE(picture->IsValid());
    EXPECT_EQ(picture->GetWidth(), 4u);
    EXPECT_EQ(picture->GetHeight(), 2u);
    EXPECT_EQ(picture->GetName(), path);
    EXPECT_EQ(picture->GetLevelDesc().Format, D3DFMT_DXT3);
    EXPECT_TRUE(picture->AcceptsKey(path));
    EXPECT_FALSE(picture->AcceptsKey(L"other.png"));
    // DXT3 at a byte a texel: 8 + 2 + 1 bytes over the chain 4 x 2, 2 x 1, 1 x 1.
    EXPECT_EQ(picture->GetMemorySize(), 11u);
    EXPECT_TRUE(picture->IsOpaqueAt(0, 0));
    EXPECT_TRUE(picture->IsOpaqueAt(1, 1));
    EXPECT_FALSE(picture->IsOpaqueAt(2, 0));
    // Positions beyond any side count as not opaque. With a 4 x 2 picture, 4 and 2 are the first
    // column and row outside.
    EXPECT_FALSE(picture->IsOpaqueAt(-1, 0));
    EXPECT_FALSE(picture->IsOpaqueAt(4, 0));
    EXPECT_FALSE(picture->IsOpaqueAt(0, 2));
    EXPECT_TRUE(picture->HasTransparentTexels());

    GuiTextureDX* white = GuiTextureDX::CreateColorTexture(Device(), 4, 0xFFFFFFFFu);
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->GetKind(), GuiTextureDX::Kind::Color);
    // One level of 4 x 4 texels at 4 bytes each.
    EXPECT_EQ(white->GetMemorySize(), 64u);
    // The key of a colour texture is built from its size and colour, so the same colour at another
    // size is a different texture.
    EXPECT_TRUE(white->AcceptsKey(GuiTextureDX::ColorKey(4, 0xFFFFFFFFu)));
    EXPECT_FALSE(white->AcceptsKey(GuiTextureDX::ColorKey(2, 0xFFFFFFFFu)));
    EXPECT_FALSE(white->HasTransparentTexels());
    EXPECT_EQ(ReadTexture(white->GetD3DTexture()), std::vector<std::uint32_t>(16, 0xFFFFFFFFu));

    GuiTextureDX* shown = GuiTextureDX::CreateTexture();
    EXPECT_FALSE(shown->IsValid());
    EXPECT_FALSE(shown->IsOpaqueAt(0, 0));
    EXPECT_EQ(shown->GetMemorySize(), 0u);
    // The wrapper now shows the texture that belongs to white. Its kind and size follow from what
    // it is given, where before it had neither texture nor memory.
    shown->SetExternalTexture(white->GetD3DTexture());
    EXPECT_EQ(shown->GetKind(), GuiTextureDX::Kind::External);
    EXPECT_EQ(shown->GetWidth(), 4u);
    EXPECT_FALSE(shown->AcceptsKey(L""));

    // References: one more, then two releases end it (a leak check would see the rest).
    white->AddReference();
    EXPECT_EQ(white->GetReferenceCount(), 2);
    white->Release();
    shown->Release();
    white->Release();
    picture->Release();

    // Each creation that cannot succeed returns null: a file that does not exist, no device, and a
    // size of 0.
    EXPECT_EQ(GuiTextureDX::LoadTexture(folder.ProgramPath() + L"\\missing.png"), nullptr);
    EXPECT_EQ(GuiTextureDX::CreateColorTexture(nullptr, 4, 0), nullptr);
    EXPECT_EQ(GuiTextureDX::CreateColorTexture(Device(), 0, 0), nullptr);
}

TEST_F(GuiTextureDXTest, SpriteTransformsScaleTranslateAndTurn)
{
    GuiTextureDX* texture = GuiTextureDX::CreateColorTexture(Device(), 8, 0xFF00FF00u);
    ASSERT_NE(texture, nullptr);
    gui::GuiSpriteTransform transform;
    // The target is 16 x 4 pixels for a texture of 8 x 8, which gives the scales 2 and 0.5. The
    // corner is snapped to whole pixels: 10.4 + 0.5 is cut to 10 and 20.6 + 0.5 to 21.
    texture->FillSpriteTransform(transform, 10.4f, 20.6f, 26.4f, 24.6f);
    const float(&m)[4][4] = transform.matrix;
    EXPECT_FLOAT_EQ(m[0][0], 2.0f);
    EXPECT_FLOAT_EQ(m[1][1], 0.5f);
    EXPECT_FLOAT_EQ(m[3][0], 10.0f) << "rounded down from x1 + 0.5";
    EXPECT_FLOAT_EQ(m[3][1], 21.0f);
    EXPECT_FLOAT_EQ(m[0][1], 0.0f);
    EXPECT_FLOAT_EQ(m[3][3], 1.0f);

    // A half turn about the centre maps the texture's corners onto the opposite ones.
    texture->FillSpriteTransform(transform, 0.0f, 0.0f, 16.0f, 8.0f, 3.14159265f);
    auto apply = [&](float u, float v) {
        // Multiplies the row vector (u, v, 0, 1) by the matrix, which m refers to, so it uses the
        // turned transform filled in just above.
        return std::pair<float, float>{u * m[0][0] + v * m[1][0] + m[3][0], u * m[0][1] + v * m[1][1] + m[3][1]};
    };
    const auto [x0, y0] = apply(0.0f, 0.0f);
    EXPECT_NEAR(x0, 16.0f, 1e-4f);
    EXPECT_NEAR(y0, 8.0f, 1e-4f);
    const auto [x1, y1] = apply(8.0f, 8.0f);
    EXPECT_NEAR(x1, 0.0f, 1e-4f);
    EXPECT_NEAR(y1, 0.0f, 1e-4f);

    GuiTextureDX* empty = GuiTextureDX::CreateTexture();
    // Without a texture there is no size to divide by, so the result is the identity. The half
    // turn left in the matrix by the earlier call must be overwritten for this to hold.
    empty->FillSpriteTransform(transform, 5.0f, 5.0f, 10.0f, 10.0f);
    EXPECT_FLOAT_EQ(transform.matrix[0][0], 1.0f);
    EXPECT_FLOAT_EQ(transform.matrix[3][0], 0.0f);
    empty->Release();
    texture->Release();
}

TEST_F(GuiTextureDXTest, ADeviceResetReleasesAndRemakesEveryKind)
{
    testsupport::TempFolder folder;
    const std::wstring path = MakeHalfTransparentPicture(folder);
    ASSERT_FALSE(path.empty());
    gui::GuiTextureManager pool;
    GuiTextureDX* picture = GuiTextureDX::LoadTexture(path);
    GuiTextureDX* colour = GuiTextureDX::CreateColorTexture(Device(), 2, 0x80102030u);
    GuiTextureDX* shown = GuiTextureDX::CreateTexture();
    ASSERT_TRUE(picture && colour && shown);
    IDirect3DTexture9* external = nullptr;
    // A render target in the default pool does not survive a reset, and Direct3D 9 refuses the
    // reset while it is held.
    ASSERT_EQ(
        Device()->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &external, nullptr),
        D3D_OK);
    shown->SetExternalTexture(external);
    // Leaves the wrapper as the only holder, so the reset below depends on the wrapper letting go.
    external->Release();
    pool.Add(picture, gui::GuiTextureManager::List::First);
    pool.Add(colour, gui::GuiTextureManager::List::Second);
    pool.Add(shown, gui::GuiTextureManager::List::Second);
    EXPECT_GT(pool.GetMemoryUsage(), 0u);

    // Turns the renderer's two calls, before and after the reset, into the pool's lost and reset
    // notices. The pool comes in through the data pointer, as the lambda captures nothing.
    auto notify = [](bool before, void* data)
    {
        static_cast<gui::GuiTextureManager*>(data)->NotifyDevice(before ? gui::kGuiDeviceLost : gui::kGuiDeviceReset);
        return true;
    };
    m_spRenderer->AddResetNotification(notify, &pool);
    d3d9::ForceDeviceLoss(Device(), 1);
    // The first poll still meets the forced loss and reports not ready; the second one performs
    // the reset.
    EXPECT_FALSE(m_spRenderer->TestDeviceReady());
    ASSERT_TRUE(m_spRenderer->TestDeviceReady()) << "no texture of the pool holds the reset back";
    m_spRenderer->RemoveResetNotification(notify, &pool);

    EXPECT_TRUE(picture->IsValid());
    // The picture is loaded again from its file, so the temporary folder has to exist for the
    // whole test.
    EXPECT_EQ(picture->GetWidth(), 4u);
    EXPECT_TRUE(picture->IsOpaqueAt(0, 0));
    EXPECT_FALSE(picture->IsOpaqueAt(3, 1));
    EXPECT_TRUE(colour->IsValid());
    // The colour texture is made again from its size and colour: 2 x 2 texels, with the alpha of
    // 0x80 kept.
    EXPECT_EQ(ReadTexture(colour->GetD3DTexture()), std::vector<std::uint32_t>(4, 0x80102030u));
    EXPECT_FALSE(shown->IsValid()) << "its owner's texture went with the device";
    EXPECT_EQ(shown->GetKind(), GuiTextureDX::Kind::Empty);

    // Lost alone: nothing is held.
    pool.NotifyDevice(gui::kGuiDeviceLost);
    EXPECT_FALSE(picture->IsValid());
    EXPECT_FALSE(colour->IsValid());
    // The textures stay in the pool while lost but hold no memory, so its usage drops to 0.
    EXPECT_EQ(pool.GetMemoryUsage(), 0u);
    EXPECT_FALSE(picture->IsOpaqueAt(0, 0));
    // The pool can go through the cycle more than once: the file and colour textures return after
    // a second notice, here without a reset of the device.
    pool.NotifyDevice(gui::kGuiDeviceReset);
    EXPECT_TRUE(picture->IsValid());
    EXPECT_TRUE(colour->IsValid());
}
} // namespace
