/*
 * Exercises the D3D shader factory together with its shader cache, its libraries, the global
 * constant table and its callbacks. The fixture attaches the shared factory to the test renderer
 * and collects error reports, and a small library supplies shaders on request. A request goes from
 * the factory to the library, and the result is cached under the requested name and
 * implementation. Because the factory outlives a single test, the fixture empties the cache and
 * libraries again and detaches the renderer.
 */
#include "EngineTestSupport.h"
#include "ShaderCoreFixture.h"
#include "ShaderSystemFixture.h"

#include "engine/renderer/shaders/NiD3DGlobalConstantEntry.h"
#include "engine/renderer/shaders/NiD3DShader.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"
#include "engine/renderer/shaders/NiD3DShaderLibrary.h"

#include <map>
#include <string>

namespace
{
// A library that makes one shader per (name, implementation) it is asked for and knows.
class MadeShaderLibrary final : public NiD3DShaderLibrary
{
public:
    explicit MadeShaderLibrary(const char* name) : NiD3DShaderLibrary(name) {}
    NiShader* ShaderFor(NiD3DRendererServices*, const char* name, std::uint32_t implementation) override
    {
        // A substring search, so "Water Rock" knows both names, but a fragment such as "Wat" would
        // match too.
        if (!name || m_kKnown.find(name) == std::string::npos)
        {
            return nullptr;
        }
        // The reference creates a null entry on first use, which the code below fills. The map
        // then keeps its own counted reference, so a shader lives on here after the factory and
        // geometry let go of it.
        NiD3DShaderPtr& made = m_kMade[std::string(name) + "/" + std::to_string(implementation)];
        if (!made)
        {
            made = new NiD3DShader;
            made->SetName(name);
            // 0xFFFFFFFF, which is -1, asks for no particular implementation. The shader then
            // carries 2, so tests can tell the requested number from the carried one.
            made->SetImplementation(implementation == 0xFFFFFFFF ? 2 : implementation);
        }
        return made;
    }
    void AttachRenderer(NiD3DRendererServices* renderer) override
    {
        // Counted before forwarding, so the count includes each call that reaches the library,
        // whatever renderer it passes.
        ++m_iAttached;
        NiD3DShaderLibrary::AttachRenderer(renderer);
    }
    std::string m_kKnown;
    std::map<std::string, NiD3DShaderPtr> m_kMade;
    int m_iAttached = 0;
};

class ShaderFactoryTest : public ShaderCoreTest
{
protected:
    void SetUp() override
    {
        ShaderCoreTest::SetUp();
        m_pkFactory = D3DShaderFactorySingleton();
        ASSERT_NE(m_pkFactory, nullptr);
        m_pkFactory->AdoptRenderer(m_kServices.get());
        m_pkFactory->m_pfnErrorReport = &CollectShaderReport;
        // Done last, so that a test sees only reports raised by its own calls.
        ShaderReports().clear();
    }
    void TearDown() override
    {
        // The report hook goes first, so the cleanup below does not add to the collected reports.
        m_pkFactory->m_pfnErrorReport = nullptr;
        m_pkFactory->EmptyShaderCache();
        m_pkFactory->DropAllLibraries();
        m_pkFactory->AdoptRenderer(nullptr);
        ShaderCoreTest::TearDown();
    }

    NiD3DShaderFactory* m_pkFactory = nullptr;
};
} // namespace

TEST_F(ShaderFactoryTest, VersionsAndTag)
{
    // The high word marks the shader type, 0xFFFE for vertex and 0xFFFF for pixel. The next byte
    // is the major version and the lowest byte the minor: 3.0 gives 0xFFFE0300.
    EXPECT_EQ(m_pkFactory->MakeVertexShaderVersion(3, 0), 0xFFFE0300u);
    EXPECT_EQ(m_pkFactory->MakePixelShaderVersion(2, 0), 0xFFFF0200u);
    EXPECT_EQ(m_pkFactory->MajorVertexShaderVersion(0xFFFE0300), 3);
    EXPECT_EQ(m_pkFactory->MinorVertexShaderVersion(0xFFFE0300), 0);
    EXPECT_EQ(m_pkFactory->MajorPixelShaderVersion(0xFFFF0201), 2);
    EXPECT_EQ(m_pkFactory->MinorPixelShaderVersion(0xFFFF0201), 1);
    EXPECT_STREQ(m_pkFactory->RendererTag(), "DX9");
}

