// The settings screen on the test GUI over a small options file: rows by kind, the steps at the
// ends of a value list, the presets carried out in the next frame, Ok with and without a restart
// question, and Cancel going back to "config.ini".
#include "ScreenTest.h"

#include "base/Application/LanguageImpl.h"
#include "base/Application/Options.h"
#include "base/data/DataImpl.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiMapSelection.h"
#include "game/screens/GuiSettings.h"
#include "platform/win32/MessageBox.h"

#include <fstream>
#include <sstream>

namespace
{
// The message box presenter is a plain function without access to the fixture, so it reaches the
// running test's list through this pointer. SetUp sets it and TearDown clears it.
std::vector<std::wstring>* g_questions = nullptr;

// Takes the place of the system's message box: it records the text and answers No at once, so no
// test waits for a click. It needs g_questions to be set.
int AnswerNo(HWND, const std::wstring& text, const std::wstring&, UINT)
{
    g_questions->push_back(text);
    return IDNO;
}

// One option for each case the tests need. The first four carry NeedRestart, Shadow is a graphics
// option without it, Gap has no value list, and Language has a list of one value. SortIndex gives
// the order in which the rows are expected, and Ordner the category they appear under.
const char* kOptions = "[GraphicQuality]\nOrdner=graphics\nDefaultvalue=middle\nValues=low,middle,high\n"
                       "GUIElement=Combo\nNeedRestart\nSortIndex=1\n"
                       "[ScreenResolution]\nOrdner=graphics\nDefaultvalue=1024x768\nValues=800x600,1024x768\n"
                       "GUIElement=Inc/Dec\nNeedRestart\nSortIndex=2\n"
                       "[Fullscreen]\nOrdner=graphics\nDefaultvalue=1\nValues=0,1\nGUIElement=On/Off\nNeedRestart\n"
                       "SortIndex=3\n"
                       "[TextureQuality]\nOrdner=graphics\nDefaultvalue=high\nValues=low,medium,high\n"
                       "GUIElement=Inc/Dec\nNeedRestart\nSortIndex=4\n"
                       "[Shadow]\nOrdner=graphics\nDefaultvalue=1\nValues=0,1\nGUIElement=On/Off\nSortIndex=5\n"
                       "[Musicvolume]\nOrdner=audio\nDefaultvalue=50\nValueRange=0,100\nGUIElement=Scrollbar\n"
                       "SortIndex=6\n"
                       "[AutoSave]\nOrdner=interface\nDefaultvalue=10\nValues=None,5,10\nGUIElement=Inc/Dec\n"
                       "SortIndex=7\n"
                       "[Gap]\nOrdner=interface\nDefaultvalue=0\nGUIElement=ClearLine\nSortIndex=8\n"
                       "[Language]\nOrdner=interface\nDefaultvalue=en\nValues=en\nGUIElement=Inc/Dec\nSortIndex=9\n";

// Builds a complete options setup in temporary files: option definitions, a preset, a saved
// configuration, data objects, texts and a layout. Each test opens the screen over it and then
// compares the screen's rows with the values held by OPTIONS() or with the file on disk.
class GuiSettingsTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        g_questions = &questions;
        win32::SetMessageBoxPresenter(&AnswerNo);
        temp.Write("data/init/options.ini", kOptions);
        // The preset differs from the saved configuration below in texture quality (medium against
        // high) and shadow (0 against 1), so the tests can tell which of the two files was loaded
        // last.
        temp.Write("data/init/config/middle.ini", "graphicquality=middle\ntexturequality=medium\nshadow=0\n");
        // The screen's Init fails when it can't load the resolution object, so this file and the
        // type of its "width" entry must exist before the data store is initialised.
        temp.Write("data/init/config/resolution.ini", "width=800\n");
        temp.Write("data/init/datatypes.ini", "width=long\n");
        // "nosync" is a start word without a value. It stands in front so that the Ok test can
        // check that saving keeps it.
        temp.Write("user/config.ini", "nosync\ngraphicquality=Custom\nscreenresolution=1024x768\n"
                                      "fullscreen=1\ntexturequality=high\nshadow=1\nmusicvolume=50\nautosave=10\n");
        auto own = std::make_unique<TestApplication>();
        application.reset();
        application = std::move(own);
        // The application was just replaced, so the folders have to be set again on the new one.
        SetInitFolders();
        // Drops an existing store so that DATA() builds a new one, which knows just the folders
        // added here. The folders come before Init because Init reads them.
        DeleteSingleton<DataImpl>();
        DataImpl* store = DATA();
        store->SetProgramFolder(ProgramPathOf("data"));
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        // A failed assertion in SetUp makes the test framework skip the test body, while TearDown
        // still runs.
        ASSERT_TRUE(store->Init());
        ASSERT_TRUE(OPTIONS()->Initialize({ProgramPathOf("data/init")}, ProgramPathOf("user")));
        // Supplies the words the AutoSave row needs: the value None is shown as "Never", and
        // "minutes" follows the numeric values, as in "10 minutes".
        temp.WriteUtf16("text/en.txt", L"label\tfolder\ttextual\ttextualplural\thint\taudio\n"
                                       L"None\tsettings\tNever\n"
                                       L"minutes\tglobal\tminutes\n"
                                       L"AutoSave\tsettings\tAutosave\n");
        ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {temp.ProgramPath() + L"\\text"}, false));
        WriteLayout();
    }
    // The presenter goes before the pointer it writes through is cleared. The screen is then
    // destroyed before the options and the data store it works on.
    void TearDown() override
    {
        win32::SetMessageBoxPresenter(nullptr);
        g_questions = nullptr;
        DeleteSingleton<GuiSettings>();
        DeleteSingleton<Options>();
        DeleteSingleton<DataImpl>();
        ScreenTest::TearDown();
    }

    void SetInitFolders() { application->SetInitFolders({ProgramPathOf("data/init")}); }

    // Writes a small layout with the named parts the screen looks up. Positions and sizes are
    // fractions, and the list's scroll bar closes without gaps: the top arrow ends at 0.1 + 0.02 =
    // 0.12, where the track starts, and the track ends at 0.12 + 0.66 = 0.78, where the bottom
    // arrow starts. The on and off buttons of a category share one place.
    void WriteLayout()
    {
        WriteTable("menu/settings.txt", "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n"
                                        "ScrollableContainer|settings|||0.1|0.1|0.8|0.7\n"
                                        "Picture|containerback||back|0.1|0.1|0.8|0.05\n"
                                        "Text|text1|||0.12|0.11|0.3|0.04\n"
                                        "Text|value1|||0.6|0.11|0.2|0.04\n"
                                        "Text|captiontext|||0.1|0.02|0.5|0.05\n"
                                        "Button|increase||button|0.82|0.11|0.02|0.02\n"
                                        "Button|decrease||button|0.82|0.13|0.02|0.02\n"
                                        "Button|enable||button|0.6|0.11|0.05|0.04\n"
                                        "Button|disable||button|0.66|0.11|0.05|0.04\n"
                                        "Button|popup||button|0.84|0.11|0.02|0.04\n"
                                        "Button|ok||button|0.7|0.9|0.1|0.05\n"
                                        "Button|cancel||button|0.82|0.9|0.1|0.05\n"
                                        "Button|exit||button|0.95|0.02|0.03|0.03\n"
                                        "Button|graphicsettings_off||button|0.1|0.05|0.1|0.04\n"
                                        "Button|graphicsettings_on||button|0.1|0.05|0.1|0.04\n"
                                        "Button|audiosettings_off||button|0.2|0.05|0.1|0.04\n"
                                        "Button|audiosettings_on||button|0.2|0.05|0.1|0.04\n"
                                        "Button|interfacesettings_off||button|0.3|0.05|0.1|0.04\n"
                                        "Button|interfacesettings_on||button|0.3|0.05|0.1|0.04\n"
                                        "Picture|optionsscroll_top||arrow|0.9|0.1|0.02|0.02\n"
                                        "Picture|optionsscroll_bottom||arrow|0.9|0.78|0.02|0.02\n"
                                        "Picture|optionsscroll_back||track|0.9|0.12|0.02|0.66\n"
                                        "Picture|optionsscroll_thumb||thumb|0.9|0.12|0.02|0.05\n"
                                        "Picture|scroll_left||arrow|0.5|0.11|0.02|0.04\n"
                                        "Picture|scroll_right||arrow|0.78|0.11|0.02|0.04\n"
                                        "Picture|scroll_back||track|0.52|0.11|0.26|0.04\n"
                                        "Picture|scroll_thumb||thumb|0.52|0.11|0.02|0.04\n");
        // These are the texture names used in the table above. A new texture there needs its
        // picture added here.
        for (const char* picture : {"back", "button", "arrow", "track", "thumb"})
        {
            AddPicture(std::string("cast/menu/settings/") + picture + ".tga");
        }
    }

    // Init(false) loads the layout at once instead of waiting for the first show, so the rows can
    // be read right after Open. The check is an EXPECT because ASSERT can't be used in a function
    // that returns a value.
    GuiSettings* OpenScreen()
    {
        GuiSettings* screen = GUISETTINGS();
        EXPECT_TRUE(screen->Init(false));
        screen->Open(false);
        return screen;
    }

    // The increase or decrease button of an Inc/Dec row.
    static gui::Button* StepButton(gui::Text* value, bool increase)
    {
        // The value text of such a row keeps its increase button in userData1 and its decrease
        // button in userData2. The cast is unchecked, so the text must not be null and must belong
        // to an Inc/Dec row.
        return static_cast<gui::Button*>(increase ? value->userData1 : value->userData2);
    }

    // Reads the file from disk rather than asking the options, so it shows what was really saved.
    // A file that can't be opened gives an empty string.
    std::string ConfigFile() const
    {
        std::ifstream file(temp.Path() / "user" / "config.ini");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // The questions asked: each takes a message box of the manager's pool or the system's box.
    std::size_t Questions() const { return questions.size() + gui::GUIMANAGER()->messageBoxPool.size(); }

    // Filled by AnswerNo through g_questions. The framework builds a new fixture for each test, so
    // the list starts empty.
    std::vector<std::wstring> questions;
};
} // namespace

