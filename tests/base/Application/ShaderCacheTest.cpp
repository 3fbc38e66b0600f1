// The shader cache: the capability header byte for byte, the gathering of the shader folders,
// the fingerprint, and the rebuild through a stand-in "fxc" placed first on PATH.
#include "base/Application/ShaderCache.h"
#include "base/Application/ShaderCacheDefines.h"
#include "base/Application/ShaderCacheFingerprint.h"

#include "LogLines.h"
#include "TempFolder.h"
#include "WithoutRootRights.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
// Ends every line with CR LF, the last one included, so a missing or extra final line break in the
// generated header also fails the comparison. An empty entry becomes a blank line.
std::string CrLfLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
    {
        text += line + "\r\n";
    }
    return text;
}

// Opens the expected text of every case; its last, empty entry is the blank line between the
// include guard and the version defines.
const std::vector<std::string> kHeaderStart = {
    "// ------------------------------------",
    "// don't change anything - file is generated automatically",
    "// ------------------------------------",
    "",
    "#ifndef GLOBALSHADERDEFINES_HEADER",
    "#define GLOBALSHADERDEFINES_HEADER",
    "",
};

// Takes the first list by value and extends that copy, so kHeaderStart stays unchanged from case
// to case.
std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

TEST(ShaderCacheDefines, HeaderTextByteForByte)
{
    constexpr std::uint32_t normal = kShaderFeatureNormalMapping;
    constexpr std::uint32_t parallax = kShaderFeatureParallaxMapping;
    constexpr std::uint32_t shadow = kShaderFeatureShadowMapping;
    constexpr std::uint32_t variance = kShaderFeatureVarianceShadows;
    constexpr std::uint32_t volume = kShaderFeatureVolumeLight;
    struct Case
    {
        const char* name;
        // Reads in order: vertex version, pixel version, feature bits, advanced shaders, depth-map
        // target, colour-picker target. So {2.0f, 1.1f, shadow, false, true, false} gives versions
        // 20 and 11, ENABLE_SHADOWMAPPING and USE_DEPTH_MAP_MRT.
        ShaderDefinesInput input;
        std::vector<std::string> body;
    };
    // The shader model follows the pixel version, not the vertex version: 3.0 with 2.0 is model 2.
    // Volume light works in reverse to the other features: its bit writes nothing and its absence
    // writes DISABLE_VOLUMELIGHT, so a case with only that bit set has two blank lines in a row.
    // Without a device the version defines say 0, while the compile targets fall back to vs_1_1
    // and ps_1_1.
    const Case cases[] = {
        {"shader model 3, every feature, both targets",
         {3.0f, 3.0f, normal | parallax | shadow | variance | volume, false, true, true},
         {"#define VERTEXSHADER_VERSION 30", "#define PIXELSHADER_VERSION  30", "", "#define MIN_SHADER_VERSION", "",
          "#define SHADERMODEL3", "#define SHAD_VS_VERSION vs_3_0", "#define SHAD_PS_VERSION ps_3_0", "",
          "#define ENABLE_NORMALMAPPING", "#define ENABLE_PARALLAXMAPPING", "#define ENABLE_SHADOWMAPPING",
          "#define VARIANCE_SHADOW_MAPPING", "#define USE_DEPTH_MAP_MRT", "#define USE_COLOR_PICKER_MRT", "",
          "#endif // GLOBALSHADERDEFINES_HEADER"}},
        {"advanced shaders drop the minimum-version switch",
         {3.0f, 3.0f, volume, true, false, false},
         {"#define VERTEXSHADER_VERSION 30", "#define PIXELSHADER_VERSION  30", "", "#define SHADERMODEL3",
          "#define SHAD_VS_VERSION vs_3_0", "#define SHAD_PS_VERSION ps_3_0", "", "",
          "#endif // GLOBALSHADERDEFINES_HEADER"}},
        {"pixel 2.0 with vertex 3.0 is model 2",
         {3.0f, 2.0f, normal, false, false, false},
         {"#define VERTEXSHADER_VERSION 30", "#define PIXELSHADER_VERSION  20", "", "#define SHADERMODEL2",
          "#define SHAD_VS_VERSION vs_3_0", "#define SHAD_PS_VERSION ps_2_0", "", "#define ENABLE_NORMALMAPPING",
          "#define DISABLE_VOLUMELIGHT", "", "#endif // GLOBALSHADERDEFINES_HEADER"}},
        {"below pixel 2.0 no normal or parallax mapping; variance only with shadows",
         {1.1f, 1.4f, normal | parallax | variance, false, false, false},
         {"#define VERTEXSHADER_VERSION 11", "#define PIXELSHADER_VERSION  14", "", "#define SHADERMODEL1",
          "#define SHAD_VS_VERSION vs_1_1", "#define SHAD_PS_VERSION ps_1_4", "", "#define DISABLE_VOLUMELIGHT", "",
          "#endif // GLOBALSHADERDEFINES_HEADER"}},
        {"pixel 1.1, vertex 2.0",
         {2.0f, 1.1f, shadow, false, true, false},
         {"#define VERTEXSHADER_VERSION 20", "#define PIXELSHADER_VERSION  11", "", "#define SHADERMODEL1",
          "#define SHAD_VS_VERSION vs_2_0", "#define SHAD_PS_VERSION ps_1_1", "", "#define ENABLE_SHADOWMAPPING",
          "#define DISABLE_VOLUMELIGHT", "#define USE_DEPTH_MAP_MRT", "", "#endif // GLOBALSHADERDEFINES_HEADER"}},
        {"no device",
         {0.0f, 0.0f, 0, false, false, false},
         {"#define VERTEXSHADER_VERSION 0", "#define PIXELSHADER_VERSION  0", "", "#define SHADERMODEL1",
          "#define SHAD_VS_VERSION vs_1_1", "#define SHAD_PS_VERSION ps_1_1", "", "#define DISABLE_VOLUMELIGHT", "",
          "#endif // GLOBALSHADERDEFINES_HEADER"}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(MakeGlobalShaderDefines(c.input), CrLfLines(Joined(kHeaderStart, c.body))) << c.name;
    }
}

// Captures the debug lines while it lives.
class DebugLines
{
public:
    // The hook, the debug switch and the line list belong to the whole process, so only one of
    // these may live at a time: a second would clear the first one's lines, and its end would
    // detach the hook for both.
    DebugLines()
    {
        Lines().clear();
        ERROR()->debugEnabled = true;
        ERROR()->SetDebugHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(&Record));
    }
    // Switches debugging off whatever its setting was before, so a test that wants it on
    // afterwards has to set it again.
    ~DebugLines()
    {
        ERROR()->SetDebugHook(nullptr);
        ERROR()->debugEnabled = false;
        Lines().clear();
    }
    // A copy's destructor would detach the hook while the original still counts on it.
    DebugLines(const DebugLines&) = delete;
    DebugLines& operator=(const DebugLines&) = delete;

    // Counts lines that contain the text, not occurrences: a line holding it twice adds one.
    int Count(const std::wstring& text) const
    {
        int count = 0;
        for (const std::wstring& line : Lines())
        {
            count += line.find(text) != std::wstring::npos ? 1 : 0;
        }
        return count;
    }

private:
    // The list is static because the hook calls a plain function, which has no object to store
    // into; being local to the function, it is built on first use.
    static std::vector<std::wstring>& Lines()
    {
        static std::vector<std::wstring> lines;
        return lines;
    }
    static void Record(std::wstring line) { Lines().push_back(std::move(line)); }
};

