/*
 * Checks how an application reads and applies its packed version file. The fixture makes a
 * temporary folder the working directory and WriteDef puts a packed text there under the name the
 * reader looks for. Reading yields a VersionDef that holds either the parsed values or a fault.
 * Applying then moves those values into the application and into process-wide state: base folders,
 * active content packs and the busy wait. That state outlives a single application object, so the
 * fixture and the loops reset it between runs.
 */
#include "MinimalApplication.h"
#include "TempFolder.h"
#include "WithoutRootRights.h"

#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"
#include "base/Application/IniReaders.h"
#include "base/Application/VersionDef.h"

#include "base/data/IniFile.h"
#include "base/utils/Compression.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
// Opens the two start-up steps to the tests. Read does both, while ReadOnly stops before applying,
// so a test can look at the parsed values and also check that reading alone had no effect.
class TestApplication : public MinimalApplication
{
public:
    bool Read() { return ApplyVersionDef(ReadVersionDef()); }
    VersionDef ReadOnly() const { return ReadVersionDef(); }
};

// Packs the text the way the build does; short texts get a comment line so they shrink.
std::string Pack(std::string text)
{
    // Compress refuses a text it cannot shrink, so the loop grows the text until it succeeds. The
    // size and pointer are taken anew on each pass because appending changes both.
    Compression compression;
    while (!compression.Compress(static_cast<std::uint32_t>(text.size()),
                                 reinterpret_cast<const std::uint8_t*>(text.data())))
    {
        // The leading line break ends an unfinished last line, so the filler never becomes part of
        // a value. Each round adds 516 characters, nearly all of them the same and therefore easy
        // to pack.
        text += "\n//" + std::string(512, '-') + "\n";
    }
    // The length is passed explicitly because packed bytes may contain zeros, which would cut a
    // plain C string short.
    return "COMP" + std::string(reinterpret_cast<const char*>(compression.GetBuffer()), compression.GetSize());
}

// The seven folder keys a version file cannot do without. savepath is left out on purpose, since
// it is needed only when user documents are off. The text ends with a line break so that tests can
// append more keys directly.
const std::string kFolders = "initpath=init\ncastpath=cast\naudiopath=audio\ntextpath=text\n"
                             "levelpath=levels\nshaderpath=shader\nobjectsetpath=objectsets\n";

class VersionFileTest : public ::testing::Test
{
protected:
    // The old working directory must be stored before it is changed. The environment variables are
    // set before ResetBaseFolders, so base folders worked out later lie in the temporary home and
    // not in that of the real user.
    void SetUp() override
    {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(work.Path());
        setenv("XDG_DOCUMENTS_DIR", (home.Path() / "Documents").c_str(), 1);
        setenv("XDG_DATA_HOME", (home.Path() / "share").c_str(), 1);
        ResetBaseFolders();
    }
    // Leaves the temporary folder before the fixture's members are destroyed, so the process does
    // not stay in a directory that is going away. The base folders are reset only after the
    // variables are gone, and the shared set of content packs is emptied because other tests
    // expect to start without any.
    void TearDown() override
    {
        std::filesystem::current_path(m_previous);
        unsetenv("XDG_DOCUMENTS_DIR");
        unsetenv("XDG_DATA_HOME");
        ResetBaseFolders();
        ActiveContentPacks().clear();
        DestroySingletons();
    }
    // The test program's title names the version file.
    static std::string DefName()
    {
        const std::wstring title = GetExecutableTitle();
        // Narrows character by character, which is right only for a title in plain ASCII.
        return std::string(title.begin(), title.end()) + ".def";
    }
    // Tests call this repeatedly in a loop; each call has to replace the file of the pass before.
    void WriteDef(const std::string& text) const { work.Write(DefName(), Pack(text)); }

    // The working directory during a test; the version file lies here.
    testsupport::TempFolder work;
    // Stands in for the user's home, so a test can tell whether a Documents folder was created.
    testsupport::TempFolder home;
    std::filesystem::path m_previous;
};
} // namespace

