/*
 * Puts a GUI renderer on top of the Direct3D 9 test device and gives tests a frame cycle.
 * StartFrame clears and opens the scene, the test draws, and FinishFrame closes it and returns the
 * pixels that At and Lit read. The relation folder is read before the renderer is initialised,
 * because font heights depend on it.
 */
#include "GuiRendererFixture.h"

#include "base/Application/ObjectFolders.h"

void GuiRendererTest::SetUp()
{
    DX9RendererTest::SetUp();
    // A skip or fatal failure in the base only returns from the base's own function, so it is
    // checked here before the device is used.
    if (IsSkipped() || HasFatalFailure())
    {
        return;
    }
    m_folders = std::make_unique<testsupport::TempFolder>();
    m_folders->Write("init/folder.ini", "[guirelation]\n64x48=64x48\n");
    InitFolders({m_folders->ProgramPath() + L"\\init"});
    m_renderer = new GuiRendererDX;
    ASSERT_TRUE(m_renderer->Initialize(Device(), L"DejaVu Sans", 10));
}

void GuiRendererTest::TearDown()
{
    // Its fonts and sprites hold the device: they go before the renderer.
    delete m_renderer;
    m_renderer = nullptr;
    m_folders.reset();
    DX9RendererTest::TearDown();
}

void GuiRendererTest::StartFrame(std::uint32_t colour)
{
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colour, 1.0f, 0);
    Device()->BeginScene();
}

std::vector<std::uint32_t> GuiRendererTest::FinishFrame()
{
    Device()->EndScene();
    return ReadBackBuffer();
}

std::vector<std::uint32_t> GuiRendererTest::ReadBackBuffer()
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // The leading colons select the free function; without them the name would find this member.
    return ::ReadBackBuffer(Device(), width, height);
}

GuiTextureDX* GuiRendererTest::MakeGuiTexture(std::uint32_t width, std::uint32_t height,
                                              const std::vector<std::uint32_t>& words)
{
    IDirect3DTexture9* texture = MakeTexture(width, height, words);
    if (!texture)
    {
        return nullptr;
    }
    GuiTextureDX* wrapper = GuiTextureDX::CreateTexture();
    wrapper->SetExternalTexture(texture);
    // The wrapper keeps the texture alive from here, so callers release only the wrapper.
    texture->Release();
    return wrapper;
}

int GuiRendererTest::Lit(const std::vector<std::uint32_t>& screen, int left, int top, int right, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
    {
        for (int x = left; x < right; ++x)
        {
            const std::uint32_t word = At(screen, x, y);
            count += (Red(word) > 100 || Green(word) > 100 || Blue(word) > 100) ? 1 : 0;
        }
    }
    return count;
}