// A base folder with two shader folders, and a stand-in compiler first on PATH that copies the
// source to the /Fo path, logs each call and fails every source whose name holds "bad".
class ShaderCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The value is copied into a string because a later setenv may invalidate the pointer
        // getenv returned. The flag keeps an unset PATH apart from an empty one.
        const char* path = std::getenv("PATH");
        m_hadPath = path != nullptr;
        m_path = path ? path : "";
        // Each call is logged before the "bad" check, so failing runs count too. The loop
        // overwrites src with every argument and so ends with the last one, the source:
        // "/Fo/x/water.fxo /y/Water.fx" gives out=/x/water.fxo and src=/y/Water.fx. Only the file
        // name is tested for "bad", not its folder, and the exit comes before the copy, so a
        // failing effect leaves no output.
        const std::filesystem::path script =
            tools.Write("fxc", "#!/bin/sh\n"
                               "echo \"$*\" >> \"$(dirname \"$0\")/runs.txt\"\n"
                               "out=\"\"\n"
                               "for a in \"$@\"; do case \"$a\" in /Fo*) out=\"${a#/Fo}\";; esac; src=\"$a\"; done\n"
                               "case \"$(basename \"$src\")\" in *bad*) exit 3;; esac\n"
                               "cp \"$src\" \"$out\"\n");
        // The script needs its owner's execute bit, or the PATH search could not start it.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        UseStandIn(true);
        // The files cover the gathering rules: common.h exists in both folders with different
        // text, Sky.hlsl lies in a sub-folder, Stone.FX has an upper-case extension, and notes.txt
        // and Lighting.fxh must be left out.
        data.Write("first/common.h", "// first\n");
        data.Write("first/Water.fx", "// water\n");
        data.Write("first/notes.txt", "not a shader\n");
        data.Write("first/Deep/Sky.hlsl", "// sky\n");
        data.Write("second/common.h", "// second\n");
        data.Write("second/Lighting.fxh", "// not gathered\n");
        data.Write("second/Stone.FX", "// stone\n");
        // The order matters: on equal file names the copy from the later folder replaces the
        // earlier one.
        config.shaderFolders = {data.ProgramPath() + L"\\first", data.ProgramPath() + L"\\second"};
        config.defines = {3.0f, 3.0f, kShaderFeatureNormalMapping, false, false, false};
    }
    void TearDown() override
    {
        if (m_hadPath)
        {
            setenv("PATH", m_path.c_str(), 1);
        }
        else
        {
            // Setting an empty string instead would leave later tests with a PATH that exists,
            // which is not the state found at the start.
            unsetenv("PATH");
        }
    }
    // The stand-in first on PATH, or a PATH without any "fxc".
    void UseStandIn(bool on)
    {
        // The system folders stay in both cases because the script itself calls dirname, basename
        // and cp.
        const std::string path = on ? tools.Path().string() + ":/usr/bin:/bin" : std::string("/usr/bin:/bin");
        setenv("PATH", path.c_str(), 1);
    }
    ShaderCacheBuilder Builder(const std::string& version = "v1") const
    {
        return ShaderCacheBuilder(base.ProgramPath(), version);
    }
    // The script appends one line per call, so lines equal compiler runs since the test began.
    // Before the first run the file does not exist, the read fails at once and the answer is 0.
    int Runs() const
    {
        std::ifstream in(tools.Path() / "runs.txt");
        int lines = 0;
        for (std::string line; std::getline(in, line);)
        {
            ++lines;
        }
        return lines;
    }
    std::filesystem::path Source(const std::string& name) const { return base.Path() / "shader" / name; }
    std::filesystem::path Cache(const std::string& name) const { return base.Path() / "shadercache" / name; }
    // Reads the gathered copies under base, not the folders under data, so it reflects the last
    // Build and a changed source shows only after another one.
    std::string Fingerprint(const std::string& version = "v1") const
    {
        std::string out;
        EXPECT_EQ(MakeShaderFingerprint(version, base.ProgramPath() + L"\\shader", out), ShaderFingerprintResult::Made);
        return out;
    }

    // Separate folders keep the build's output, the shader sources, the compiler with its run log,
    // and the program's log from mixing.
    testsupport::TempFolder base;
    testsupport::TempFolder data;
    testsupport::TempFolder tools;
    testsupport::TempFolder logs;
    // Has to stay below logs: members are built in declaration order and this initialiser reads
    // that folder's path.
    LogLines log{logs.ProgramPath() + L"\\"};
    ShaderCacheConfig config;