// Without savepath the file is accepted only if user documents are on, and only the exact text 1
// turns them on.
TEST_F(VersionFileTest, SavePathIsRequiredOnlyWithoutDocuments)
{
    struct Case
    {
        // The raw text after usewindocuments=, kept as text so that spellings such as 01 can be
        // tried.
        const char* documents;
        bool withSavePath;
        bool accepted;
    };
    // "true" and "01" count as off: both lack a savepath here and are refused just like "0". The
    // last row shows that "0" is fine once a savepath is given.
    const Case cases[] = {
        {"1", false, true}, {"0", false, false}, {"true", false, false}, {"01", false, false}, {"0", true, true},
    };
    for (const auto& c : cases)
    {
        WriteDef("lang=en\nusewindocuments=" + std::string(c.documents) + "\n" + kFolders +
                 (c.withSavePath ? "savepath=save\n" : ""));
        TestApplication app;
        EXPECT_EQ(app.Read(), c.accepted) << c.documents << " " << c.withSavePath;
        if (c.accepted)
        {
            // Checked for accepted files only, because a refused one is not expected to set flags.
            EXPECT_EQ((app.GetAppFlags() & kAppFlagUseDocuments) != 0, std::string(c.documents) == "1");
        }
        // Drops the base folders chosen in this pass, so a row with documents on cannot influence
        // the next one.
        ResetBaseFolders();
    }
}

// All folder keys are present, so the missing lang alone causes the failure. The empty list shows
// that no folders had been taken over by then.
TEST_F(VersionFileTest, MissingLangFailsBeforeAnyFolderList)
{
    WriteDef("usewindocuments=1\n" + kFolders);
    TestApplication app;
    EXPECT_FALSE(app.Read());
    EXPECT_TRUE(app.GetInitFolders().empty());
}

TEST_F(VersionFileTest, ContentFoldersFramedAroundTheListedOnes)
{
    // Repeating a key adds another value to its list, which is how two appdatasubfolder entries
    // and two spellings of one content pack get in.
    WriteDef("lang=de\napplicationversion=v1.2\nusewindocuments=1\ndlcsubfolder=extra\n"
             "appdatasubfolder=A\nappdatasubfolder=B\nactivedlclist=Jungle\nactivedlclist=JUNGLE\n"
             "startstate=ingame\nperftest_burn=5\n" +
             kFolders);
    TestApplication app;
    ASSERT_TRUE(app.Read());
    const std::wstring appData = GetAppDataFolder();
    // Order matters here: first the appdatasubfolder entries in file order, then the folder from
    // initpath, and last the dlcsubfolder entry.
    const std::vector<std::wstring> expected = {appData + L"\\A\\init", appData + L"\\B\\init", L"init",
                                                appData + L"\\extra\\init"};
    EXPECT_EQ(app.GetInitFolders(), expected);
    EXPECT_EQ(app.GetLanguageCode(), L"de");
    EXPECT_EQ(app.GetVersion(), L"v1.2");
    EXPECT_EQ(app.GetStartStateName(), "ingame");
    // Jungle and JUNGLE become one entry, because names are put in lower case before they enter
    // the set.
    EXPECT_EQ(ActiveContentPacks(), (std::set<std::wstring>{L"jungle"}));
    EXPECT_TRUE(IsBusyWaitOn());
    EXPECT_FLOAT_EQ(GetBusyWaitMilliseconds(), 5.0f);
    // Applying the file also creates the log folder below the user's documents.
    EXPECT_TRUE(std::filesystem::is_directory(home.Path() / "Documents" / "Menagerie" / "log"));
}

