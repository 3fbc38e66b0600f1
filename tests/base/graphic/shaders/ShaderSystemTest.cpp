// The shader table: the fixed names of the shader numbers, the slots filled from the shader
// factory with counted references, the case-blind lookups, and the newest effect-file stamp that
// only ever rises.
#include "BundledShadersFixture.h"
#include "DX9RendererFixture.h"
#include "ShaderFactoryStandIn.h"
#include "TempFolder.h"

#include "base/graphic/shaders/ShaderHelper.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/utils/FileTimestamp.h"
#include "engine/renderer/shaders/NiD3DShaderProgramFactory.h"
#include "engine/shaderlibs/NiD3DXEffectFactory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace
{
// Sets a file's modification time in the local time zone, as a user's `touch -d` would.
void Touch(const std::filesystem::path& file, const std::string& when)
{
    const std::string command = "touch -d '" + when + "' '" + file.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}
} // namespace

TEST(ShaderSystemNames, FixedNamesAndEmptyOutsideTheTable)
{
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, ""},
        {106, ""},
        {145, ""},
        {-1, ""},
        {1000, ""},
        {1, "LitSkinning"},
        {11, "Standard"},
        {32, "Shadow"},
        {91, "EW_SHADER_PRIMARY_BILLOWS"},
        {105, "BranchNBT"},
        {107, "BranchNBTPick"},
        {144, "SkirtStandard"},
    };
    for (const auto& [number, name] : cases)
    {
        EXPECT_STREQ(CShaderSystem::GetShaderName(static_cast<EShader>(number)), name) << number;
    }
    std::set<std::string> names;
    for (std::int32_t i = 0; i < CShaderSystem::kShaderCount; ++i)
    {
        const std::string name = CShaderSystem::GetShaderName(static_cast<EShader>(i));
        if (!name.empty())
        {
            names.insert(name);
        }
    }
    EXPECT_EQ(names.size(), 143u); // every named row distinct
}

TEST(ShaderSystem, FillsSlotsFromTheFactoryWithReferencesAndFindsNamesInAnyCase)
{
    ShaderFactoryStandIn factory({"Standard", "LitSkinning", "Shadow", "SkirtStandard", "NotInTheTable"});
    NiShader* standard = factory.Shader("Standard");
    const std::uint32_t heldByFactory = standard->GetRefCount();
    {
        CShaderSystem table;
        ASSERT_TRUE(table.Initialize({}));
        EXPECT_EQ(table.newestEffectStamp, -1); // no folders, no stamp
        // Every named number was asked for once; the empty rows never reach the factory.
        EXPECT_EQ(factory.m_uiRetrievals, 143u);
        EXPECT_EQ(table.GetShader(SHADER_Standard), standard);
        EXPECT_EQ(table.GetShader(SHADER_SkirtStandard), factory.Shader("SkirtStandard"));
        EXPECT_EQ(standard->GetRefCount(), heldByFactory + 1);

        EXPECT_EQ(table.GetShaderIndex(L"sTANDARD"), SHADER_Standard);
        EXPECT_EQ(table.GetShaderIndex(L"litskinning"), SHADER_LitSkinning);
        EXPECT_EQ(table.GetShaderIndex(L"NotInTheTable"), 0);
        EXPECT_EQ(table.GetShaderIndex(L"Standar"), 0);
        EXPECT_EQ(table.GetShaderIndex(L""), 0);
        EXPECT_EQ(table.FindShader(L"SHADOW"), factory.Shader("Shadow"));
        EXPECT_EQ(table.FindShader(L"Bloom"), nullptr);

        // A slot the factory could not fill is empty and says so by name.
        ShaderFactoryStandIn::s_kConsole.clear();
        EXPECT_EQ(table.GetShader(SHADER_Bloom), nullptr);
        ASSERT_EQ(ShaderFactoryStandIn::s_kConsole.size(), 1u);
        EXPECT_NE(ShaderFactoryStandIn::s_kConsole[0].find(L"Shader Bloom not found"), std::wstring::npos);
        EXPECT_EQ(table.GetShader(static_cast<EShader>(145)), nullptr);
        // 0 names no shader: asking for it is no miss.
        ShaderFactoryStandIn::s_kConsole.clear();
        EXPECT_EQ(table.GetShader(SHADER_None), nullptr);
        EXPECT_TRUE(ShaderFactoryStandIn::s_kConsole.empty());

        // A second fill keeps one reference per slot.
        ASSERT_TRUE(table.Initialize({}));
        EXPECT_EQ(standard->GetRefCount(), heldByFactory + 1);

        table.ReleaseShaders();
        EXPECT_EQ(standard->GetRefCount(), heldByFactory);
        EXPECT_EQ(table.PeekShader(SHADER_Standard), nullptr);
        EXPECT_EQ(table.GetShaderIndex(L"Standard"), 0);

        ASSERT_TRUE(table.Initialize({}));
        EXPECT_EQ(standard->GetRefCount(), heldByFactory + 1);
    }
    // The table's end drops its references.
    EXPECT_EQ(standard->GetRefCount(), heldByFactory);
}