private:
    std::string m_path;
    bool m_hadPath = false;
};

TEST_F(ShaderCacheTest, SourcesOfEveryFolderAreGatheredAndLaterFoldersWin)
{
    // The usual mask of a desktop session: the build itself must open nothing further.
    const mode_t previousMask = umask(022);
    ShaderCacheBuilder builder = Builder();
    const bool built = builder.Build(config, false, false);
    // The mask applies to the whole process, so it is put back before the ASSERT, which would
    // leave the test on failure.
    umask(previousMask);
    ASSERT_TRUE(built);
    EXPECT_EQ(testsupport::ReadFile(Source("common.h")), "// second\n");
    EXPECT_EQ(testsupport::ReadFile(Source("Water.fx")), "// water\n");
    // Sub-folders are flattened; their files keep their own names.
    EXPECT_EQ(testsupport::ReadFile(Source("Sky.hlsl")), "// sky\n");
    // On a case-sensitive file system this shows that gathered sources keep their case, unlike the
    // compiled effects, whose names are lower-cased.
    EXPECT_FALSE(std::filesystem::exists(Source("sky.hlsl")));
    EXPECT_TRUE(std::filesystem::exists(Source("Stone.FX")));
    EXPECT_FALSE(std::filesystem::exists(Source("notes.txt")));
    EXPECT_FALSE(std::filesystem::exists(Source("Lighting.fxh")));
    // The generated header is written beside the sources, and is built from the same defines the
    // config holds.
    EXPECT_EQ(testsupport::ReadFile(Source("GlobalShaderDefines.h")), MakeGlobalShaderDefines(config.defines));
    // The copies are the user's alone to change: the sources are compiled and run.
    EXPECT_EQ(std::filesystem::status(Source("common.h")).permissions() & std::filesystem::perms::others_write,
              std::filesystem::perms::none);
    // The folder is checked as well, since write access to a folder is enough to replace the files
    // in it.
    EXPECT_EQ(std::filesystem::status(base.Path() / "shader").permissions() & std::filesystem::perms::others_write,
              std::filesystem::perms::none);
}