// Scrambling needs both a key and a list of file types, and a busy wait that is not above 0 stays
// off.
TEST_F(VersionFileTest, ZeroBusyWaitAndScramblingNeedTheirKeys)
{
    WriteDef("lang=en\nusewindocuments=1\nperftest_burn=0\nencryption=1\nencryptionkey=k\n" + kFolders);
    TestApplication app;
    EXPECT_FALSE(app.Read()) << "scrambling needs the file type list";

    // The same scrambling settings pass once the type list is there. The -3 is no error either; it
    // merely leaves the busy wait off.
    WriteDef("lang=en\nusewindocuments=1\nperftest_burn=-3\nencryption=1\nencryptionkey=k\n"
             "encryptfiletypelist=nif\n" +
             kFolders);
    TestApplication scrambled;
    ASSERT_TRUE(scrambled.Read());
    EXPECT_TRUE(scrambled.IsScrambling());
    EXPECT_EQ(scrambled.GetScrambleKey(), "k");
    EXPECT_FALSE(IsBusyWaitOn());
}

// Each row breaks the file in another way and expects the fault as a returned value, with its
// caption and text, and no folder created on disk.
TEST_F(VersionFileTest, ReadingGivesTheFaultAsAValueAndChangesNothing)
{
    const std::wstring title = GetExecutableTitle();
    struct Case
    {
        const char* name;
        std::string bytes; // empty: no file at all
        // True if the fault arose before the folder lists were read. A missing lang counts as
        // such, a missing castpath does not.
        bool beforeFolders;
        std::wstring caption;
        std::wstring text;
    };
    // The plain row lacks the COMP mark and the damaged row has the mark but no valid stream; both
    // give the same message. The length 8 in the damaged row keeps the zero bytes that would
    // otherwise end the string.
    const Case cases[] = {
        {"missing", "", true, L"Error", title + L".def not found! Please try to reinstall application " + title + L"."},
        {"plain", "lang=en\n" + kFolders, true, L"Version.Def", L"Version.def could not be opened!"},
        {"damaged", std::string("COMP\x05\x00\x00\x00", 8) + "garbage that is no packed stream", true, L"Version.Def",
         L"Version.def could not be opened!"},
        {"no language", Pack("usewindocuments=1\n" + kFolders), true, L"Version.Def", L"entry \"lang\" not found"},
        {"no cast folders", Pack("lang=en\nusewindocuments=1\ninitpath=init\n"), false, L"Version.Def",
         L"castpath error"},
    };
    for (const Case& c : cases)
    {
        // Removing a file that does not exist is no error, so the first pass needs no special
        // case. For the missing row this is what guarantees that no file is left over.
        std::filesystem::remove(work.Path() / DefName());
        if (!c.bytes.empty())
        {
            work.Write(DefName(), c.bytes);
        }
        TestApplication app;
        const VersionDef def = app.ReadOnly();
        // Must be an ASSERT, since the lines below dereference the fault.
        ASSERT_TRUE(def.fault.has_value()) << c.name;
        EXPECT_EQ(def.fault->beforeFolders, c.beforeFolders) << c.name;
        EXPECT_EQ(def.fault->caption, c.caption) << c.name;
        EXPECT_EQ(def.fault->text, c.text) << c.name;
        // Applying would create this folder, so its absence shows that ReadOnly stayed free of
        // side effects.
        EXPECT_FALSE(std::filesystem::exists(home.Path() / "Documents")) << c.name;
    }
}

