#pragma once
// The effect factory over a layer device, with a temporary folder for effect files. Files the
// tests obtain are deleted afterwards and the factory is shut down.
#include "ShaderSystemFixture.h"
#include "TempFolder.h"

#include "engine/shaderlibs/NiD3DXEffectFactory.h"
#include "engine/shaderlibs/NiD3DXEffectFile.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

class EffectTest : public LayerShaderTest
{
protected:
    void SetUp() override
    {
        LayerShaderTest::SetUp();
        m_kFolder = std::make_unique<testsupport::TempFolder>();
    }
    void TearDown() override
    {
        for (NiD3DXEffectFile* file : m_kOwned)
        {
            delete file;
        }
        m_kOwned.clear();
        NiD3DXEffectFactory::ShutDownFactory();
        m_kFolder.reset();
        LayerShaderTest::TearDown();
    }

    std::string PathOf(const char* name) const { return m_kFolder->NarrowProgramPath() + "\\" + name; }

    // The file the factory gives for that name in the folder, deleted after the test.
    NiD3DXEffectFile* Obtain(const char* name)
    {
        NiD3DXEffectFile* file = NiD3DXEffectFactory::ObtainFile(PathOf(name).c_str());
        if (file && std::find(m_kOwned.begin(), m_kOwned.end(), file) == m_kOwned.end())
        {
            m_kOwned.push_back(file);
        }
        return file;
    }

    // The first report, for failure messages.
    static std::string FirstReport() { return ShaderReports().empty() ? "" : ShaderReports().front().m_kText; }

    std::unique_ptr<testsupport::TempFolder> m_kFolder;
    std::vector<NiD3DXEffectFile*> m_kOwned;
};
