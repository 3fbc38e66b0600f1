// The GUI's standard values: defaults, the configuration folder by screen size, typed reads,
// alignment words, and the start step that survives a missing object.
#include "GuiFixture.h"

#include "TempFolder.h"
#include "TestApplication.h"
#include "base/Application/ApplicationHooks.h"
#include "base/data/DataImpl.h"
#include "base/data/IniFile.h"
#include "base/gui/core/StdValues.h"
#include "base/gui/manager/GuiStartSteps.h"
#include "base/utils/ErrorImpl.h"

#include <cstdlib>
#include <filesystem>
#include <map>

using namespace gui;

namespace
{
// Lives outside the fixture because the debug hook is a plain function without access to it. It
// therefore outlasts a single test, and SetUp has to empty it.
std::vector<std::wstring> g_debugLines;

void RecordDebug(std::wstring line)
{
    g_debugLines.push_back(std::move(line));
}

// Every key of the standard values, typed as the bundled data types them.
const char* const kTypes = "guifontsize=ushort\nguicomponentresizetime=ushort\nguitimemovingin=ushort\n"
                           "guiblinkinterval=ulong\nguicomponentresizeover=float\nguidisabledcolorr=float\n"
                           "guidisabledcolora=float\nguifont=string\nguitextalignmenthor=string\n"
                           "guibuttonalphasensitive=bool\nguistartposmoveingin=vec3float\n";

// Fixture that records debug lines and can start the data store on files written for one test.
class StdValuesTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        g_debugLines.clear();
        // Debug output has to be on and sent to RecordDebug, or DebugLines would have nothing to
        // count.
        ERROR()->debugEnabled = true;
        ERROR()->SetDebugHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(&RecordDebug));
    }

    // Writes the given files below "init" and starts the store on them. The same folder serves for
    // objects and for types, so a test passes datatypes.ini together with its configuration files.
    // The files must be written before Init.
    void StartStore(const std::map<std::string, std::string>& files)
    {
        for (const auto& [path, text] : files)
        {
            folder.Write("init/" + path, text);
        }
        DataImpl* store = DATA();
        store->SetProgramFolder(folder.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        // A failed assertion here leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(store->Init());
    }

    // Counts the lines that contain the text. A line that holds it twice still counts once.
    int DebugLines(const std::wstring& text) const
    {
        int count = 0;
        for (const std::wstring& line : g_debugLines)
        {
            count += line.find(text) != std::wstring::npos ? 1 : 0;
        }
        return count;
    }

    // Belongs to the fixture so that the files remain for the whole test and not just for the call
    // of StartStore.
    testsupport::TempFolder folder;
};
} // namespace

TEST_F(StdValuesTest, DefaultsHoldTheHouseStyleWithTimesInTicks)
{
    const StdValues values;
    // The times agree with 50 ticks a second, the fraction dropped: 0.15 x 50 = 7.5 gives 7, and
    // 0.25 x 50 = 12.5 gives 12.
    EXPECT_EQ(values.componentResizeTime, 7) << "0.15 s";
    EXPECT_EQ(values.timeMovingIn, 12) << "0.25 s";
    EXPECT_EQ(values.itemsShowing, 0);
    EXPECT_EQ(values.fontName, L"Arial");
    EXPECT_EQ(values.fontSize, 10);
    EXPECT_EQ(values.blinkInterval, 50u);
    EXPECT_EQ(values.disabledColor, (GuiColor{1.0f, 1.0f, 1.0f, 0.2f}));
    EXPECT_TRUE(values.buttonAlphaSensitive);
    EXPECT_EQ(values.GetAlignmentFlags(), kAlignLeft | kAlignMiddle | kAlignFit);

    // Containers copy the blink values when they are built.
    STDVALUES()->blinkInterval = 9;
    Container built(nullptr, GuiTypeContainer);
    EXPECT_EQ(built.blinkInterval, 9u);
}

TEST_F(StdValuesTest, AlignmentWordsGiveTheirBits)
{
    // The same words and bits as in Text::SetTextAlignment, so both have to change together.
    // Center, bottom and noclip give 3 + 128 = 131; left, middle and fit give 12 + 64 = 76. Words
    // compare exactly, and a word that is not known counts as left, middle or fit.
    const struct
    {
        const wchar_t* horizontal;
        const wchar_t* vertical;
        const wchar_t* clipping;
        std::uint32_t flags;
    } cases[] = {
        {L"center", L"bottom", L"noclip", 131},
        {L"left", L"middle", L"fit", 76},
        {L"right", L"top", L"fit", 16 | 32 | 64},
        {L"Center", L"Bottom", L"NoClip", 76},
        {L"", L"", L"", 76},
    };
    StdValues values;
    for (const auto& c : cases)
    {
        values.textAlignmentHorizontal = c.horizontal;
        values.textAlignmentVertical = c.vertical;
        values.textClipping = c.clipping;
        EXPECT_EQ(values.GetAlignmentFlags(), c.flags)
            << std::string(c.horizontal, c.horizontal + wcslen(c.horizontal));
    }
}