// A version file that is there but cannot be read is no missing file: the player is told it
// cannot be read, and why, instead of being sent to reinstall.
TEST_F(VersionFileTest, AFileThatCannotBeReadIsNotCalledMissing)
{
    // The file has to be written before its read permission is taken away.
    WriteDef("lang=en\nusewindocuments=1\n" + kFolders);
    ASSERT_TRUE(testsupport::OpenFolderToChild(work.Path()));
    ASSERT_TRUE(testsupport::MakeUnreadableToChild(work.Path() / DefName()));
    // Root may read a file whatever its permission bits say, so the read has to happen without
    // root rights. The result comes back as one string of three lines: message, kind and
    // description.
    const std::string told = testsupport::RunWithoutRootRights(
        []
        {
            TestApplication app;
            const VersionDef def = app.ReadOnly();
            if (!def.fault)
            {
                // Spelled as std::string because both returns of the lambda must have the same
                // type.
                return std::string("no fault");
            }
            const bool unreadable = def.fault->fault.kind == StartFaultKind::unreadable;
            return ToNarrow(def.fault->text) + "\n" + (unreadable ? "unreadable" : "other") + "\n" +
                   ToNarrow(DescribeStartFault(def.fault->fault));
        });
    // Cuts off the last line, which holds the description. If the answer was "no fault" there is
    // no line break, rfind gives npos and the whole string is compared, so the failure shows what
    // came back.
    EXPECT_EQ(told.substr(0, told.rfind('\n')), "Version.def could not be opened!\nunreadable");
    // Only the end of the path is compared, because the temporary folder in front of it differs
    // from run to run.
    const std::string described = "/" + DefName() + ": the file cannot be read (Permission denied). The program ends.";
    EXPECT_TRUE(told.ends_with(described)) << told;
}

// Looks at every parsed value first, and afterwards at the application and the process, which must
// still be untouched.
TEST_F(VersionFileTest, AGoodFileIsReadWholeAndOnlyApplyingUsesIt)
{
    WriteDef("lang=de\napplicationname=Zoo\napplicationversion=v1.2\nusewindocuments=1\ndeveloper=1\n"
             "appdatasubfolder=A\nactivedlclist=Jungle\nstartstate=ingame\nstartlevel=island\n"
             "perftest_burn=2.5\nencryption=1\nencryptionkey=k\nencryptfiletypelist=nif\n" +
             kFolders);
    TestApplication app;
    const VersionDef def = app.ReadOnly();
    ASSERT_FALSE(def.fault.has_value());
    ASSERT_NE(def.file, nullptr);
    EXPECT_EQ(def.languageCode, L"de");
    EXPECT_EQ(def.applicationName, L"Zoo");
    EXPECT_EQ(def.applicationVersion, L"v1.2");
    EXPECT_TRUE(def.useDocuments);
    EXPECT_TRUE(def.developer);
    // Only asks for the base folder to build the expected paths; the check further down shows that
    // Documents is still not created.
    const std::wstring appData = GetAppDataFolder();
    EXPECT_EQ(def.initFolders, (std::vector<std::wstring>{appData + L"\\A\\init", L"init"}));
    // The subfolder entry ends in level although levelpath says levels: the name below the
    // application data folder is fixed and does not follow the key's value.
    EXPECT_EQ(def.levelFolders, (std::vector<std::wstring>{appData + L"\\A\\level", L"levels"}));
    // Object sets get no application data entry, unlike the init and level folders above.
    EXPECT_EQ(def.objectSetFolders, std::vector<std::wstring>{L"objectsets"});
    EXPECT_TRUE(def.saveFolders.empty()) << "user documents need no save path";
    // Still spelled as in the file. The lower case form appears only when the packs are applied.
    EXPECT_EQ(def.contentPacks, std::vector<std::wstring>{L"Jungle"});
    EXPECT_EQ(def.startState, "ingame");
    EXPECT_EQ(def.startLevel, "island");
    // An exact comparison is fine, as 2.5 has an exact binary form.
    EXPECT_EQ(def.busyWaitMilliseconds, 2.5f);
    EXPECT_TRUE(def.scramble);
    EXPECT_EQ(def.scrambleKey, "k");
    EXPECT_EQ(def.scrambledTypes, std::vector<std::wstring>{L"nif"});

    // Nothing of it is in use until the application applies it.
    EXPECT_TRUE(app.GetInitFolders().empty());
    EXPECT_TRUE(ActiveContentPacks().empty());
    EXPECT_FALSE(std::filesystem::exists(home.Path() / "Documents"));
    // The file says developer=1, and def.developer is already true, but the flag is set only by
    // applying.
    EXPECT_EQ(app.GetAppFlags() & kAppFlagDeveloper, 0u);
}

