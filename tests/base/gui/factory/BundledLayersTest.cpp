// The bundled GUI layers as the game loads them: the tables of data/init/menu (converted here to
// UTF-16LE by the test's own encoder), their configuration objects from data/init and their texts
// from data/text: every part the load bar and the message box look up is there, and the
// configuration reaches the parts.
#include "LayoutTestSupport.h"

#include "base/Application/LanguageImpl.h"
#include "base/data/DataImpl.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/ButtonBase.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/layers/Layer.h"
#include "base/gui/manager/LoadBar.h"
#include "base/gui/manager/LoadSave.h"
#include "base/gui/manager/TextEditDialog.h"
#include "base/gui/widgets/EditText.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/gui/widgets/ScrollBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/gui/widgets/Slider.h"
#include "platform/win32/TextEncoding.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

using namespace gui;

namespace
{
// Finds the bundled data three levels above the test source folder, or above the working directory
// when the variable is not set. weakly_canonical resolves the ".." parts without demanding that
// the path exists.
std::filesystem::path BundledDataSources()
{
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    return std::filesystem::weakly_canonical(std::filesystem::path(source ? source : ".") / ".." / ".." / ".." /
                                             "data");
}

// Turns a host path into the drive form the program uses, so "/a/data" becomes "Z:\a\data". Each
// byte becomes one wide character, which suits plain ASCII paths only.
std::wstring BundledProgramPath(const std::filesystem::path& path)
{
    std::wstring result = L"Z:";
    for (char c : path.string())
    {
        result.push_back(c == '/' ? L'\\' : static_cast<wchar_t>(c));
    }
    return result;
}

// Fixture that loads the real bundled data. Layouts and texts are converted into the temporary
// folder, while the data store reads its configuration objects straight from the sources.
class BundledLayersTest : public LayoutTest
{
protected:
    void SetUp() override
    {
        // Must come first: the steps below use the temporary folder and the layout folders that
        // the base fixture provides.
        LayoutTest::SetUp();
        // Only the layers that several tests may need. The two dialog tests convert their own
        // table before they call Init.
        for (const char* layer : {"loadscreen", "messagebox", "modalback"})
        {
            Convert("init/menu/" + std::string(layer) + ".txt.utf8", "menu/" + std::string(layer) + ".txt");
        }
        Convert("text/en.txt.utf8", "text/en.txt");
        folders.layoutFolders = {ProgramPathOf("menu")};
        DataImpl* store = DATA();
        store->SetProgramFolder(BundledProgramPath(BundledDataSources()));
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());
        // Comes after the conversion of en.txt, because the language is loaded from that converted
        // file.
        ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {ProgramPathOf("text")}, false));
    }

    // UTF-8 sources into the UTF-16LE files the game reads, as the build converts them (texts
    // such as a unit's "°C" are not plain ASCII).
    void Convert(const std::string& source, const std::string& target)
    {
        // Binary mode keeps the bytes as they are, line ends included.
        std::ifstream in(BundledDataSources() / source, std::ios::binary);
        ASSERT_TRUE(in) << source;
        // The extra parentheses around the first argument keep this from being read as a function
        // declaration.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::vector<std::uint8_t> units = win32::WideToUtf16Le(win32::Utf8ToWide(text));
        // The two leading bytes are the little-endian byte order mark; "A" then follows as 41 00.
        // Half of the bytes of plain text are zero, so the string is built from iterators and not
        // from a C string, which would end at the first zero.
        temp.Write(target, std::string("\xFF\xFE", 2) + std::string(units.begin(), units.end()));
    }
};
} // namespace

TEST_F(BundledLayersTest, TheLoadScreenHasEveryPartItsBarLooksUp)
{
    LoadBar loadBar;
    ASSERT_TRUE(loadBar.Load());
    // A missing part is replaced by a placeholder and reported on the console, so a check for null
    // would not notice it. The console lines do.
    EXPECT_EQ(ConsoleLinesWith(L"could not get"), 0u) << "no placeholders";
    EXPECT_EQ(ConsoleLinesWith(L"Could not load controller file"), 0u);
    EXPECT_EQ(loadBar.children.size(), 8u) << "bar, two caps, two strips, two texts and the layer";
    EXPECT_EQ(loadBar.barWidth, 480) << "0.6 of the 800-pixel screen";
    EXPECT_GT(loadBar.barHeight, 0);

    loadBar.Begin(18);
    loadBar.Advance(L"InitTerrain", L"");
    EXPECT_EQ(loadBar.loadingText->text, L"Shaping the land");
    // One of 18 steps is done, so the bar shows 480 / 18 = 26 pixels, the fraction dropped.
    EXPECT_EQ(loadBar.bar->pixelWidth, 480 / 18);
}