TEST_F(StdValuesTest, TheFolderOfTheScreenSizeWinsOverTheGeneralOne)
{
    // Both files set the same key to different values, so the font size tells which one was read.
    StartStore({{"datatypes.ini", kTypes},
                {"menucontrollers/stdvalues.ini", "guifontsize = 14\n"},
                {"menucontrollers/1024x768/stdvalues.ini", "guifontsize = 20\n"}});
    // 1024 x 768 has a folder of its own and gives 20. 1280 x 1024 has none, so the general folder
    // is used and gives 14.
    for (const auto& [width, height, folderName, size] :
         {std::tuple{1024, 768, L"menucontrollers\\1024x768", 20}, std::tuple{1280, 1024, L"menucontrollers", 14}})
    {
        screen.width = width;
        screen.height = height;
        // New values for each screen size, so nothing read for the first one is carried into the
        // second.
        StdValues values;
        std::wstring found;
        ASSERT_TRUE(values.FindConfigFolder(found));
        EXPECT_EQ(found, folderName);
        // ReadConfig looks for the folder itself. The call of FindConfigFolder above only makes
        // the choice visible.
        ASSERT_TRUE(values.ReadConfig());
        EXPECT_EQ(values.fontSize, size);
    }
}

TEST_F(StdValuesTest, OnlyKeysPresentWithTheirTypeAreTaken)
{
    // The object holds ten typed keys and one untyped key. guidisabledcolora is the reverse case:
    // it has a type but is not in the object.
    StartStore({{"datatypes.ini", kTypes},
                {"menucontrollers/stdvalues.ini",
                 "guifontsize = 12\nguicomponentresizetime = 150\nguitimemovingin = 0\nguiblinkinterval = 70\n"
                 "guicomponentresizeover = 1.5\nguidisabledcolorr = 0.25\nguifont = Gentium\n"
                 "guitextalignmenthor = center\nguibuttonalphasensitive = 0\nguistartposmoveingin = 0.5,0.25,0\n"
                 // Untyped in the data types: never a variable, so the default stays.
                 "guitextcolorr = 0.5\n"}});
    StdValues values;
    ASSERT_TRUE(values.ReadConfig());
    EXPECT_EQ(values.fontSize, 12);
    // Milliseconds in the file become ticks in the field: 150 ms are 7.5 ticks, stored as 7.
    EXPECT_EQ(values.componentResizeTime, 7) << "150 ms";
    // A zero that is present counts as a value and replaces the default of 12.
    EXPECT_EQ(values.timeMovingIn, 0) << "0 ms";
    EXPECT_EQ(values.blinkInterval, 70u);
    EXPECT_FLOAT_EQ(values.componentResizeOver, 1.5f);
    EXPECT_FLOAT_EQ(values.disabledColor.r, 0.25f);
    EXPECT_FLOAT_EQ(values.disabledColor.a, 0.2f) << "a key not in the object keeps its value";
    EXPECT_EQ(values.fontName, L"gentium") << "the data store lower-cases its texts";
    EXPECT_EQ(values.GetHorizontalAlignment(), L"center");
    EXPECT_FALSE(values.buttonAlphaSensitive);
    EXPECT_FLOAT_EQ(values.startPosMovingIn.x, 0.5f);
    // The 0.5 in the file is not taken, because the key has no type.
    EXPECT_FLOAT_EQ(values.textColor.r, 0.0f);

    // Nothing was added to the object.
    ASSERT_TRUE(DATA()->SelectObjectParameters(L"menucontrollers", L"stdvalues"));
    // Asking for a key that is absent, such as guidisabledcolora, must not create it. The object
    // therefore still has eleven entries after ReadConfig.
    EXPECT_EQ(DATA()->GetSelectedParameters()->size(), 11u);
}

