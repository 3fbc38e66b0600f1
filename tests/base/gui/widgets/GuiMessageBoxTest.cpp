// Message boxes over a small "messagebox" table and language file of the test's own: modal
// answers through Enter, Escape and clicks, the button kinds and their captions, "notrans",
// custom folders and labels, the non-modal event, and hot keys assigned afresh per question.
#include "DialogTables.h"
#include "FakeAudioDevice.h"
#include "LayoutTestSupport.h"

#include "base/Application/EventData.h"
#include "base/Application/LanguageImpl.h"
#include "base/gui/components/GuiFactory.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/GuiMessageBox.h"

#include <functional>
#include <memory>

using namespace gui;

namespace
{
// A tab-separated table, one label a row. The folder "messagebox" has no button labels, so its
// captions come from "global", while "shop" brings its own Yes and No. Just one text names an
// audio file, which lets the tests tell a question with a voice from one without.
const char* const kMessageBoxLanguage = "folder\tlabel\ttextual\ttextualplural\thint\taudio\n"
                                        "global\tOk\tOkay\t\t\t\n"
                                        "global\tCancel\tCancel it\t\t\t\n"
                                        "global\tYes\tYes please\t\t\t\n"
                                        "global\tNo\tNo thanks\t\t\t\n"
                                        "global\tsell\tSell all\t\t\t\n"
                                        "messagebox\taskcaption\tA question\t\t\t\n"
                                        "messagebox\tasktext\tReally?\t\t\tspeech\\ask\n"
                                        "shop\taskcaption\tShop question\t\t\t\n"
                                        "shop\tasktext\tBuy it?\t\t\t\n"
                                        "shop\tYes\tBuy\t\t\t\n"
                                        "shop\tNo\tLeave\t\t\t\n";

// Runs one scripted step of the modal loop per call; past the script the box is hidden so a
// test that waits for an answer that never comes ends (and says so).
class ScriptedLoop : public Callback<bool>
{
public:
    explicit ScriptedLoop(std::function<bool()>* step) : m_step(step) {}
    bool Invoke() override { return (*m_step)(); }
    bool Execute() override { return (*m_step)(); }

private:
    std::function<bool()>* m_step;
};

// Counts how often one button event is told. The count lives in the test and is held by address,
// so each event can have a counter of its own.
class CountBoxEvents : public Callback<void>
{
public:
    explicit CountBoxEvents(int* count) : m_count(count) {}
    void Invoke() override { ++*m_count; }
    void Execute() override { Invoke(); }

private:
    int* m_count;
};

// Gives each test a loaded box and a scripted modal loop: Script sets the steps, the message
// callback runs one of them per turn, and ranOut tells whether the box was still waiting after the
// last one.
class GuiMessageBoxTest : public LayoutTest
{
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        folders.layoutFolders = {ProgramPathOf("menu")};
        // The layout table and the language file must exist before the box is initialised, since
        // Init takes its parts from the table.
        WriteTable("menu/messagebox.txt", kMessageBoxTable);
        temp.Write("lang/en.txt", Utf16LeBytes(kMessageBoxLanguage));
        ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {ProgramPathOf("lang")}, false));
        box = new GuiMessageBox(Gui());
        box->createDefaultControllers = false;
        ASSERT_TRUE(box->Init(false));
        // Without the hide at the end, a question that no step answers would keep ShowMessage in
        // its loop forever. The flag lets a test tell this end from a real answer.
        pump = [this]
        {
            if (next < script.size())
            {
                script[next++]();
            }
            else
            {
                ranOut = true;
                box->Hide();
            }
            return true;
        };
        Gui()->processMessages.reset(NewCallback<ScriptedLoop>(&pump));
        PlaceMouse(0, 0);
    }
    void TearDown() override
    {
        // The callback points at the fixture's "pump", so it is removed before the rest is taken
        // down.
        Gui()->processMessages.reset();
        LayoutTest::TearDown();
    }

    // The modal loop's steps, run one per turn.
    void Script(std::vector<std::function<void()>> steps)
    {
        script = std::move(steps);
        next = 0;
        ranOut = false;
    }
    // Presses and releases in one turn, so the key is up again when the next question is asked.
    std::function<void()> Key(std::int32_t key)
    {
        return [this, key]
        {
            PressKey(key);
            ReleaseKey(key);
        };
    }
    // The position is read when the step runs and not when it is made, because showing the box can
    // move it and its buttons. Afterwards the mouse goes back to the corner, away from the
    // buttons.
    std::function<void()> ClickOn(const Component* component)
    {
        return [this, component]
        {
            MoveMouse(component->pixelX + 5, component->pixelY + 5);
            PressKey(kKeyMouseLeft);
            ReleaseKey(kKeyMouseLeft);
            MoveMouse(0, 0);
        };
    }

    GuiMessageBox* box = nullptr;
    std::vector<std::function<void()>> script;
    std::size_t next = 0;
    bool ranOut = false;
    std::function<bool()> pump;
};
} // namespace

