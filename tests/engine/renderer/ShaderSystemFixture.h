#pragma once
// The shader system bound to a renderer stand-in over a device of the Direct3D 9 layer, with the
// shader factory's error reports collected. Tests skip where no GL 3.3 context can be made.
#include "LayerDevice.h"
#include "RendererServicesStandIn.h"

#include "engine/main/render/NiShaderFactory.h"
#include "engine/renderer/shaders/NiD3DShader.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

struct ShaderReport
{
    std::string m_kText;
    std::uint32_t m_uiCode;
    std::uint32_t m_uiFlag;
};

// The reports since the last look.
inline std::vector<ShaderReport>& ShaderReports()
{
    static std::vector<ShaderReport> reports;
    return reports;
}

inline std::int32_t CollectShaderReport(const char* message, std::uint32_t code, std::uint32_t flag)
{
    ShaderReports().push_back({message, code, flag});
    return 0;
}

// Whether one of the reports holds the text.
inline bool Reported(const std::string& text)
{
    for (const ShaderReport& report : ShaderReports())
    {
        if (report.m_kText.find(text) != std::string::npos)
        {
            return true;
        }
    }
    return false;
}

class LayerShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string reason;
        m_pkDevice = CreateLayerDevice(reason);
        if (!m_pkDevice)
        {
            GTEST_SKIP() << reason;
        }
        m_kServices = std::make_unique<RendererServicesStandIn>(m_pkDevice, LayerDeviceCaps());
        BindShaderSystemToRenderer(m_kServices.get());
        ShaderReports().clear();
        NiShaderFactory::GetInstance()->m_pfnErrorReport = &CollectShaderReport;
    }
    void TearDown() override
    {
        if (!m_pkDevice)
        {
            return;
        }
        NiShaderFactory::GetInstance()->m_pfnErrorReport = nullptr;
        UnbindShaderSystemFromRenderer();
        m_kServices.reset();
        m_pkDevice->Release();
    }

    IDirect3DDevice9* m_pkDevice = nullptr;
    std::unique_ptr<RendererServicesStandIn> m_kServices;
};
