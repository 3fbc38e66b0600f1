#pragma once
// A headless renderer with the shader system set up over a copy of the bundled shader folder (the
// copy keeps the shader cache out of the source tree); tear-down empties the engine's factories.
#include "DX9RendererFixture.h"
#include "TempFolder.h"

class BundledShadersTest : public DX9RendererTest
{
protected:
    void TearDown() override;

    // Copies the bundled effects and runs the start-up set-up and the table over them.
    bool LoadBundledShaders();

    testsupport::TempFolder m_kFolder;
};