TEST_F(GuiMessageBoxTest, ModalQuestionsAnswerTheKindOfTheButtonPressed)
{
    enum Action
    {
        Enter,
        Escape,
        ClickNo,
    };
    // The kinds go to the buttons 1 to 3 in order: 0 is Ok, 2 Cancel, 3 Yes, 4 No, and 11 leaves
    // the button out. A null caption is not compared.
    struct Case
    {
        const char* name;
        std::int32_t kinds[3];
        std::vector<Action> actions;
        MessageBoxButtonKind answer;
        bool visible[3];
        const wchar_t* captions[3];
        bool waitedInVain;
    };
    // Yes and No have no Cancel for Escape to press, so the script runs out, the loop hides the
    // box and the answer is kMessageBoxNoButton. In the lone Ok case Escape comes first and must
    // leave the box open, so that Enter in the next turn still gives the answer.
    const Case cases[] = {
        {"Yes/No: Enter is Yes",
         {3, 4, 11},
         {Enter},
         kMessageBoxYes,
         {true, true, false},
         {L"Yes please", L"No thanks", nullptr},
         false},
        {"Yes/No: Escape does nothing",
         {3, 4, 11},
         {Escape},
         kMessageBoxNoButton,
         {true, true, false},
         {nullptr, nullptr, nullptr},
         true},
        {"Yes/No: No answers 4",
         {3, 4, 11},
         {ClickNo},
         kMessageBoxNo,
         {true, true, false},
         {nullptr, nullptr, nullptr},
         false},
        {"a lone Ok takes Enter",
         {11, 11, 0},
         {Escape, Enter},
         kMessageBoxOk,
         {false, false, true},
         {nullptr, nullptr, L"Okay"},
         false},
        {"Ok/Cancel: Enter is Ok",
         {0, 11, 2},
         {Enter},
         kMessageBoxOk,
         {true, false, true},
         {L"Okay", nullptr, L"Cancel it"},
         false},
        {"Ok/Cancel: Escape is Cancel",
         {0, 11, 2},
         {Escape},
         kMessageBoxCancel,
         {true, false, true},
         {nullptr, nullptr, nullptr},
         false},
        {"a lone second button takes Enter",
         {11, 4, 11},
         {Enter},
         kMessageBoxNo,
         {false, true, false},
         {nullptr, nullptr, nullptr},
         false},
    };
    for (const Case& c : cases)
    {
        std::vector<std::function<void()>> steps;
        for (const Action action : c.actions)
        {
            steps.push_back(action == Enter ? Key(13) : action == Escape ? Key(27) : ClickOn(box->button2));
        }
        // The steps have to be in place before the call below, which returns once the modal loop
        // has ended.
        Script(steps);
        const MessageBoxButtonKind answer =
            box->ShowMessage(L"askcaption", L"asktext", c.kinds[0], c.kinds[1], c.kinds[2], true, L"");
        EXPECT_EQ(answer, c.answer) << c.name;
        EXPECT_EQ(ranOut, c.waitedInVain) << c.name;
        EXPECT_FALSE(box->IsShowing() || box->IsShown()) << c.name;
        // Read after the box has gone: hiding it leaves the buttons' own visible flags and
        // captions as the question set them.
        const Button* buttons[3] = {box->button1, box->button2, box->button3};
        const Text* captions[3] = {box->button1Text, box->button2Text, box->button3Text};
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(buttons[i]->visible, c.visible[i]) << c.name << ", button " << i + 1;
            if (c.captions[i] && c.visible[i])
            {
                EXPECT_EQ(captions[i]->GetText(), c.captions[i]) << c.name << ", button " << i + 1;
            }
        }
        EXPECT_EQ(box->captionText->GetText(), L"A question") << c.name;
        EXPECT_EQ(box->text->GetText(), L"Really?") << c.name;
        EXPECT_EQ(box->voiceFile, L"speech\\ask") << c.name << ": the text label's audio name";
        // The name of the voice is kept although no sound was started in this test.
        EXPECT_EQ(box->voiceSound, 0u) << c.name;
        EXPECT_EQ(LANGUAGE()->GetSelectedFolder(), L"messagebox") << c.name;
    }
}