// Leaves out one required folder key per pass and expects the message to name it, for example
// "castpath error".
TEST_F(VersionFileTest, EachMissingRequiredKeyNamesItself)
{
    const std::string keys[] = {"initpath",  "castpath",   "audiopath",    "textpath",
                                "levelpath", "shaderpath", "objectsetpath"};
    for (const std::string& missing : keys)
    {
        std::string text = "lang=en\nusewindocuments=1\n";
        for (const std::string& key : keys)
        {
            // Writes key=folder for every key but the missing one, which adds nothing.
            text += key == missing ? std::string() : key + "=folder\n";
        }
        WriteDef(text);
        TestApplication app;
        const VersionDef def = app.ReadOnly();
        ASSERT_TRUE(def.fault.has_value()) << missing;
        EXPECT_EQ(def.fault->caption, L"Version.Def");
        EXPECT_EQ(def.fault->text, ToWide(missing + " error"));
        EXPECT_FALSE(def.fault->beforeFolders);
    }

    // Requirements that depend on other keys. The first row never mentions usewindocuments, so a
    // savepath is needed; either half missing from the scrambling settings gives the same message.
    const struct
    {
        const char* name;
        std::string text;
        std::wstring box;
    } others[] = {
        {"no save folders", "lang=en\n" + kFolders, L"savepath error"},
        {"scrambling without its key", "lang=en\nusewindocuments=1\nencryption=1\nencryptfiletypelist=nif\n" + kFolders,
         L"encryption error"},
        {"scrambling without types", "lang=en\nusewindocuments=1\nencryption=1\nencryptionkey=k\n" + kFolders,
         L"encryption error"},
    };
    for (const auto& c : others)
    {
        WriteDef(c.text);
        TestApplication app;
        const VersionDef def = app.ReadOnly();
        ASSERT_TRUE(def.fault.has_value()) << c.name;
        EXPECT_EQ(def.fault->text, c.box) << c.name;
    }
}

// A key that is present but empty is accepted, even lang, whereas a file without lang is refused.
// The busy wait is tried with positive, zero, negative, absent, empty and non-numeric values.
TEST_F(VersionFileTest, KeysWithoutValuesAndTheBusyWait)
{
    struct Case
    {
        const char* burn; // null: no key
        bool on;
        float milliseconds;
    };
    // Only a value above 0 turns the wait on. The number is stored even when the wait stays off,
    // as -1 shows, while empty and non-numeric texts read as 0.
    const Case cases[] = {{"5", true, 5.0f},      {"0", false, 0.0f}, {"-1", false, -1.0f},
                          {nullptr, false, 0.0f}, {"", false, 0.0f},  {"soon", false, 0.0f}};
    for (const Case& c : cases)
    {
        // Starts each pass with the wait on, so an expected off must come from applying the file
        // and cannot be the initial state.
        SetBusyWaitOn(true);
        SetBusyWaitMilliseconds(0.0f);
        WriteDef("lang=\napplicationversion=\nstartstate=\nstartlevel=\nusewindocuments=1\n" + kFolders +
                 (c.burn ? "perftest_burn=" + std::string(c.burn) + "\n" : ""));
        TestApplication app;
        ASSERT_TRUE(app.Read()) << (c.burn ? c.burn : "none");
        EXPECT_EQ(IsBusyWaitOn(), c.on) << (c.burn ? c.burn : "none");
        // Without the key no stored number is checked, only that the wait is off.
        if (c.burn)
        {
            EXPECT_FLOAT_EQ(GetBusyWaitMilliseconds(), c.milliseconds) << c.burn;
        }
        // Each text key that is there without a value is an empty text.
        EXPECT_EQ(app.GetLanguageCode(), L"");
        EXPECT_EQ(app.GetVersion(), L"");
        EXPECT_EQ(app.GetStartStateName(), "");
        ResetBaseFolders();
    }
}

