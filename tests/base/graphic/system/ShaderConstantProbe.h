// The global shader constants a drawing test declares, over the shader factory (made when the
// test finds none). Each constant holds kUnwritten until the graphic system writes it, so a test
// tells "never written" from any value; ReleaseConstants takes them and a made factory off again.
#pragma once

#include "engine/renderer/shaders/NiD3DShaderFactory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

class ShaderConstantProbe
{
public:
    static constexpr float kUnwritten = -12345.0f;

    void MakeFactory()
    {
        if (!D3DShaderFactorySingleton())
        {
            MakeD3DShaderFactorySingleton();
            m_madeFactory = true;
        }
    }
    void ReleaseConstants()
    {
        for (const std::string& name : m_registered)
        {
            UnregisterGlobalShaderConstant(name.c_str());
        }
        m_registered.clear();
        if (m_madeFactory)
        {
            DropD3DShaderFactorySingleton();
            m_madeFactory = false;
        }
    }
    // Each constant with its byte size.
    void Declare(const std::vector<std::pair<std::string, std::uint32_t>>& constants)
    {
        for (const auto& [name, size] : constants)
        {
            const std::vector<float> initial(size / 4, kUnwritten);
            ASSERT_TRUE(RegisterGlobalShaderConstant(name.c_str(), 0, size, initial.data())) << name;
            m_registered.push_back(name);
        }
    }
    // The constant's floats; empty while it was never written.
    static std::vector<float> Floats(const char* name)
    {
        std::uint32_t size = 0;
        const void* data = nullptr;
        if (!ReadGlobalShaderConstant(name, size, data) || !data)
        {
            return {};
        }
        std::vector<float> values(size / 4);
        std::memcpy(values.data(), data, values.size() * 4);
        return !values.empty() && values[0] == kUnwritten ? std::vector<float>{} : values;
    }
    static std::int32_t Int(const char* name)
    {
        std::uint32_t size = 0;
        const void* data = nullptr;
        std::int32_t value = -1;
        if (ReadGlobalShaderConstant(name, size, data) && data && size == 4)
        {
            std::memcpy(&value, data, 4);
        }
        return value;
    }

private:
    std::vector<std::string> m_registered;
    bool m_madeFactory = false;
};