// Deleting the store makes the next DATA() call build one without folders, where the resolution
// object can't be found. SetUp has already prepared the rest, so this is the one cause of the
// failed Init.
TEST_F(GuiSettingsTest, WithoutTheResolutionObjectTheScreenStaysUnloaded)
{
    DeleteSingleton<DataImpl>();
    GuiSettings* screen = GUISETTINGS();
    EXPECT_FALSE(screen->Init(false));
    EXPECT_FALSE(screen->loaded);
    EXPECT_EQ(DebugLinesWith(L"Could not load resolution Ini"), 1u);
    // Opening and confirming must do nothing on a screen that failed to load.
    screen->Open(false);
    screen->OnOk();
    EXPECT_FALSE(screen->IsShown() || screen->IsShowing());
}

TEST_F(GuiSettingsTest, CategoriesShowTheirOptionsWithAControlOfTheirKind)
{
    GuiSettings* screen = OpenScreen();
    ASSERT_TRUE(screen->loaded);
    EXPECT_EQ(screen->GetCategory(), GuiSettings::kGraphics);
    EXPECT_EQ(screen->GetShownOptions(), (std::vector<std::string>{"GraphicQuality", "ScreenResolution", "Fullscreen",
                                                                   "TextureQuality", "Shadow"}))
        << "a Custom quality shows every graphics option";
    // GraphicQuality, ScreenResolution, Fullscreen and TextureQuality carry NeedRestart. Shadow is
    // listed too but doesn't, so four of the five shown options are in the snapshot.
    EXPECT_EQ(screen->GetSnapshot().size(), 4u) << "the options that need a restart";
    EXPECT_FALSE(screen->GetPresetList()->visible);

    screen->ShowSoundSettings();
    EXPECT_EQ(screen->GetShownOptions(), (std::vector<std::string>{"Musicvolume"}));
    // The search asks for the name and the control type together, so a row of another kind with
    // the same name would not pass.
    auto* slider = screen->GetList()->FindChild(L"Musicvolume", gui::GuiTypeScrollBar, false, false);
    EXPECT_NE(slider, nullptr);

    screen->ShowInterfaceSettings();
    // Gap is a plain spacer without values, yet it counts as a shown option and keeps its place
    // between the other two.
    EXPECT_EQ(screen->GetShownOptions(), (std::vector<std::string>{"AutoSave", "Gap", "Language"}));
}

