#include "EngineTestSupport.h"

#include "engine/main/render/NiShader.h"
#include "engine/main/render/NiShaderFactory.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class RecordingFactory : public NiShaderFactory
{
public:
    bool AttachShaderToGeometry(NiGeometry*, NiShader*) override
    {
        ++m_iAttached;
        return true;
    }
    int m_iAttached = 0;
};
std::string s_kLastReport;
std::int32_t Report(const char* message, std::uint32_t code, std::uint32_t)
{
    s_kLastReport = message;
    return static_cast<std::int32_t>(code);
}
std::uint32_t ParserA(const char*, NiRenderer*, const char*, bool)
{
    return 1;
}
std::uint32_t ParserB(const char*, NiRenderer*, const char*, bool)
{
    return 2;
}
} // namespace

TEST(ShaderFactoryAccess, NeutralWithoutAFactory)
{
    // The renderer library's start installs its factory; this test needs none.
    NiShaderFactory* installed = NiShaderFactory::GetInstance();
    NiShaderFactory::SetInstance(nullptr);
    NiPointer<TestGeometry> geometry = new TestGeometry(NiPoint3(), 1);
    NiShaderPtr shader = new NiShader;
    EXPECT_FALSE(AssignShaderThroughFactory(geometry, "x", 0));
    EXPECT_FALSE(AttachShader(geometry, shader));
    EXPECT_FALSE(RemoveShaderThroughFactory(geometry));
    EXPECT_FALSE(SetShaderLibraryCallback(nullptr));
    EXPECT_FALSE(SetShaderParserCallback(&ParserA));
    EXPECT_EQ(ShaderErrorReport(1, 0, "%s", "lost"), 0);
    ClearShaderCacheThroughFactory();
    ClearShaderLibrariesThroughFactory();
    NiShaderFactory::SetInstance(installed);
}

TEST(ShaderFactoryAccess, ForwardsToTheFactory)
{
    NiShaderFactory* installed = NiShaderFactory::GetInstance();
    RecordingFactory factory;
    NiShaderFactory::SetInstance(&factory);
    NiPointer<TestGeometry> geometry = new TestGeometry(NiPoint3(), 1);
    NiShaderPtr shader = new NiShader;
    EXPECT_FALSE(AttachShader(geometry, nullptr));
    EXPECT_EQ(factory.m_iAttached, 0);
    EXPECT_TRUE(AttachShader(geometry, shader));
    EXPECT_EQ(factory.m_iAttached, 1);
    EXPECT_FALSE(RemoveShaderThroughFactory(nullptr));
    EXPECT_EQ(ShaderErrorReport(1, 0, "no callback"), 0);

    factory.m_pfnErrorReport = &Report;
    EXPECT_EQ(ShaderErrorReport(256, 0, "Cannot find shader %s, Implementation %d\n", "Water", 3), 256);
    EXPECT_EQ(s_kLastReport, "Cannot find shader Water, Implementation 3\n");
    const std::string huge(5000, 'x');
    ShaderErrorReport(1, 0, "%s", huge.c_str());
    EXPECT_EQ(s_kLastReport.size(), 2047u);

    EXPECT_TRUE(SetShaderParserCallback(&ParserA));
    EXPECT_TRUE(SetShaderParserCallback(&ParserB));
    EXPECT_EQ(factory.m_pfnParser, &ParserB);
    // The base detaches: the geometry lets go of its shader.
    geometry->SetShader(shader);
    EXPECT_TRUE(RemoveShaderThroughFactory(geometry));
    EXPECT_EQ(geometry->GetShader(), nullptr);
    NiShaderFactory::SetInstance(installed);
}