TEST(ShaderSystem, WithoutFactoryFailsAndKeepsTheTable)
{
    CShaderSystem table;
    {
        ShaderFactoryStandIn factory({"Standard"});
        ASSERT_TRUE(table.Initialize({}));
        NiShaderFactory::SetInstance(nullptr);
        ShaderFactoryStandIn::s_kErrors.clear();
        EXPECT_FALSE(table.Initialize({}));
        ASSERT_EQ(ShaderFactoryStandIn::s_kErrors.size(), 1u);
        EXPECT_NE(ShaderFactoryStandIn::s_kErrors[0].find(L"NiD3DShaderFactory could not be retrieved!"),
                  std::wstring::npos);
        EXPECT_NE(table.PeekShader(SHADER_Standard), nullptr);
        table.ReleaseShaders();
    }
}

TEST(ShaderSystem, EffectStampIsTheNewestEffectFileAndNeverFalls)
{
    ShaderFactoryStandIn factory({});
    testsupport::TempFolder newer;
    testsupport::TempFolder older;
    Touch(newer.Write("plain.fx", "x"), "2019-12-31 23:59:59");
    Touch(newer.Write("deeper/compiled.fxo", "x"), "2020-03-02 10:20:30");
    Touch(newer.Write("notes.txt", "x"), "2024-06-01 12:00:00"); // not an effect file
    Touch(older.Write("old.fx", "x"), "2018-01-01 00:00:00");

    CShaderSystem table;
    // 2020-03-02 10:20:30 local: year 120, day 61 (31 + 29 + 1), 10:20:30.
    const std::int64_t march2020 = 120ll * 31536000 + 61 * 86400 + 10 * 3600 + 20 * 60 + 30;
    ASSERT_TRUE(table.Initialize({L"", newer.ProgramPath() + L"\\missing", newer.ProgramPath()}));
    EXPECT_EQ(table.newestEffectStamp, march2020);

    // Older files, a missing folder and an empty entry leave it where it was.
    ASSERT_TRUE(table.Initialize({older.ProgramPath(), L"Z:\\no\\such\\folder", L""}));
    EXPECT_EQ(table.newestEffectStamp, march2020);

    // A table that only saw the older folder: 2018-01-01 00:00:00 is year 118, day 0.
    CShaderSystem fresh;
    ASSERT_TRUE(fresh.Initialize({older.ProgramPath()}));
    EXPECT_EQ(fresh.newestEffectStamp, 118ll * 31536000);
    ASSERT_TRUE(fresh.Initialize({L"Z:\\no\\such\\folder"}));
    EXPECT_EQ(fresh.newestEffectStamp, 118ll * 31536000);
}

// The table over the engine's own factory after the start-up set-up of a copy of the bundled
// shader folder: the shaders the park draws with are all there under their numbers.
class ShaderSystemBundledTest : public BundledShadersTest
{
};

TEST_F(ShaderSystemBundledTest, ParkShadersFillTheirSlots)
{
    if (!m_spRenderer)
    {
        return;
    }
    ASSERT_TRUE(LoadBundledShaders());
    CShaderSystem* table = SHADERSYSTEM();
    for (EShader shader : {SHADER_Standard, SHADER_Standard_NoTex, SHADER_Standard_Special, SHADER_StandardNBT,
                           SHADER_StandardNBT_Special, SHADER_StandardNBTParallax, SHADER_StandardNBTParallax_Special,
                           SHADER_LitSkinning, SHADER_LitSkinning_Special, SHADER_Shadow, SHADER_UnskinnedPicking,
                           SHADER_UnskinnedPicking_NoTex, SHADER_UnskinnedPicking_Special, SHADER_SkinnedPicking})
    {
        NiShader* found = table->PeekShader(shader);
        ASSERT_NE(found, nullptr) << CShaderSystem::GetShaderName(shader);
        EXPECT_STREQ(found->GetName(), CShaderSystem::GetShaderName(shader));
    }
    EXPECT_EQ(table->GetShaderIndex(L"standardnbtparallax"), SHADER_StandardNBTParallax);
    EXPECT_EQ(table->PeekShader(SHADER_Bloom), nullptr);
    // The copies were written just now.
    EXPECT_GE(table->newestEffectStamp, GetFileWriteTime(m_kFolder.ProgramPath() + L"\\Standard.fx"));
    EXPECT_GT(table->newestEffectStamp, 0);
}