TEST_F(GuiSettingsTest, StepsStopAtTheEndsOfTheValueList)
{
    GuiSettings* screen = OpenScreen();
    screen->ShowInterfaceSettings();
    gui::Text* autosave = screen->FindValueText("AutoSave");
    ASSERT_NE(autosave, nullptr);
    // The text joins the stored value 10 with the word from the "minutes" row of the language
    // table.
    EXPECT_EQ(autosave->text, L"10 minutes");
    EXPECT_TRUE(StepButton(autosave, true)->IsDisabled()) << "at the last value";
    EXPECT_FALSE(StepButton(autosave, false)->IsDisabled());

    // The list is None, 5, 10, so two steps down lead from 10 over 5 to None. The same text object
    // is used throughout, so a step has to update the row in place.
    StepButton(autosave, false)->FireEvent(gui::GuiEventClicked);
    StepButton(autosave, false)->FireEvent(gui::GuiEventClicked);
    EXPECT_EQ(autosave->text, L"Never");
    EXPECT_EQ(OPTIONS()->FindOption("AutoSave")->value, "None");
    EXPECT_TRUE(StepButton(autosave, false)->IsDisabled()) << "at the first value";
    EXPECT_FALSE(StepButton(autosave, true)->IsDisabled());
    // The event is sent straight to the button although it is disabled at the first value. The
    // value must stay None and must not wrap round to 10.
    StepButton(autosave, false)->FireEvent(gui::GuiEventClicked);
    EXPECT_EQ(OPTIONS()->FindOption("AutoSave")->value, "None") << "nothing before the first";

    gui::Text* language = screen->FindValueText("Language");
    ASSERT_NE(language, nullptr);
    // With "en" as the sole value, the first and the last position are the same, so neither
    // direction is open.
    EXPECT_TRUE(StepButton(language, true)->IsDisabled()) << "a list of one value";
    EXPECT_TRUE(StepButton(language, false)->IsDisabled());
}