TEST_F(BundledLayersTest, TheMessageBoxHasItsPartsAndItsStyle)
{
    Layer box(nullptr, L"messagebox", GuiTypeContainer);
    // Init loads the table that belongs to the layer's name, so it has to succeed before any child
    // can be looked up.
    ASSERT_TRUE(box.Init(false));
    for (const wchar_t* button : {L"button1", L"button2", L"button3", L"exit"})
    {
        EXPECT_NE(box.FindChild(button, GuiTypeButton, false, false), nullptr) << button;
    }
    for (const wchar_t* text : {L"button1text", L"button2text", L"button3text", L"text", L"captiontext"})
    {
        EXPECT_NE(box.FindChild(text, GuiTypeText, false, false), nullptr) << text;
    }
    EXPECT_TRUE(box.buttonsAlphaSensitive);
    // The layer's setting is true, yet the exit button has its own value, which must win over the
    // layer's. button1 shows the normal case.
    EXPECT_FALSE(dynamic_cast<ButtonBase*>(box.FindChild(L"exit", GuiTypeButton, false, false))->alphaSensitive);
    EXPECT_TRUE(dynamic_cast<ButtonBase*>(box.FindChild(L"button1", GuiTypeButton, false, false))->alphaSensitive);
    EXPECT_EQ(box.FindChild(L"exit", GuiTypeButton, false, false)->toolTip, L"Close this message");

    // The static casts rely on the loop above, which found both names with the text type.
    const auto* caption = static_cast<Text*>(box.FindChild(L"captiontext", GuiTypeText, false, false));
    const auto* message = static_cast<Text*>(box.FindChild(L"text", GuiTypeText, false, false));
    EXPECT_EQ(caption->text, L"Message");
    EXPECT_EQ(renderer.GetFontSize(caption->font), 13);
    EXPECT_FLOAT_EQ(caption->ownColor.b, 0.9f);
    EXPECT_FLOAT_EQ(message->ownColor.r, 0.16f);
    EXPECT_EQ(message->text, L"");

    // GetText answers from the selected folder, so the selection has to come first.
    LANGUAGE()->SelectFolder(L"global");
    for (const wchar_t* label : {L"Ok", L"Ignore", L"Cancel", L"Yes", L"No", L"Retry", L"Abort", L"Next"})
    {
        // In the English texts these labels read the same as their keys.
        EXPECT_EQ(LANGUAGE()->GetText(label).textual, label);
    }
}

TEST_F(BundledLayersTest, TheModalBackdropVeilsTheWholeScreen)
{
    Layer backdrop(nullptr, L"modalback", GuiTypeContainer);
    ASSERT_TRUE(backdrop.Init(false));
    // Zero ticks, so the backdrop takes no time to move in.
    EXPECT_EQ(backdrop.timeMovingIn, 0);
    const Component* shade = backdrop.FindChild(L"shade", GuiTypePicture, false, false);
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->pixelWidth, 800);
    EXPECT_EQ(shade->pixelHeight, 600);
}

TEST_F(BundledLayersTest, LifeBarsStateTheirValueThroughTheGlobalLabels)
{
    // With another folder selected, the life bar has to reach the global labels by itself.
    LANGUAGE()->SelectFolder(L"loadscreen");
    LifeBar bar(nullptr, true);
    auto* fill = new Picture();
    bar.SetFillPicture(fill);
    // The fraction is shown as a percentage: 0.42 must appear as 42 in place of the <value> mark.
    bar.SetFillFraction(0.42f);
    EXPECT_NE(bar.toolTip.find(L"42"), std::wstring::npos) << "lifebargreen fills in the value";
    EXPECT_EQ(bar.toolTip.find(L"<value>"), std::wstring::npos);
    bar.SetFullPicture(new Picture());
    // Setting the full picture changes which label applies, from lifebargreen to lifebarred, so
    // the tool tip is built again before it is checked.
    bar.UpdateToolTip();
    EXPECT_NE(bar.toolTip.find(L"42"), std::wstring::npos) << "lifebarred fills in the value";
    LANGUAGE()->SelectFolder(L"global");
    // Both labels contain the value, so the checks for 42 cannot tell them apart. This one makes
    // sure that their texts differ.
    EXPECT_NE(LANGUAGE()->GetText(L"lifebarred").textual, LANGUAGE()->GetText(L"lifebargreen").textual);
}

