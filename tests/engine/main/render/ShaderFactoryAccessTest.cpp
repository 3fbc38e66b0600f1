/*
 * Tests the free functions that pass shader work on to the one recorded factory. Each test
 * remembers the installed factory, records its own or none, and puts the old one back at the end.
 * That last step matters because the test factories are locals, and the recorded pointer would
 * otherwise point to a dead object. The cases cover calls without a factory, plain forwarding, the
 * two clearing calls, and the reference counts when a shader is taken off a geometry.
 */
#include "EngineTestSupport.h"

#include "engine/main/render/NiShader.h"
#include "engine/main/render/NiShaderFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A factory with a shader cache and a library table, as the renderer's factory has, so that the
// clearing calls show what they empty.
class RecordingFactory : public NiShaderFactory
{
public:
    // Takes neither argument and binds nothing; the count alone shows whether a call got through
    // to the factory.
    bool AttachShaderToGeometry(NiGeometry*, NiShader*) override
    {
        ++m_iAttached;
        return true;
    }
    void EmptyShaderCache() override { m_kCache.clear(); }
    void DropAllLibraries() override { m_kLibraries.clear(); }
    int m_iAttached = 0;
    std::vector<NiShaderPtr> m_kCache;
    std::vector<std::string> m_kLibraries;
};
std::string s_kLastReport;
// Keeps a copy of the message, since the text may not outlive the call, and returns the code so
// that the caller's result shows the callback was really used.
std::int32_t Report(const char* message, std::uint32_t code, std::uint32_t)
{
    s_kLastReport = message;
    return static_cast<std::int32_t>(code);
}
// Used for its address alone; the tests never call it.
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
    // Null is a valid setting; with it every forwarding call below gives its neutral answer, false
    // or 0, instead of following the pointer.
    NiShaderFactory::SetInstance(nullptr);
    ASSERT_EQ(NiShaderFactory::GetInstance(), nullptr);
    NiPointer<TestGeometry> geometry = new TestGeometry(NiPoint3(), 1);
    NiShaderPtr shader = new NiShader;
    EXPECT_FALSE(AssignShaderThroughFactory(geometry, "x", 0));
    EXPECT_FALSE(AttachShader(geometry, shader));
    EXPECT_FALSE(RemoveShaderThroughFactory(geometry));
    EXPECT_FALSE(SetShaderLibraryCallback(nullptr));
    EXPECT_FALSE(SetShaderParserCallback(&ParserA));
    EXPECT_EQ(ShaderErrorReport(1, 0, "%s", "lost"), 0);

    // A factory that is not the recorded instance is not reached by the clearing calls.
    RecordingFactory unrecorded;
    unrecorded.m_kCache.push_back(shader);
    unrecorded.m_kLibraries.push_back("NSBShaderLib");
    ClearShaderCacheThroughFactory();
    ClearShaderLibrariesThroughFactory();
    EXPECT_EQ(unrecorded.m_kCache.size(), 1u);
    EXPECT_EQ(unrecorded.m_kLibraries.size(), 1u);
    // Reached only if the ASSERT above did not end the test early.
    NiShaderFactory::SetInstance(installed);
}

TEST(ShaderFactoryAccess, ForwardsToTheFactory)
{
    NiShaderFactory* installed = NiShaderFactory::GetInstance();
    RecordingFactory factory;
    NiShaderFactory::SetInstance(&factory);
    NiPointer<TestGeometry> geometry = new TestGeometry(NiPoint3(), 1);
    NiShaderPtr shader = new NiShader;
    // A null shader is turned down before the factory is asked, so the count stays 0.
    EXPECT_FALSE(AttachShader(geometry, nullptr));
    EXPECT_EQ(factory.m_iAttached, 0);
    EXPECT_TRUE(AttachShader(geometry, shader));
    EXPECT_EQ(factory.m_iAttached, 1);
    EXPECT_FALSE(RemoveShaderThroughFactory(nullptr));
    // A factory is present now, but without a report callback the result is still 0.
    EXPECT_EQ(ShaderErrorReport(1, 0, "no callback"), 0);

    factory.m_pfnErrorReport = &Report;
    // The arguments are formatted first and the callback gets the finished text; its return value,
    // here the code 256, is passed back.
    EXPECT_EQ(ShaderErrorReport(256, 0, "Cannot find shader %s, Implementation %d\n", "Water", 3), 256);
    EXPECT_EQ(s_kLastReport, "Cannot find shader Water, Implementation 3\n");
    const std::string huge(5000, 'x');
    ShaderErrorReport(1, 0, "%s", huge.c_str());
    // The message is cut to 2047 characters, one less than 2048 for the terminator.
    EXPECT_EQ(s_kLastReport.size(), 2047u);

    EXPECT_TRUE(SetShaderParserCallback(&ParserA));
    EXPECT_TRUE(SetShaderParserCallback(&ParserB));
    // The second callback replaces the first; they do not add up.
    EXPECT_EQ(factory.m_pfnParser, &ParserB);
    NiShaderFactory::SetInstance(installed);
}

TEST(ShaderFactoryAccess, TheClearingCallsEmptyOnlyTheirOwnTable)
{
    NiShaderFactory* installed = NiShaderFactory::GetInstance();
    RecordingFactory factory;
    NiShaderFactory::SetInstance(&factory);
    factory.m_kCache = {new NiShader, new NiShader};
    factory.m_kLibraries = {"NSBShaderLib", "Water"};
    ClearShaderCacheThroughFactory();
    EXPECT_TRUE(factory.m_kCache.empty());
    // Both tables start with two entries, so a clearing call that emptied the wrong one, or both,
    // would show here.
    EXPECT_EQ(factory.m_kLibraries.size(), 2u);
    ClearShaderLibrariesThroughFactory();
    EXPECT_TRUE(factory.m_kLibraries.empty());
    NiShaderFactory::SetInstance(installed);
}

TEST(ShaderFactoryAccess, RemovingAShaderDropsTheGeometrysBinding)
{
    NiShaderFactory* installed = NiShaderFactory::GetInstance();
    // The plain factory is used because its own detaching code is under test.
    NiShaderFactory factory;
    NiShaderFactory::SetInstance(&factory);
    NiPointer<TestGeometry> geometry = new TestGeometry(NiPoint3(), 1);
    NiShaderPtr shared = new NiShader;
    geometry->SetShader(shared);
    // One reference is held by the local pointer and one by the geometry.
    EXPECT_EQ(shared->GetRefCount(), 2u);
    EXPECT_TRUE(RemoveShaderThroughFactory(geometry));
    EXPECT_EQ(geometry->GetShader(), nullptr);
    EXPECT_EQ(shared->GetRefCount(), 1u) << "the geometry's reference is released";
    // Without a binding the removal still succeeds; a null geometry does not.
    EXPECT_TRUE(RemoveShaderThroughFactory(geometry));
    EXPECT_FALSE(factory.DetachShaderFromGeometry(nullptr));

    // A shader only the geometry held is destroyed with the binding, also when the geometry goes.
    const std::uint32_t before = NiRefObject::GetTotalObjectCount();
    // The geometry holds the sole reference here, so the shader's life shows only in the total
    // object count.
    geometry->SetShader(new NiShader);
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), before + 1);
    EXPECT_TRUE(RemoveShaderThroughFactory(geometry));
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), before);
    geometry->SetShader(new NiShader);
    geometry = nullptr;
    // The count was before + 1 with the new shader; losing shader and geometry takes away two,
    // which gives before - 1.
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), before - 1) << "the geometry and its shader are gone";
    NiShaderFactory::SetInstance(installed);
}