TEST_F(ShaderCacheTest, FingerprintFollowsSourcesHeaderAndVersionOnly)
{
    ASSERT_TRUE(Builder().Build(config, false, false));
    const std::string first = Fingerprint();
    // The version leads and ends it; every hash text is 59 characters.
    EXPECT_EQ(first.rfind("v1 ", 0), 0u);
    // The tail is seven characters long: a blank, "03b", a blank and "v1".
    EXPECT_EQ(first.substr(first.size() - 7), " 03b v1");
    // The header, then common.h, GlobalShaderDefines.h, Sky.hlsl and the two effects.
    EXPECT_EQ(first.size(), 3 + 59 + 5 * 60 + 7);
    std::string unversioned;
    ASSERT_EQ(MakeShaderFingerprint("", base.ProgramPath() + L"\\shader", unversioned), ShaderFingerprintResult::Made);
    // Dropping "v1 " in front (3) and "v1" at the end (2) removes 5 characters, so 369 becomes 364
    // and the blank after "03b" stays.
    EXPECT_EQ(unversioned, first.substr(3, first.size() - 5)) << "no version: no leading blank, ends with \" 03b \"";

    struct Change
    {
        const char* name;
        std::function<void()> make;
        // Used only after the change; the fingerprint before it is always made with "v1".
        std::string version;
        bool differs;
    };
    // The changes add up, as neither the config nor the files are put back between cases. The
    // third case sets all features to 0 and so also removes the variance bit the second one added;
    // that bit alone had no effect on the header.
    const Change changes[] = {
        {"nothing", [] {}, "v1", false},
        {"variance shadows without shadow mapping (the header stays)",
         [this] { config.defines.enabledFeatures |= kShaderFeatureVarianceShadows; }, "v1", false},
        {"normal mapping", [this] { config.defines.enabledFeatures = 0; }, "v1", true},
        {"a source", [this] { data.Write("second/Stone.FX", "// stone, changed\n"); }, "v1", true},
        {"the version", [] {}, "v2", true},
    };
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.name);
        // Builds a new baseline from the state the earlier cases left, so each comparison measures
        // its own change alone.
        ASSERT_TRUE(Builder().Build(config, false, false));
        const std::string before = Fingerprint();
        change.make();
        // The second build carries the change into the gathered folder; without it the fingerprint
        // would still read the old copies.
        ASSERT_TRUE(Builder(change.version).Build(config, false, false));
        EXPECT_EQ(Fingerprint(change.version) != before, change.differs);
    }
}