TEST_F(ShaderFactoryTest, RetrievalCachesByNameAndImplementation)
{
    NiPointer<MadeShaderLibrary> library = new MadeShaderLibrary("Made");
    library->m_kKnown = "Water Rock";
    m_pkFactory->AddLibraryEntry(library);
    EXPECT_EQ(m_pkFactory->LookUpLibrary("Made"), library);

    NiShader* best = m_pkFactory->RetrieveShader("Water", 0xFFFFFFFF, true);
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(m_pkFactory->FindCachedShader("Water", 0xFFFFFFFF), best);
    // Cached under "Water-1", not under the implementation the shader carries.
    EXPECT_EQ(m_pkFactory->FindCachedShader("Water", 2), nullptr);
    EXPECT_EQ(m_pkFactory->RetrieveShader("Water", 0xFFFFFFFF, true), best);
    // Retrieval also hands the factory's renderer to the shader; the library above never sets it.
    EXPECT_EQ(static_cast<NiD3DShader*>(best)->GetRenderer(), m_kServices.get());

    // No registered library knows this name, so the result is null and the failure is reported
    // with name and implementation.
    EXPECT_EQ(m_pkFactory->RetrieveShader("Lava", 0, true), nullptr);
    EXPECT_TRUE(Reported("Failed to find shader Lava, Implementation 0\n"));
    EXPECT_EQ(m_pkFactory->RetrieveShader("", 0, true), nullptr);
    EXPECT_TRUE(Reported("Attempting to RetrieveShader w/out a valid name!\n"));

    // A long name keys by its whole text: no cut into another shader's key.
    const std::string longName(300, 'W');
    NiD3DShaderPtr longShader = new NiD3DShader;
    // The two names differ only in character 301, so a key cut at any shorter length would make
    // the lookup of "B" return the shader "A".
    longShader->SetName((longName + "A").c_str());
    m_pkFactory->InsertCachedShader(longShader, 0);
    EXPECT_EQ(m_pkFactory->FindCachedShader((longName + "B").c_str(), 0), nullptr);
    EXPECT_EQ(m_pkFactory->FindCachedShader((longName + "A").c_str(), 0), longShader);

    // A shader assigned as -1 takes both of its entries with it.
    NiPointer<TestGeometry> geometry = new TestGeometry(NiPoint3(), 1);
    ASSERT_TRUE(m_pkFactory->AssignShader(geometry, "Rock", 0xFFFFFFFF));
    NiD3DShader* rock = static_cast<NiD3DShader*>(geometry->GetShader());
    // The shader carries implementation 2 but remembers that it was assigned as the default, which
    // is how detaching can find the entry made under -1.
    EXPECT_TRUE(rock->IsDefaultImplementation());
    EXPECT_TRUE(rock->HasBeenInitialized());
    // Adds a second entry for the same shader, now under "Rock" and 2, beside the one from
    // AssignShader.
    m_pkFactory->InsertCachedShader(rock, rock->GetImplementation());
    EXPECT_TRUE(m_pkFactory->DetachShaderFromGeometry(geometry));
    EXPECT_EQ(geometry->GetShader(), nullptr);
    // Releases the library's own reference as well. The raw pointer rock may dangle from here on
    // and must not be used.
    library->m_kMade.clear();
    EXPECT_EQ(m_pkFactory->FindCachedShader("Rock", 0xFFFFFFFF), nullptr);
    EXPECT_EQ(m_pkFactory->FindCachedShader("Rock", 2), nullptr);
    EXPECT_FALSE(m_pkFactory->DetachShaderFromGeometry(nullptr));
}