TEST_F(BundledLayersTest, TheTextEditDialogHasItsPartsAndItsStyle)
{
    // SetUp does not convert this table, so it must be there before Init looks for it.
    Convert("init/menu/texteditdialog.txt.utf8", "menu/texteditdialog.txt");
    TextEditDialog dialog(nullptr);
    ASSERT_TRUE(dialog.Init(false));
    EXPECT_EQ(ConsoleLinesWith(L"could not get"), 0u) << "no placeholders";
    ASSERT_NE(dialog.editText, nullptr);
    // The member has to point at the very child from the table and not at a second picture.
    EXPECT_EQ(dialog.background, dialog.FindChild(L"texteditdialogback", GuiTypePicture, false, false));
    EXPECT_EQ(dialog.FindChild(L"exit", GuiTypeButton, false, false)->toolTip, L"Close without a name");
    EXPECT_EQ(renderer.GetFontSize(dialog.captionText->font), 13);
    EXPECT_FLOAT_EQ(dialog.text->ownColor.r, 0.16f);
    EXPECT_EQ(dialog.editText->GetText(), L"") << "not the label";
}

TEST_F(BundledLayersTest, TheLoadSaveDialogHasItsPartsItsScrollBarAndItsStyle)
{
    Convert("init/menu/loadsavemenu.txt.utf8", "menu/loadsavemenu.txt");
    LoadSave dialog(nullptr);
    ASSERT_TRUE(dialog.Init(false));
    EXPECT_EQ(ConsoleLinesWith(L"lacks"), 0u);
    ASSERT_NE(dialog.scrollBar, nullptr);
    // The list must know the same bar the dialog holds, or the two would not scroll together.
    EXPECT_EQ(dialog.fileList->verticalBar, dialog.scrollBar);
    ASSERT_NE(dialog.scrollBar->slider, nullptr);
    EXPECT_NE(dialog.scrollBar->slider->thumb, nullptr);
    EXPECT_EQ(dialog.scrollBar->pixelHeight, dialog.fileList->pixelHeight) << "the bar runs along the list";
    // The decrease button sits at the upper end of the bar.
    EXPECT_EQ(dialog.scrollBar->decreaseButton->pixelY, dialog.scrollBar->pixelY);
    // Stops the test at a missing caption, since the checks below read through these pointers.
    for (Text* caption :
         {dialog.loadButtonText, dialog.saveButtonText, dialog.cancelButtonText, dialog.deleteButtonText})
    {
        ASSERT_NE(caption, nullptr);
    }
    EXPECT_EQ(dialog.loadButtonText->text, L"Load");
    EXPECT_EQ(dialog.deleteButtonText->text, L"Delete");
    EXPECT_EQ(dialog.captionText->text, L"Saved games");
    EXPECT_EQ(dialog.fileName->GetText(), L"");
    EXPECT_EQ(renderer.GetFontSize(dialog.captionText->font), 13);

    // The list's entries take the dialog's warm white text.
    temp.Write("saves/park.sav", "zoo");
    dialog.folder = ProgramPathOf("saves");
    // Given without its dot. The entry for park.sav is then named by the rest of the file name,
    // "park".
    dialog.extension = L"sav";
    dialog.RefreshFileList();
    const Component* entry = dialog.fileList->FindChild(L"park", GuiTypeButton, false, false);
    ASSERT_NE(entry, nullptr);
    // An entry is a button, which is also a container, and its caption is its first child. The
    // dynamic cast gives null for any other kind of child, and the next assertion catches that.
    const auto* caption = dynamic_cast<const Text*>(static_cast<const Container*>(entry)->children.front());
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text, L"park");
    // The same blue of 0.9 as the message box caption, here handed on to an entry that was made
    // while the program runs and does not come from the table.
    EXPECT_FLOAT_EQ(caption->ownColor.b, 0.9f);
    EXPECT_FLOAT_EQ(caption->ownColor.g, 0.97f);
}