TEST_F(GuiMessageBoxTest, EachQuestionAssignsEnterAndEscapeAfresh)
{
    Script({Key(13)});
    ASSERT_EQ(box->ShowMessage(L"askcaption", L"asktext", 11, 11, 0, true, L""), kMessageBoxOk);
    // The lone Ok sits on the third button, the same one that carries Cancel in the next question,
    // so a leftover key would show there.
    EXPECT_EQ(box->button3->hotKeys, std::vector<std::uint16_t>{13});

    // The next question gives Enter to Yes and Escape to Cancel: the lone Ok's Enter must not
    // answer for Cancel.
    Script({Key(13)});
    EXPECT_EQ(box->ShowMessage(L"askcaption", L"asktext", 3, 11, 2, true, L""), kMessageBoxYes);
    EXPECT_EQ(box->button1->hotKeys, std::vector<std::uint16_t>{13});
    EXPECT_TRUE(box->button2->hotKeys.empty());
    EXPECT_EQ(box->button3->hotKeys, std::vector<std::uint16_t>{27});
    // The same question again: Escape must answer it and still be listed once.
    Script({Key(27)});
    EXPECT_EQ(box->ShowMessage(L"askcaption", L"asktext", 3, 11, 2, true, L""), kMessageBoxCancel);
    EXPECT_EQ(box->button3->hotKeys, std::vector<std::uint16_t>{27}) << "not added twice";
}

TEST_F(GuiMessageBoxTest, NonModalQuestionsAnswerAtOnceAndTellThePressByEvent)
{
    Script({});
    EXPECT_EQ(box->ShowMessage(L"askcaption", L"asktext", 3, 4, 11, false, L""), kMessageBoxNoButton);
    EXPECT_EQ(next, 0u) << "no loop";
    EXPECT_TRUE(box->IsShowing());
    // -1 stands for no answer yet. A press stores the button's position counted from 0, so button
    // 2 gives 1.
    EXPECT_EQ(box->result, -1);
    int told[3] = {0, 0, 0};
    const GuiEventId ids[3] = {GuiEventMessageBoxButton1, GuiEventMessageBoxButton2, GuiEventMessageBoxButton3};
    for (int i = 0; i < 3; ++i)
    {
        box->AddEventHandler(ids[i], NewCallback<CountBoxEvents>(&told[i]));
    }
    // The second pair of brackets runs the click at once, as no modal loop is there to do it.
    ClickOn(box->button2)();
    EXPECT_EQ(box->result, 1);
    EXPECT_TRUE(box->IsHiding());
    EXPECT_EQ(told[0] + told[2], 0);
    EXPECT_EQ(told[1], 1) << "the press of button 2 is told by its event";
}