TEST_F(ShaderCacheTest, WithoutPrecompiledEffectsNothingIsCompiled)
{
    std::filesystem::create_directories(base.Path() / "shadercache");
    // A stamp that matches no fingerprint would call for a rebuild if effects were compiled; its
    // text surviving shows that the cache was not touched.
    base.Write("shadercache/userconfig.dat", "stale");
    config.precompiledEffectFolders = {L"left over"};
    ShaderCacheBuilder builder = Builder();
    // The second argument asks for precompiled effects and the third forces a rebuild. Forcing
    // alone compiles nothing.
    ASSERT_TRUE(builder.Build(config, false, true));
    EXPECT_FALSE(builder.Rebuilt());
    EXPECT_EQ(Runs(), 0);
    EXPECT_FALSE(std::filesystem::exists(Cache("water.fxo")));
    EXPECT_EQ(testsupport::ReadFile(Cache("userconfig.dat")), "stale");
    EXPECT_TRUE(config.precompiledEffectFolders.empty());
    // Even when compiled effects are wanted, the choice falls back to the sources because the list
    // of precompiled folders is empty.
    EXPECT_EQ(builder.ChooseShaderFolder(true, config.precompiledEffectFolders), base.ProgramPath() + L"\\shader");
}

TEST_F(ShaderCacheTest, CompiledOnceThenOnlyAfterAChangeOrWhenForced)
{
    ShaderCacheBuilder builder = Builder();
    ASSERT_TRUE(builder.Build(config, true, false));
    EXPECT_TRUE(builder.Rebuilt());
    // Water.fx and Stone.FX are the two effects; Sky.hlsl is gathered but gets no compiler run of
    // its own.
    EXPECT_EQ(Runs(), 2) << "one process per effect";
    EXPECT_EQ(testsupport::ReadFile(Cache("water.fxo")), "// water\n");
    EXPECT_EQ(testsupport::ReadFile(Cache("stone.fxo")), "// stone\n") << "lower-case names";
    // The stamp is the fingerprint itself, which the next build compares to decide whether to
    // compile.
    EXPECT_EQ(testsupport::ReadFile(Cache("userconfig.dat")), Fingerprint());
    // The config's entry ends with a backslash, while the folder ChooseShaderFolder returns does
    // not.
    EXPECT_EQ(config.precompiledEffectFolders, std::vector<std::wstring>{base.ProgramPath() + L"\\shadercache\\"});
    EXPECT_EQ(builder.ChooseShaderFolder(true, config.precompiledEffectFolders), base.ProgramPath() + L"\\shadercache");
    EXPECT_EQ(builder.ChooseShaderFolder(false, config.precompiledEffectFolders), base.ProgramPath() + L"\\shader");
    // The command line: the quoted paths reach the compiler as single host arguments.
    const std::string runs = testsupport::ReadFile(tools.Path() / "runs.txt");
    EXPECT_NE(runs.find("/Tfx_2_0 /nologo /Gfp /Fo" + (base.Path() / "shadercache").string() + "/water.fxo " +
                        (base.Path() / "shader" / "Water.fx").string()),
              std::string::npos)
        << runs;

    // The stamp matches, so the count stays at 2; the forced build after it runs both effects
    // again and brings it to 4.
    ASSERT_TRUE(builder.Build(config, true, false));
    EXPECT_FALSE(builder.Rebuilt());
    EXPECT_EQ(Runs(), 2);
    ASSERT_TRUE(builder.Build(config, true, true));
    EXPECT_EQ(Runs(), 4);

    // A stored fingerprint cut short, one with a byte too many and a huge one: all rebuild.
    const std::string fingerprint = Fingerprint();
    // The shortened text and the one with an extra byte catch a comparison that looks only at a
    // common prefix. The last adds 1 << 20 = 1,048,576 bytes. Each pass ends with the right stamp
    // back in place, so the next starts from a valid cache.
    for (const std::string& stored :
         {fingerprint.substr(0, fingerprint.size() - 1), fingerprint + "x", fingerprint + std::string(1 << 20, 'x')})
    {
        base.Write("shadercache/userconfig.dat", stored);
        const int before = Runs();
        ASSERT_TRUE(builder.Build(config, true, false));
        EXPECT_EQ(Runs(), before + 2) << stored.size();
        EXPECT_EQ(testsupport::ReadFile(Cache("userconfig.dat")), fingerprint);
    }
}