TEST_F(StdValuesTest, ALoneFontSizeChangesNothingElse)
{
    StartStore({{"datatypes.ini", kTypes}, {"menucontrollers/stdvalues.ini", "guifontsize = 12\n"}});
    StdValues values;
    // Compared with a second, untouched object, so this test need not be edited when a default
    // changes.
    const StdValues defaults;
    ASSERT_TRUE(values.ReadConfig());
    EXPECT_EQ(values.fontSize, 12);
    EXPECT_EQ(values.fontName, defaults.fontName);
    EXPECT_EQ(values.componentResizeTime, defaults.componentResizeTime);
    EXPECT_EQ(values.disabledColor, defaults.disabledColor);
    EXPECT_EQ(values.blinkInterval, defaults.blinkInterval);
    EXPECT_EQ(values.buttonAlphaSensitive, defaults.buttonAlphaSensitive);
}

TEST_F(StdValuesTest, WronglyTypedKeysKeepTheirDefaults)
{
    // The keys are typed otherwise than the values expect.
    StartStore({{"datatypes.ini", "guifontsize=float\nguiblinkinterval=string\nguifont=long\n"
                                  "guidisabledcolorr=bool\n"},
                {"menucontrollers/stdvalues.ini", "guifontsize = 12\nguiblinkinterval = 3\nguifont = 7\n"
                                                  "guidisabledcolorr = 1\n"}});
    StdValues values;
    const StdValues defaults;
    // A wrong type is no failure of the read as a whole: the key is passed over and the result is
    // still true. The file's 12, 3 and 7 differ from the defaults 10, 50 and "Arial", so a value
    // taken by mistake would show.
    EXPECT_TRUE(values.ReadConfig());
    EXPECT_EQ(values.fontSize, defaults.fontSize);
    EXPECT_EQ(values.blinkInterval, defaults.blinkInterval);
    EXPECT_EQ(values.fontName, defaults.fontName);
    EXPECT_EQ(values.disabledColor, defaults.disabledColor);
}

TEST_F(StdValuesTest, TheStartGoesOnWithoutAStdValuesObject)
{
    // The folder exists and holds an object, but none called stdvalues. The search must therefore
    // test for the object and not just for the folder.
    StartStore({{"datatypes.ini", kTypes}, {"menucontrollers/other.ini", "guifontsize = 12\n"}});
    // Filled beforehand to show that a failed search leaves its output parameter alone.
    std::wstring found = L"unchanged";
    EXPECT_FALSE(STDVALUES()->FindConfigFolder(found));
    EXPECT_EQ(found, L"unchanged");
    EXPECT_FALSE(STDVALUES()->ReadConfig());

    TestApplication application;
    // The step reports success even though the read fails, so a missing object does not stop the
    // start and the defaults stay in force.
    EXPECT_TRUE(StartGuiStandardValues(application));
    // The direct ReadConfig above failed as well, so a single line shows that the message comes
    // from the start step and not from ReadConfig.
    EXPECT_EQ(DebugLines(L"Gui std values initialization failed!"), 1);
    EXPECT_EQ(STDVALUES()->fontSize, 10);
}

TEST_F(StdValuesTest, TheBundledDataTypesEveryKeyAsItIsRead)
{
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    // Without the environment variable the path starts at the working directory. Either way the
    // data folder is looked for three levels above.
    const std::filesystem::path types =
        std::filesystem::path(source ? source : ".") / ".." / ".." / ".." / "data" / "init" / "datatypes.ini";
    std::map<std::string, std::string> typed;
    std::string text = testsupport::ReadFile(types);
    std::size_t start = 0;
    while (start < text.size())
    {
        // A last line without a line break ends at the text's size.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const std::size_t equals = line.find('=');
        // Comment lines and lines without an equals sign carry no type.
        if (line.rfind("//", 0) == 0 || equals == std::string::npos)
        {
            continue;
        }
        // Also strips the carriage return of files with Windows line ends. For a word of blanks
        // only, the first erase removes everything, and the second starts at npos + 1, which is 0,
        // and so is harmless.
        const auto trim = [](std::string word)
        {
            word.erase(0, word.find_first_not_of(" \t\r"));
            word.erase(word.find_last_not_of(" \t\r") + 1);
            return word;
        };
        typed[trim(line.substr(0, equals))] = trim(line.substr(equals + 1));
    }
    const auto keys = StdValues::ConfigKeyTypes();
    // The number of keys is fixed here, so adding or removing one means changing this number along
    // with the bundled file.
    EXPECT_EQ(keys.size(), 69u);
    for (const auto& [key, type] : keys)
    {
        // The index operator makes an empty entry for a key the file lacks, so a missing type
        // shows up as a failed comparison that names the key.
        EXPECT_EQ(typed[key], type) << key;
    }
}
