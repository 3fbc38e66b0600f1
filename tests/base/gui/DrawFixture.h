#pragma once
// A GUI test whose drawing goes to a recording renderer and whose textures come from it; the
// manager is initialised once more so its fill picture has a texture.
#include "GuiFixture.h"
#include "RecordingRenderer.h"

class GuiDrawTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        renderer.AddFile(L"opaque64x32", 64, 32);
        Gui()->Initialize(screen.width, screen.height);
        renderer.calls.clear();
    }

    RecordingRenderer renderer;
};