TEST_F(ShaderCacheTest, AnEffectThatFailsLeavesTheOthersCompiledAndTheStampUnchanged)
{
    DebugLines debug;
    data.Write("second/bad.fx", "// fails\n");
    ASSERT_TRUE(Builder().Build(config, true, false));
    ASSERT_TRUE(std::filesystem::exists(Cache("water.fxo")));
    const std::string stamp = testsupport::ReadFile(Cache("userconfig.dat"));

    // A changed source with the failing effect: every other effect compiled, the stamp kept.
    data.Write("first/Water.fx", "// water, changed\n");
    // A second failing effect shows that the failures of one build are gathered into a single
    // line.
    data.Write("second/badtoo.fx", "// fails as well\n");
    ShaderCacheBuilder builder = Builder();
    ASSERT_TRUE(builder.Build(config, true, false)) << "a failed compile is no failed build";
    EXPECT_EQ(testsupport::ReadFile(Cache("water.fxo")), "// water, changed\n");
    EXPECT_TRUE(std::filesystem::exists(Cache("stone.fxo")));
    EXPECT_FALSE(std::filesystem::exists(Cache("bad.fxo")));
    EXPECT_EQ(testsupport::ReadFile(Cache("userconfig.dat")), stamp);
    // Only the second build can write both names, as badtoo.fx did not exist during the first;
    // hence exactly one line.
    EXPECT_EQ(debug.Count(L"First error @ 'bad.fx, badtoo.fx'"), 1);
    EXPECT_TRUE(config.precompiledEffectFolders.empty()) << "source shaders for this run";
    EXPECT_EQ(builder.ChooseShaderFolder(true, config.precompiledEffectFolders), base.ProgramPath() + L"\\shader");
    // The compiler did start and returned 3, which must not be reported as a process that could
    // not be created.
    EXPECT_EQ(log.Errors(L"failed to create process"), 0);
}

TEST_F(ShaderCacheTest, AMissingCompilerFailsEveryEffectAndTheGameUsesTheSources)
{
    DebugLines debug;
    UseStandIn(false);
    ASSERT_TRUE(Builder().Build(config, true, false));
    // One error per effect: the first failed start does not stop the build from trying the second.
    EXPECT_EQ(log.Errors(L"failed to create process 'fxc'"), 2);
    // Either order of the two effects is accepted; the sum of 1 still demands a single line naming
    // both.
    EXPECT_EQ(debug.Count(L"First error @ 'Water.fx, Stone.FX'") + debug.Count(L"First error @ 'Stone.FX, Water.fx'"),
              1);
    // With no stamp stored, a later build compiles again instead of taking the cache as complete.
    EXPECT_FALSE(std::filesystem::exists(Cache("userconfig.dat")));
    EXPECT_TRUE(config.precompiledEffectFolders.empty());
}

TEST_F(ShaderCacheTest, FoldersThatCannotBeMadeOrCleanedFailTheBuild)
{
    // The source folder's name taken by a file.
    base.Write("shader", "a file");
    EXPECT_FALSE(Builder().Build(config, false, false));
    // Frees the name again, so the next build gets past the source folder and fails at the cache
    // instead.
    std::filesystem::remove(base.Path() / "shader");

    // An old compiled effect that cannot be removed cancels the rebuild.
    std::filesystem::create_directories(Cache("water.fxo") / "inside");
    EXPECT_FALSE(Builder().Build(config, true, false));
    EXPECT_EQ(log.Errors(L"Could not delete old shader file. Build was canceled!"), 1);
    // Old effects are removed before the compiler starts, so a cancelled build has run nothing.
    EXPECT_EQ(Runs(), 0);
}

// An old compiled effect nobody may read is in the way all the same: it is removed, not passed
// over as absent (the rebuild would then fail to write over it).
TEST_F(ShaderCacheTest, AnOldEffectThatCannotBeReadIsRemoved)
{
    const std::filesystem::path old = Cache("water.fxo");
    std::filesystem::create_directories(old.parent_path());
    // The temporary stream closes at the end of this statement, so the text is written before the
    // file's rights are changed.
    std::ofstream(old) << "old";
    ASSERT_TRUE(testsupport::MakeUnreadableToChild(old));
    const std::wstring path = base.ProgramPath() + L"\\shadercache\\water.fxo";
    // Root passes over permission bits, so with root rights the file would be readable and the
    // case untested. The answer comes back as text and tells a refused removal from one that
    // claims success but leaves the file.
    const std::string told = testsupport::RunWithoutRootRights(
        [&]
        {
            const bool removed = RemoveShaderFile(path);
            return std::string(removed ? "removed" : "refused") +
                   (std::filesystem::exists(old) ? ", still there" : ", gone");
        });
    EXPECT_EQ(told, "removed, gone");
}
} // namespace