// Choosing a preset is split in two: the click hides the list and marks the preset as pending, and
// the next Update loads its file and rebuilds the rows. The option values must stay unchanged
// between the two.
TEST_F(GuiSettingsTest, APresetLoadsInTheNextFrameAndHidesTheOptionsItDecides)
{
    GuiSettings* screen = OpenScreen();
    screen->TogglePresetList();
    EXPECT_TRUE(screen->GetPresetList()->visible);
    screen->GetPresetButton("Middle")->FireEvent(gui::GuiEventClicked);
    EXPECT_FALSE(screen->GetPresetList()->visible) << "the list hides at once";
    EXPECT_TRUE(screen->IsPresetPending());
    EXPECT_EQ(OPTIONS()->FindOption("TextureQuality")->value, "high") << "not loaded yet";

    // Stands for the next frame, in which the pending preset is carried out.
    screen->Update();
    EXPECT_FALSE(screen->IsPresetPending());
    EXPECT_EQ(OPTIONS()->FindOption("TextureQuality")->value, "medium");
    // The value takes the spelling of the button, "Middle", although the definition lists "middle"
    // in lower case.
    EXPECT_EQ(OPTIONS()->FindOption("GraphicQuality")->value, "Middle");
    // TextureQuality and Shadow drop out, both set by middle.ini. The resolution and the full
    // screen switch are not in that file and stay, as does the quality row itself, without which
    // the player could not choose again.
    EXPECT_EQ(screen->GetShownOptions(),
              (std::vector<std::string>{"GraphicQuality", "ScreenResolution", "Fullscreen"}));

    screen->GetPresetButton("Custom")->FireEvent(gui::GuiEventClicked);
    screen->Update();
    EXPECT_EQ(screen->GetShownOptions().size(), 5u) << "Custom shows every graphics option again";
}

TEST_F(GuiSettingsTest, InDeveloperModeAPresetShowsTheOptionsItDecidesReadOnly)
{
    // The flag is set before the screen opens, so it already holds when the rows are first built.
    application->AddAppFlags(kAppFlagDeveloper);
    GuiSettings* screen = OpenScreen();
    // Enters below the button click, but the preset still waits for Update as it does in the test
    // above.
    screen->OnPresetChosen("Middle");
    screen->Update();
    EXPECT_EQ(screen->GetShownOptions().size(), 5u);
    gui::Text* texture = screen->FindValueText("TextureQuality");
    ASSERT_NE(texture, nullptr);
    // The preset sets "medium", which lies between low and high, so the end-of-list rule would
    // leave both buttons enabled. Both being disabled therefore shows that the row is read-only.
    EXPECT_TRUE(StepButton(texture, true)->IsDisabled());
    EXPECT_TRUE(StepButton(texture, false)->IsDisabled());
    gui::Text* resolution = screen->FindValueText("ScreenResolution");
    ASSERT_NE(resolution, nullptr);
    // 1024x768 is the last of two values, so its increase button is disabled anyway. The check
    // therefore asks only that the two are not disabled together.
    EXPECT_FALSE(StepButton(resolution, true)->IsDisabled() && StepButton(resolution, false)->IsDisabled())
        << "the resolution stays the player's";
}

