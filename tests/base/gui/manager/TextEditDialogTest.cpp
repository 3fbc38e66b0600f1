// The text-edit dialog over a small "texteditdialog" table of the test's own, run in its nested
// modal loop by scripted keys and typed characters: the confirming buttons follow the emptiness
// of the input, Enter and Escape answer through the buttons' hot keys, the typed text comes back,
// and the length limit cuts a longer text.
#include "DialogTables.h"
#include "ModalScript.h"

#include "base/Application/LanguageImpl.h"
#include "base/gui/components/GuiFactory.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Text.h"
#include "base/gui/manager/TextEditDialog.h"
#include "base/gui/widgets/EditText.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace gui;

namespace
{
const char* const kTextEditLanguage = "folder\tlabel\ttextual\ttextualplural\thint\taudio\n"
                                      "global\tOk\tOkay\t\t\t\n"
                                      "global\tCancel\tCancel it\t\t\t\n"
                                      "messagebox\tnamecaption\tName your zoo\t\t\t\n"
                                      "messagebox\tnametext\tType a name\t\t\tspeech\\name\n";

class TextEditDialogTest : public ModalScriptTest
{
protected:
    void SetUp() override
    {
        ModalScriptTest::SetUp();
        folders.layoutFolders = {ProgramPathOf("menu")};
        WriteTable("menu/texteditdialog.txt", kTextEditDialogTable);
        temp.Write("lang/en.txt", Utf16LeBytes(kTextEditLanguage));
        ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {ProgramPathOf("lang")}, false));
        dialog = new TextEditDialog(Gui());
        dialog->createDefaultControllers = false;
        ASSERT_TRUE(dialog->Init(false));
    }

    using ModalScriptTest::Type;
    std::function<void()> Type(std::uint16_t character) { return Type(std::wstring(1, character)); }
    // A step that records whether Ok takes an answer at that moment.
    std::function<void()> NoteOk(std::vector<bool>* notes)
    {
        return [this, notes] { notes->push_back(dialog->button1->enabled); };
    }

    TextEditDialog* dialog = nullptr;
};
} // namespace

TEST_F(TextEditDialogTest, OkWaitsForACharacterUnlessEmptyInputIsAllowed)
{
    // Enter on the empty line does nothing (and leaves the line ready for typing); a typed
    // character enables Ok, and Enter then answers it with the text.
    std::vector<bool> ok;
    Script({NoteOk(&ok), Key(13), NoteOk(&ok), Type(L'Z'), NoteOk(&ok), Key(13)});
    std::wstring input;
    EXPECT_EQ(dialog->ShowTextEdit(input, L"namecaption", L"nametext", 0, 11, 2, true, L"", 1, -1, false),
              kMessageBoxOk);
    EXPECT_FALSE(ranOut);
    EXPECT_EQ(next, 6u) << "the first Enter did not answer";
    EXPECT_EQ(ok, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(input, L"Z");
    EXPECT_EQ(dialog->captionText->GetText(), L"Name your zoo");
    EXPECT_EQ(dialog->text->GetText(), L"Type a name");
    EXPECT_EQ(dialog->button1Text->GetText(), L"Okay");
    EXPECT_FALSE(dialog->button2->visible);
    EXPECT_TRUE(dialog->voiceFile.empty()) << "the dialog plays no voice";

    // Escape answers Cancel at once, whatever the line holds.
    Script({Key(27)});
    input.clear();
    EXPECT_EQ(dialog->ShowTextEdit(input, L"namecaption", L"nametext", 0, 11, 2, true, L"", 1, -1, false),
              kMessageBoxCancel);
    EXPECT_FALSE(ranOut);
    EXPECT_TRUE(input.empty());

    // Allowed empty: Ok is enabled at once and answers with the empty text.
    Script({NoteOk(&ok), Key(13)});
    ok.clear();
    EXPECT_EQ(dialog->ShowTextEdit(input, L"namecaption", L"nametext", 0, 11, 2, true, L"", 1, -1, true),
              kMessageBoxOk);
    EXPECT_EQ(ok, std::vector<bool>{true});
    EXPECT_TRUE(input.empty());
}

TEST_F(TextEditDialogTest, DeletingTheLastCharacterDisablesBothConfirmingButtons)
{
    std::vector<bool> ok;
    std::vector<bool> second;
    const auto noteBoth = [&]
    {
        ok.push_back(dialog->button1->enabled);
        second.push_back(dialog->button2->enabled);
    };
    // Ok's press on the empty line is ignored even when it arrives as a click.
    Script({noteBoth, Type(8), noteBoth, [this] { dialog->OnButton1(); }, Key(27)});
    std::wstring input = L"a";
    EXPECT_EQ(dialog->ShowTextEdit(input, L"namecaption", L"nametext", 0, 4, 2, true, L"", 1, -1, false),
              kMessageBoxCancel);
    EXPECT_EQ(ok, (std::vector<bool>{true, false}));
    EXPECT_EQ(second, (std::vector<bool>{true, false}));
    EXPECT_TRUE(input.empty()) << "the text as it stood at the answer";
}

TEST_F(TextEditDialogTest, TheLengthLimitCutsALongerText)
{
    std::wstring input = L"abcdefghijkl";
    EXPECT_EQ(dialog->ShowTextEdit(input, L"namecaption", L"nametext", 0, 11, 2, false, L"", 1, 8, false),
              kMessageBoxNoButton)
        << "not modal: no answer yet";
    EXPECT_EQ(dialog->editText->GetText(), L"abcdefgh");
    EXPECT_EQ(input, L"abcdefgh");
    EXPECT_TRUE(dialog->editText->active) << "typing goes to the line at once";
    EXPECT_TRUE(dialog->button1->enabled);
}

TEST_F(TextEditDialogTest, ATableWithoutTheEditOrTheBackgroundFailsItsInit)
{
    const std::string header = "Type|Name|Parent|Texture|PixelPosX|PixelPosY|PixelSizeX|PixelSizeY\n";
    const struct
    {
        const char* layer;
        std::string rows;
    } cases[] = {
        {"noedit", header + "Picture|texteditdialogback||x|0|0|10|10\n"},
        {"noback", header + "EditText|texteditbox|||0|0|10|10\n"},
    };
    for (const auto& c : cases)
    {
        WriteTable("menu/" + std::string(c.layer) + ".txt", c.rows);
        TextEditDialog broken(nullptr);
        broken.layerName = std::wstring(c.layer, c.layer + std::char_traits<char>::length(c.layer));
        broken.createDefaultControllers = false;
        EXPECT_FALSE(broken.Init(false)) << c.layer;
        std::wstring input = L"kept";
        EXPECT_EQ(broken.ShowTextEdit(input, L"a", L"b", 0, 11, 2, true, L"", 1, -1, false), kMessageBoxCancel)
            << c.layer;
        EXPECT_EQ(input, L"kept") << c.layer;
        EXPECT_FALSE(broken.IsShowing()) << c.layer;
    }
}

TEST_F(TextEditDialogTest, TheFactoryMakesAnUnloadedDialog)
{
    std::unique_ptr<Component> made(GuiFactory::Create(GuiTypeTextEditDialog));
    auto* placeholder = dynamic_cast<TextEditDialog*>(made.get());
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->layerName, L"texteditdialog");
    EXPECT_EQ(placeholder->typeId, GuiTypeTextEditDialog);
    EXPECT_FALSE(placeholder->loaded);
    EXPECT_TRUE(placeholder->modal);
    EXPECT_TRUE(placeholder->centerOnShow);
}