TEST_F(ShaderFactoryTest, AttachingNamesTheUnnamedAndRefusesAClash)
{
    NiPointer<TestGeometry> first = new TestGeometry(NiPoint3(), 1);
    NiPointer<TestGeometry> second = new TestGeometry(NiPoint3(), 1);
    NiD3DShaderPtr a = new NiD3DShader;
    NiD3DShaderPtr b = new NiD3DShader;
    ASSERT_TRUE(AttachShader(first, a));
    ASSERT_TRUE(AttachShader(second, b));
    const std::string nameA = a->GetName();
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    ASSERT_EQ(nameA.rfind("NiD3DShader", 0), 0u);
    // The generated number follows the 11 letters of the prefix. The test compares the two numbers
    // with each other, since the starting value is not fixed here.
    const int number = std::stoi(nameA.substr(11));
    EXPECT_EQ(std::string(b->GetName()), "NiD3DShader" + std::to_string(number + 1));
    EXPECT_EQ(first->GetShader(), a);

    // Another shader under a's name and implementation is refused; nothing changes.
    NiD3DShaderPtr clash = new NiD3DShader;
    // The clash has implementation 0 like the first shader, so both would need the same cache
    // entry.
    clash->SetName(nameA.c_str());
    EXPECT_FALSE(AttachShader(second, clash));
    EXPECT_EQ(second->GetShader(), b);
    EXPECT_EQ(m_pkFactory->FindCachedShader(nameA.c_str(), 0), a);

    ShaderReports().clear();
    EXPECT_FALSE(AssignShaderThroughFactory(second, "Nowhere", 4));
    ASSERT_FALSE(ShaderReports().empty());
    // Only the last report is compared, so an earlier report from the failed search would not
    // disturb the check.
    EXPECT_EQ(ShaderReports().back().m_kText, "Cannot find shader Nowhere, Implementation 4\n");
    EXPECT_EQ(ShaderReports().back().m_uiCode, 256u);
    EXPECT_EQ(second->GetShader(), b);
}

TEST_F(ShaderFactoryTest, LibrariesStayWhileReferencedAndHearOfTheRenderer)
{
    NiPointer<MadeShaderLibrary> held = new MadeShaderLibrary("Held");
    m_pkFactory->AddLibraryEntry(held);
    m_pkFactory->AddLibraryEntry(new MadeShaderLibrary("Loose"));
    // Dropping removes a library only if nobody else refers to it. The local pointer keeps "Held"
    // registered, while "Loose" belonged to the factory alone.
    m_pkFactory->DropLibrary("Held");
    m_pkFactory->DropLibrary("Loose");
    EXPECT_EQ(m_pkFactory->LookUpLibrary("Held"), held);
    EXPECT_EQ(m_pkFactory->LookUpLibrary("Loose"), nullptr);
    m_pkFactory->AdoptRenderer(nullptr);
    EXPECT_EQ(held->AttachedRenderer(), nullptr);
    m_pkFactory->AdoptRenderer(m_kServices.get());
    m_pkFactory->AdoptRenderer(m_kServices.get());
    // One add and three adoptions lie behind this count of 2, so not every one of those steps
    // reaches AttachRenderer.
    EXPECT_EQ(held->m_iAttached, 2);
    EXPECT_EQ(m_pkFactory->BeginLibraryWalk(), held);
    // The walk keeps its position in the factory; "Held" is the only library left, so the second
    // step ends it.
    EXPECT_EQ(m_pkFactory->ContinueLibraryWalk(), nullptr);
}

TEST_F(ShaderFactoryTest, GlobalConstantsCountRegistrationsAndOnlyGrow)
{
    const float four[4] = {1, 2, 3, 4};
    ASSERT_TRUE(RegisterGlobalShaderConstant("Wind", 7, 16, four));
    // The same name, type and size only raise the registration count, and null data leaves the
    // stored values alone.
    EXPECT_TRUE(RegisterGlobalShaderConstant("Wind", 7, 16, nullptr));
    // Another type and size under a known name are refused: the entry stays at type 7 and this
    // call does not count as a registration.
    EXPECT_FALSE(RegisterGlobalShaderConstant("Wind", 4, 4, nullptr));
    EXPECT_EQ(LookUpGlobalShaderConstant("Wind")->GetAttributeType(), 7u);

    const float one = 9.0f;
    // Writing 4 bytes into a 16-byte constant replaces the first float only. The size stays 16 and
    // the second float is still 2.
    ASSERT_TRUE(WriteGlobalShaderConstant("Wind", 4, &one));
    std::uint32_t size = 0;
    const void* data = nullptr;
    ASSERT_TRUE(ReadGlobalShaderConstant("Wind", size, data));
    EXPECT_EQ(size, 16u);
    EXPECT_EQ(static_cast<const float*>(data)[0], 9.0f);
    EXPECT_EQ(static_cast<const float*>(data)[1], 2.0f);
    EXPECT_FALSE(WriteGlobalShaderConstant("Calm", 4, &one));

    // Two registrations succeeded, so the entry survives the first removal, goes with the second,
    // and the third finds nothing.
    EXPECT_TRUE(UnregisterGlobalShaderConstant("Wind"));
    EXPECT_NE(LookUpGlobalShaderConstant("Wind"), nullptr);
    EXPECT_TRUE(UnregisterGlobalShaderConstant("Wind"));
    EXPECT_EQ(LookUpGlobalShaderConstant("Wind"), nullptr);
    EXPECT_FALSE(UnregisterGlobalShaderConstant("Wind"));
}