TEST_F(GuiSettingsTest, OkWritesTheValuesAndAsksOnlyWhenARestartOptionReallyChanged)
{
    GuiSettings* screen = OpenScreen();
    screen->ShowInterfaceSettings();
    // Steps from 10 to 5. AutoSave has no NeedRestart, so Ok must save it without asking.
    StepButton(screen->FindValueText("AutoSave"), false)->FireEvent(gui::GuiEventClicked);
    screen->OnOk();
    EXPECT_EQ(Questions(), 0u);
    const std::string saved = ConfigFile();
    // The definition spells the option "AutoSave", but the saved key is in lower case.
    EXPECT_NE(saved.find("autosave=5"), std::string::npos) << saved;
    std::istringstream lines(saved);
    std::string line;
    bool startWord = false;
    while (std::getline(lines, line))
    {
        // Compares whole lines, so "nosync" inside a longer entry would not count. The second form
        // accepts a line that still has its carriage return.
        startWord |= line == "nosync" || line == "nosync\r";
    }
    EXPECT_TRUE(startWord) << saved;
    EXPECT_EQ(saved.find('['), std::string::npos) << "the start word stays in the top section";

    // Changed and changed back: the stored value equals the snapshot.
    screen->Open(false);
    gui::Text* resolution = screen->FindValueText("ScreenResolution");
    ASSERT_NE(resolution, nullptr);
    // Steps from 1024x768 to 800x600 and back again. The value text is looked up anew for the
    // second click, so the test doesn't depend on the row surviving the first.
    StepButton(resolution, false)->FireEvent(gui::GuiEventClicked);
    StepButton(screen->FindValueText("ScreenResolution"), true)->FireEvent(gui::GuiEventClicked);
    // This reports that a restart option was touched, even though its value is back where it was.
    // Whether Ok asks is decided by comparing with the snapshot, so the two answers differ here.
    EXPECT_TRUE(screen->IsRestartNeeded());
    screen->OnOk();
    EXPECT_EQ(Questions(), 0u);

    screen->Open(false);
    // This time the value stays at 800x600 and differs from the snapshot. Questions() counts from
    // the start of the test and was still 0, so 1 means that this Ok asked once.
    StepButton(screen->FindValueText("ScreenResolution"), false)->FireEvent(gui::GuiEventClicked);
    screen->OnOk();
    EXPECT_EQ(Questions(), 1u) << "a real change asks";
}

// A loaded preset changes the options in memory at once, so Cancel has to read the saved values
// back as well as close the screen.
TEST_F(GuiSettingsTest, CancelAfterAPresetGoesBackToTheSavedValues)
{
    GuiSettings* screen = OpenScreen();
    screen->OnPresetChosen("Middle");
    screen->Update();
    ASSERT_EQ(OPTIONS()->FindOption("GraphicQuality")->value, "Middle");
    screen->OnCancel();
    EXPECT_EQ(OPTIONS()->FindOption("GraphicQuality")->value, "Custom");
    EXPECT_EQ(OPTIONS()->FindOption("TextureQuality")->value, "high");
    // middle.ini had set the shadow to 0, so the 1 can come only from reading config.ini again.
    EXPECT_EQ(OPTIONS()->FindOption("Shadow")->value, "1");
    EXPECT_FALSE(screen->IsShown() || screen->IsShowing());
}

namespace
{
// The bundled layouts of both screens, as the game ships them: every part the screens look up
// is there (no part is made up with the toolkit's warning) and the screens load.
} // namespace

// The other tests use the small layout from WriteLayout, which can't show whether the bundled
// tables fit the screens. Here those tables replace it.
TEST_F(GuiSettingsTest, TheBundledLayoutsHoldEveryPartTheScreensLookUp)
{
    for (const char* layer : {"settings", "mapselection"})
    {
        WriteTable(std::string("menu/") + layer + ".txt", BundledMenuTable(layer));
    }
    // Drops what was logged during SetUp, so the count at the end covers the two Init calls alone.
    console.clear();
    GuiSettings* settings = GUISETTINGS();
    EXPECT_TRUE(settings->Init(false));
    // Owned by the test and not taken from an accessor, so it is destroyed when the test ends,
    // before the fixture's TearDown.
    auto mapSelection = std::make_unique<GuiMapSelection>();
    EXPECT_TRUE(mapSelection->Init(false));
    EXPECT_EQ(mapSelection->GetEnableButtons().size(), 2u);
    EXPECT_EQ(mapSelection->GetOptionLabels().size(), 2u);
    EXPECT_NE(mapSelection->GetRestartButton(), nullptr);
    EXPECT_EQ(ConsoleLinesWith(L"could not get"), 0u);
}