TEST_F(GuiMessageBoxTest, TheVoicePlaysAsTheSpeechAndStopsWithTheBox)
{
    // With this fake audio in place the box can start a sound, so the same question that left
    // voiceSound at 0 in the modal test now gets a handle.
    testsupport::FakeAudio sounds;
    sounds.AddFile(L"speech", L"ask");
    sounds.AddFile(L"speech", L"notice");
    AudioSystem& audio = sounds.Audio();
    audio.speechVolumePercent = 70;

    box->ShowMessage(L"askcaption", L"asktext", 3, 4, 11, false, L"");
    const std::uint32_t voice = box->voiceSound;
    ASSERT_NE(voice, 0u);
    EXPECT_EQ(voice, audio.speechHandle);
    EXPECT_EQ(sounds.Device().Find(voice)->path, L"speech\\ask.wav");
    EXPECT_TRUE(sounds.Device().GetSoundFlags(voice) & kSoundSpeech);
    // 70 percent speech volume gives 0.7.
    EXPECT_FLOAT_EQ(sounds.Device().Find(voice)->volume, 0.7f);
    EXPECT_TRUE(audio.IsSoundPlaying(voice));
    EXPECT_EQ(audio.oneShotSounds.back(), voice) << "released once it has ended";
    box->Hide();
    EXPECT_EQ(box->voiceSound, 0u);
    EXPECT_FALSE(audio.IsSoundPlaying(voice));

    // A speech that took over after the box spoke plays on when the box goes.
    box->ShowMessage(L"askcaption", L"asktext", 3, 4, 11, false, L"");
    // The new speech takes over speechHandle, so the box's own voice is no longer the current one
    // when it hides. Stopping whatever speech is current would silence the notice here.
    audio.PlaySoundFile(L"notice", L"speech", AudioSystem::kSoundFileSpeech, 1.0f);
    const std::uint32_t notice = audio.speechHandle;
    box->Hide();
    EXPECT_TRUE(audio.IsSoundPlaying(notice));

    // A question without a voice, or whose voice file is missing, starts none and leaves the
    // speech that plays alone, also when the box hides.
    box->ShowMessage(L"askcaption", L"missing", 0, 11, 11, false, L"");
    EXPECT_EQ(box->voiceSound, 0u);
    box->Hide();
    sounds.Device().refusedPaths.insert(L"speech\\ask.wav");
    box->ShowMessage(L"askcaption", L"asktext", 0, 11, 11, false, L"");
    EXPECT_EQ(box->voiceSound, 0u);
    box->Hide();
    // Checked after both hides, so neither of them may have stopped the notice.
    EXPECT_TRUE(audio.IsSoundPlaying(notice));
}

TEST_F(GuiMessageBoxTest, ShownCentredOnTheScreen)
{
    Gui()->screenWidth = 1024;
    Gui()->screenHeight = 768;
    box->SetPixelRect(0, 0, 301, 200, true);
    box->ShowMessage(L"askcaption", L"asktext", 0, 11, 11, false, L"");
    // Half of 1024 - 301 is 361.5, which ends as 362; the odd width is there to pin down this
    // rounding. In height, 768 - 200 leaves 284 on each side. The size itself must not change.
    EXPECT_EQ(box->pixelX, 362);
    EXPECT_EQ(box->pixelY, 284);
    EXPECT_EQ(box->pixelWidth, 301);
}