TEST_F(ShaderFactoryTest, AGlobalHeldElsewhereLeavesTheTableWithItsLastRegistration)
{
    // A texture stage keeps the entry of its global transform after the shader builder has
    // dropped its registration: the table must forget the entry then, not keep a pointer that
    // dies with the stage.
    const float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ASSERT_TRUE(RegisterGlobalShaderConstant("DecalTransform", 9, sizeof(matrix), matrix));
    // A counted pointer, so the entry itself outlives its removal from the table and its type can
    // still be read.
    NiD3DGlobalConstantEntryPtr held = LookUpGlobalShaderConstant("DecalTransform");
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(UnregisterGlobalShaderConstant("DecalTransform"));
    EXPECT_EQ(LookUpGlobalShaderConstant("DecalTransform"), nullptr);
    EXPECT_EQ(held->GetAttributeType(), 9u);
    held = nullptr;
    // After the last holder has let go, the name must be free for a new entry.
    ASSERT_TRUE(RegisterGlobalShaderConstant("DecalTransform", 9, sizeof(matrix), matrix));
    EXPECT_NE(LookUpGlobalShaderConstant("DecalTransform"), nullptr);
}

TEST_F(ShaderFactoryTest, CallbacksAreNeededAndNothingIsSaidWithoutAFactory)
{
    // No create callback is installed, so loading fails with a report. The parser behaves alike
    // and returns 0.
    EXPECT_FALSE(LoadAndRegisterShaderLibrary("NSBShaderLib.nl9", 0, nullptr, true));
    EXPECT_TRUE(Reported("LoadAndRegisterShaderLibrary: No valid ClassCreate call\n"));
    EXPECT_EQ(RunShaderParser("NSFParserLib.np9", "dir", true), 0u);
    EXPECT_TRUE(Reported("LoadAndRegisterShaderLibrary: No valid RunParser call\n"));

    m_pkFactory->m_pfnLibraryCreate =
        [](const char* name, NiRenderer*, std::int32_t, const char*[], bool, NiShaderLibrary*& library)
    {
        // The library takes the requested file name as its own, and the factory registers it, so
        // the lookup below uses "Made.nl9".
        library = new MadeShaderLibrary(name);
        return true;
    };
    EXPECT_TRUE(LoadAndRegisterShaderLibrary("Made.nl9", 0, nullptr, true));
    EXPECT_NE(m_pkFactory->LookUpLibrary("Made.nl9"), nullptr);
    // TearDown resets only the report hook, so this callback has to be removed here.
    m_pkFactory->m_pfnLibraryCreate = nullptr;

    ShaderReports().clear();
    // The factory object stays alive through m_pkFactory; only the global access to it is taken
    // away. Both calls must then fail quietly.
    NiShaderFactory::SetInstance(nullptr);
    EXPECT_FALSE(LoadAndRegisterShaderLibrary("NSBShaderLib.nl9", 0, nullptr, true));
    EXPECT_EQ(RunShaderParser("NSFParserLib.np9", "dir", true), 0u);
    // Put back so that later code asking for the factory finds it again.
    NiShaderFactory::SetInstance(m_pkFactory);
    EXPECT_TRUE(ShaderReports().empty());
}