// Oversized input must be refused while reading, with a reason, before a single folder reaches the
// application.
TEST_F(VersionFileTest, AbsurdFilesAreRefusedBeforeAnythingIsUsed)
{
    // A valid file to begin with, so the 5000 additional initpath values are the only thing wrong
    // with it. The next text does the same with 5000 different keys.
    std::string manyValues = "lang=en\nusewindocuments=1\n" + kFolders;
    for (int i = 0; i < 5000; ++i)
    {
        manyValues += "initpath=f" + std::to_string(i) + "\n";
    }
    std::string manyKeys = "lang=en\nusewindocuments=1\n" + kFolders;
    for (int i = 0; i < 5000; ++i)
    {
        manyKeys += "key" + std::to_string(i) + "=1\n";
    }
    // A container that declares 3 GB of text: refused before anything is unpacked.
    std::string declared = Pack("lang=en\n");
    for (int i = 0; i < 8; ++i)
    {
        declared[10 + i] = i == 4 ? '\x01' : (i == 3 ? '\x40' : '\0');
    }
    // The rows exceed different measures. Repeated characters pack very well, so the large text is
    // big only once unpacked, while the large file is big on disk: 4 + 300 * 1024 = 307204 bytes.
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"long list", Pack(manyValues)},
        {"many keys", Pack(manyKeys)},
        {"long value", Pack("lang=en\nusewindocuments=1\n" + kFolders + "textpath=" + std::string(5000, 't') + "\n")},
        {"long line", Pack("lang=" + std::string(200000, 'e') + "\n")},
        {"large text", Pack("lang=en\n//" + std::string(2 * 1024 * 1024, '-') + "\n")},
        {"declared size", declared},
        {"large file", "COMP" + std::string(300 * 1024, '\x5a')},
    };
    for (const auto& c : cases)
    {
        // Written directly and not through WriteDef, because the rows already hold the final file
        // bytes.
        work.Write(DefName(), c.bytes);
        TestApplication app;
        const VersionDef def = app.ReadOnly();
        ASSERT_TRUE(def.fault.has_value()) << c.name;
        EXPECT_TRUE(def.fault->beforeFolders) << c.name;
        // The shown text is the same for all rows; what tells them apart is left to the reason,
        // which must therefore not be empty.
        EXPECT_EQ(def.fault->text, L"Version.def could not be opened!") << c.name;
        EXPECT_FALSE(def.fault->reason.empty()) << c.name;
        EXPECT_FALSE(app.Read()) << c.name;
        EXPECT_TRUE(app.GetInitFolders().empty()) << c.name;
    }
}

namespace
{
// Shared by both hooks and never reset by them, so the test sets it to 0 before each pass.
int g_developerSteps = 0;

// Counts only if developer mode is already on when the hook runs, so it also checks that the flag
// is set before the hooks are called. It returns true to report success and let applying go on.
bool CountDeveloperStep(Application& application)
{
    g_developerSteps += application.IsDeveloperMode() ? 1 : 0;
    return true;
}
} // namespace

TEST_F(VersionFileTest, DeveloperModeReachesTheGraphicAndQuestSwitches)
{
    // The hooks are process-wide. The test changes two entries in a copy, so the others keep
    // working, and needs the untouched copy to put everything back.
    const ApplicationHooks saved = ApplicationHooks::Get();
    ApplicationHooks hooks = saved;
    hooks.systems.graphicDeveloperMode = CountDeveloperStep;
    hooks.systems.questDeveloperMode = CountDeveloperStep;
    ApplicationHooks::Install(hooks);
    for (const char* developer : {"1", "0"})
    {
        g_developerSteps = 0;
        WriteDef("lang=en\nusewindocuments=1\ndeveloper=" + std::string(developer) + "\n" + kFolders);
        TestApplication app;
        // An EXPECT and not an ASSERT: an early return would skip the line that restores the
        // hooks.
        EXPECT_TRUE(app.Read());
        // One count from each of the two hooks makes 2; with developer=0 neither may count.
        EXPECT_EQ(g_developerSteps, std::string(developer) == "1" ? 2 : 0) << developer;
        ResetBaseFolders();
    }
    ApplicationHooks::Install(saved);
}