TEST_F(GuiMessageBoxTest, FoldersNoTranslationAndCustomLabels)
{
    // "notrans": the texts as they stand, no voice; the buttons still speak "global".
    EXPECT_EQ(box->ShowMessage(L"Plain caption", L"asktext", 0, 11, 11, false, GuiNoTranslation), kMessageBoxNoButton);
    EXPECT_EQ(box->captionText->GetText(), L"Plain caption");
    EXPECT_EQ(box->text->GetText(), L"asktext");
    EXPECT_EQ(box->button1Text->GetText(), L"Okay");
    EXPECT_TRUE(box->voiceFile.empty());
    box->Hide();

    // Another folder gives the texts and the button captions.
    box->ShowMessage(L"askcaption", L"asktext", 3, 4, 11, false, L"shop");
    EXPECT_EQ(box->captionText->GetText(), L"Shop question");
    EXPECT_EQ(box->text->GetText(), L"Buy it?");
    // The label Yes is in "global" as well; the folder named in the call wins, or this would read
    // "Yes please".
    EXPECT_EQ(box->button1Text->GetText(), L"Buy");
    EXPECT_EQ(box->button2Text->GetText(), L"Leave");
    EXPECT_TRUE(box->voiceFile.empty());
    box->Hide();

    // Kinds 8 to 10 take the custom labels; a kind outside the table is "nobutton!".
    box->customLabel1 = L"sell";
    box->ShowMessage(L"askcaption", L"missing", 8, 42, 10, false, L"");
    EXPECT_EQ(box->text->GetText(), L"missing") << "a missing label shows itself";
    EXPECT_TRUE(box->voiceFile.empty()) << "no entry, no voice";
    EXPECT_EQ(box->button1Text->GetText(), L"Sell all");
    EXPECT_EQ(box->button2Text->GetText(), L"nobutton!");
    EXPECT_TRUE(box->button3->visible) << "an empty custom label still makes a button";
    box->Hide();
}

TEST_F(GuiMessageBoxTest, PartsMissingFromTheTableBecomePlaceholders)
{
    // The table holds nothing but the text part. The buttons and the exit are absent, and Init has
    // to succeed all the same.
    WriteTable("menu/bare.txt", "Type|Name|Parent|Texture|PixelPosX|PixelPosY|PixelSizeX|PixelSizeY\n"
                                "Text|text||x|0|0|10|10\n");
    GuiMessageBox bare(nullptr, L"bare");
    bare.createDefaultControllers = false;
    ASSERT_TRUE(bare.Init(false));
    EXPECT_EQ(bare.typeId, GuiTypeTextEditDialog);
    ASSERT_NE(bare.button3, nullptr);
    // The part can be used without a null check, but with no width it takes up no room.
    EXPECT_EQ(bare.button3->pixelWidth, 0);
    EXPECT_EQ(bare.closeButton->parent, &bare);
    // A part that is absent is reported once by name, while the one found in the table gives no
    // such line.
    EXPECT_EQ(ConsoleLinesWith(L"GUI Warning: Container [bare] could not get [exit]"), 1u);
    EXPECT_EQ(ConsoleLinesWith(L"could not get [text]"), 0u);

    // A box that is not loaded answers Cancel and shows nothing.
    GuiMessageBox unloaded(nullptr);
    // Asked as a modal question, yet it returns at once: without Init there are no buttons that
    // could end the wait.
    EXPECT_EQ(unloaded.ShowMessage(L"a", L"b", 0, 11, 11, true, L""), kMessageBoxCancel);
    EXPECT_FALSE(unloaded.IsShowing());

    // An object from the factory has not been loaded but already carries its defaults: the layer
    // name, modal, and centring when shown.
    std::unique_ptr<Component> placeholder(GuiFactory::Create(GuiTypeMessageBox));
    auto* pooled = dynamic_cast<GuiMessageBox*>(placeholder.get());
    ASSERT_NE(pooled, nullptr);
    EXPECT_EQ(pooled->layerName, L"messagebox");
    EXPECT_FALSE(pooled->loaded);
    EXPECT_TRUE(pooled->modal);
    EXPECT_TRUE(pooled->centerOnShow);
}
