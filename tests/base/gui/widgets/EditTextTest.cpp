// The edit text: keystroke tables (insertion, deletion, limits, the character list, Enter and
// Escape, the key guard), one-line scrolling, line limits, caret placement from points and along
// lines, drawing, and a seeded random sequence that must keep every index inside the text.
#include "DrawFixture.h"

#include "base/Application/EventData.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/widgets/EditText.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace gui;

namespace
{
constexpr std::uint16_t kBackspace = 8;
constexpr std::uint16_t kEnter = 13;
constexpr std::uint16_t kEscape = 27;
constexpr std::uint16_t kEnd = 35;
constexpr std::uint16_t kHome = 36;
constexpr std::uint16_t kLeft = 37;
constexpr std::uint16_t kUp = 38;
constexpr std::uint16_t kRight = 39;
constexpr std::uint16_t kDown = 40;
constexpr std::uint16_t kDelete = 46;

// One input step: a typed character, a key press or a key release.
struct KeyStep
{
    enum Kind
    {
        Char,
        Press,
        Release
    } kind;
    std::uint16_t code;
};

// Turns a string into character steps. Control characters work too: the tests send backspace as
// the character \b, whereas delete, the arrows and Enter go through Keys as presses.
std::vector<KeyStep> Typed(const std::wstring& characters)
{
    std::vector<KeyStep> steps;
    for (const wchar_t c : characters)
    {
        steps.push_back({KeyStep::Char, static_cast<std::uint16_t>(c)});
    }
    return steps;
}

// Strings several step lists together in the order given, so a case can mix typing and key
// presses.
std::vector<KeyStep> Join(std::initializer_list<std::vector<KeyStep>> parts)
{
    std::vector<KeyStep> all;
    for (const std::vector<KeyStep>& part : parts)
    {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

std::vector<KeyStep> Keys(std::initializer_list<std::uint16_t> keys)
{
    std::vector<KeyStep> steps;
    for (const std::uint16_t key : keys)
    {
        steps.push_back({KeyStep::Press, key});
    }
    return steps;
}

class EditTextTest : public GuiDrawTest
{
protected:
    // A field of 80 x 20 pixels at (100, 100): ten characters of the fixed test font a line.
    EditText* MakeField(std::int32_t maxLines = 1)
    {
        auto* field = new EditText(Gui());
        field->SetPixelRect(100, 100, 80, 20, true);
        field->SetMaxLines(maxLines);
        field->SetCaretComponent(new Picture());
        field->Activate();
        // Throws away the events raised by the set-up.
        TakeEvents();
        return field;
    }

    // The steps' answers, in order.
    static std::vector<bool> Run(EditText* field, const std::vector<KeyStep>& steps)
    {
        std::vector<bool> taken;
        for (const KeyStep& step : steps)
        {
            switch (step.kind)
            {
            case KeyStep::Char:
                taken.push_back(field->KeyPressChar(step.code, false));
                break;
            case KeyStep::Press:
                taken.push_back(field->KeyPress(step.code, false));
                break;
            case KeyStep::Release:
                taken.push_back(field->KeyRelease(step.code, false));
                break;
            }
        }
        return taken;
    }

    std::size_t Count(const std::vector<GuiEventId>& events, GuiEventId id)
    {
        return static_cast<std::size_t>(std::count(events.begin(), events.end(), id));
    }

    // Every index inside the text and one layout entry per character.
    static void ExpectConsistent(const EditText* field, const std::string& context)
    {
        ASSERT_EQ(field->textLength, static_cast<std::int32_t>(field->text.size())) << context;
        ASSERT_EQ(field->charLayout.size(), field->text.size()) << context;
        ASSERT_GE(field->caretIndex, 0) << context;
        ASSERT_LE(field->caretIndex, field->textLength) << context;
        ASSERT_GE(field->firstVisible, 0) << context;
        // An empty text has no last character, so the bound is held at 0 instead of -1.
        ASSERT_LE(field->firstVisible, std::max(field->textLength - 1, 0)) << context;
        ASSERT_LE(field->firstVisible, field->caretIndex) << context;
        // A negative maxLength stands for no limit.
        if (field->maxLength >= 0)
        {
            ASSERT_LE(field->textLength, field->maxLength) << context;
        }
        // Lines are numbered from 1, so the last allowed number equals maxLines. The check is left
        // out for fields without a limit and for text that has scrolled away from its start.
        if (field->maxLines > 0 && field->firstVisible == 0)
        {
            for (const EditTextCharLayout& entry : field->charLayout)
            {
                ASSERT_LE(entry.line, field->maxLines) << context;
            }
        }
    }
};
} // namespace

TEST_F(EditTextTest, KeystrokesEditTheTextWithinItsLimitsAndList)
{
    struct Case
    {
        const char* name;
        std::int32_t maxLines;
        std::int32_t maxLength;
        std::int32_t listMode;
        std::wstring list;
        std::vector<KeyStep> steps;
        std::wstring text;
        std::int32_t caret;
        std::size_t changes;
        std::size_t confirms;
        bool activeAfter;
    };
    // Each change counts one event, and input without effect counts none. In "delete" three
    // letters and the first delete make 4; the delete at the end adds nothing. In "length 5" the
    // sixth letter is refused, so 5 remain. List mode 0 forbids the listed characters, mode 1
    // accepts the listed ones, and mode 7 lets neither letter in. In "enter more lines" the line
    // feed is a change as well: a, b, feed, c give 4, and the field stays active.
    const Case cases[] = {
        {"insert before", 1, -1, 0, L"", Join({Typed(L"ab"), Keys({kLeft}), Typed(L"c")}), L"acb", 2, 3, 0, true},
        {"backspace at 0", 1, -1, 0, L"", Join({Keys({kHome}), Typed(L"\b")}), L"", 0, 0, 0, true},
        {"backspace", 1, -1, 0, L"", Join({Typed(L"abc"), Keys({kLeft}), Typed(L"\b")}), L"ac", 1, 4, 0, true},
        {"delete", 1, -1, 0, L"", Join({Typed(L"abc"), Keys({kHome, kDelete, kEnd, kDelete})}), L"bc", 2, 4, 0, true},
        {"length 5", 1, 5, 0, L"", Typed(L"abcdef"), L"abcde", 5, 5, 0, true},
        {"file names", 1, -1, 0, L"\\/:*?\"<>|.", Typed(L"a:b.c"), L"abc", 3, 3, 0, true},
        {"only digits", 1, -1, 1, L"0123456789", Typed(L"a1b2"), L"12", 2, 2, 0, true},
        {"other mode", 1, -1, 7, L"", Typed(L"ab"), L"", 0, 0, 0, true},
        {"line feed refused", 3, -1, 0, L"", Typed(L"a\nb\r"), L"ab", 2, 2, 0, true},
        {"arrows stop at the ends", 1, -1, 0, L"", Join({Typed(L"ab"), Keys({kRight, kLeft, kLeft, kLeft})}), L"ab", 0,
         2, 0, true},
        {"enter one line", 1, -1, 0, L"", Join({Typed(L"ab"), Keys({kEnter})}), L"ab", 2, 2, 1, false},
        {"enter more lines", 3, -1, 0, L"", Join({Typed(L"ab"), Keys({kEnter}), Typed(L"c")}), L"ab\nc", 4, 4, 1, true},
        {"escape press", 1, -1, 0, L"", Join({Typed(L"a\x1b"), Keys({kEscape})}), L"a", 1, 1, 0, true},
    };
    for (const Case& c : cases)
    {
        EditText* field = MakeField(c.maxLines);
        field->SetMaxLength(c.maxLength);
        field->listMode = c.listMode;
        field->AddForbiddenChars(c.list);
        // The limits and the list are set before the queue is emptied, so whatever they raise does
        // not count for the case.
        TakeEvents();
        Run(field, c.steps);
        const std::vector<GuiEventId> events = TakeEvents(field);
        EXPECT_EQ(field->text, c.text) << c.name;
        EXPECT_EQ(field->caretIndex, c.caret) << c.name;
        EXPECT_EQ(Count(events, GuiEventEditChanged), c.changes) << c.name;
        EXPECT_EQ(Count(events, GuiEventEditConfirmed), c.confirms) << c.name;
        EXPECT_EQ(Count(events, GuiEventEditCancelled), 0u) << c.name;
        EXPECT_EQ(field->IsActive(), c.activeAfter) << c.name;
        ExpectConsistent(field, c.name);
        // The next case starts from a new field with nothing left of this one's text, list or
        // limits.
        delete field;
    }
}

TEST_F(EditTextTest, TheGuardEscapeAndRefusedCharactersPassOn)
{
    EditText* field = MakeField();
    field->AddForbiddenChar(L':');
    EXPECT_FALSE(field->KeyPressChar(L':', false)) << "a refused character goes on to the rest of the GUI";
    EXPECT_FALSE(field->KeyPress(65, false)) << "other keys too";
    EXPECT_TRUE(field->KeyRepeat(kLeft, false)) << "repeats are swallowed";
    // The letter would be accepted otherwise; the second argument, true, alone makes the field
    // pass it on and leave its text as it was.
    EXPECT_FALSE(field->KeyPressChar(L'a', true));
    EXPECT_EQ(field->text, L"");

    // Escape: the press is swallowed, the release deactivates and cancels.
    EXPECT_TRUE(field->KeyPress(kEscape, false));
    EXPECT_TRUE(field->IsActive());
    // Emptied between press and release, so the cancel event found below must come from the
    // release.
    TakeEvents();
    field->KeyRelease(kEscape, false);
    EXPECT_FALSE(field->IsActive());
    const std::vector<GuiEventId> events = TakeEvents(field);
    EXPECT_EQ(Count(events, GuiEventEditCancelled), 1u);

    // Inactive or not editable: nothing is taken.
    EXPECT_FALSE(field->KeyPressChar(L'a', false));
    EXPECT_FALSE(field->KeyRepeat(kLeft, false));
    // Active again but not editable, so the refusals that follow are due to the editable flag
    // alone.
    field->Activate();
    field->editable = false;
    EXPECT_FALSE(field->KeyPressChar(L'a', false));
    EXPECT_FALSE(field->KeyPress(kLeft, false));
    EXPECT_EQ(field->text, L"");

    // A press into the field activates it; a press elsewhere deactivates it.
    field->editable = true;
    field->Deactivate();
    PlaceMouse(110, 105);
    EXPECT_TRUE(field->MousePressL(110, 105, false));
    EXPECT_TRUE(field->IsActive());
    field->MouseReleaseL(110, 105, false);
    // The point lies outside the field: the press is passed on, yet it still takes the activation
    // away.
    EXPECT_FALSE(field->MousePressL(400, 400, false));
    EXPECT_FALSE(field->IsActive());
}

TEST_F(EditTextTest, AOneLineFieldScrollsToTheCaretOrRefusesWhatDoesNotFit)
{
    EditText* field = MakeField();
    Run(field, Typed(L"abcdefghijklmno"));
    // Scrolling hides letters at the left but keeps them in the text: 15 typed, 9 in view, so the
    // first visible index is 15 - 9 = 6.
    EXPECT_EQ(field->text.size(), 15u);
    // The caret (x + 2) must lie left of the right edge at 180: nine characters shown before it.
    EXPECT_EQ(field->firstVisible, 6);
    // Nine characters of 8 pixels from the left edge at 100, less the caret's offset of 1: 171.
    EXPECT_EQ(field->caret->pixelX, 100 + 9 * 8 - 1);
    EXPECT_EQ(field->charLayout[6].left, 100);
    Run(field, Keys({kHome}));
    EXPECT_EQ(field->caretIndex, 0);
    EXPECT_EQ(field->firstVisible, 0);
    EXPECT_EQ(field->caret->pixelX, 99);
    Run(field, Keys({kEnd}));
    EXPECT_EQ(field->caretIndex, 15);
    EXPECT_EQ(field->firstVisible, 6);

    // Without scrolling the character that would reach the edge is refused (the text restored).
    EditText* fixed = MakeField();
    fixed->singleLineScrolling = false;
    // Nine letters end at 172. The tenth would end at 180, the edge itself, so it and the two
    // after it are turned away.
    Run(fixed, Typed(L"abcdefghijkl"));
    EXPECT_EQ(fixed->text, L"abcdefghi");
    EXPECT_EQ(fixed->caretIndex, 9);
    ExpectConsistent(fixed, "fixed");
}

TEST_F(EditTextTest, EnterInAFullThreeLineFieldCutsWhatNoLongerFits)
{
    EditText* field = MakeField(3);
    field->SetText(L"aaaa\nbbbb\ncccc");
    field->SetCaretIndex(field->textLength);
    TakeEvents();
    // The caret stands behind the third line, so the line feed would open a fourth. The key still
    // counts as taken, and both a change and a confirm are told although the text ends up the
    // same.
    EXPECT_TRUE(field->KeyPress(kEnter, false));
    EXPECT_EQ(field->text, L"aaaa\nbbbb\ncccc") << "the new line feed is cut away again";
    std::vector<GuiEventId> events = TakeEvents(field);
    EXPECT_EQ(Count(events, GuiEventEditChanged), 1u);
    EXPECT_EQ(Count(events, GuiEventEditConfirmed), 1u);
    ExpectConsistent(field, "at the end");

    // Index 7 lies between the second and third b: four a and a line feed are 0 to 4, the first
    // two b are 5 and 6. Enter makes "aaaa\nbb\nbb\ncccc", four lines, and the cut begins at the
    // line feed before cccc. The caret moves behind the new feed, to 8.
    field->SetCaretIndex(7);
    field->KeyPress(kEnter, false);
    EXPECT_EQ(field->text, L"aaaa\nbb\nbb") << "the third line is pushed out from its line feed on";
    EXPECT_EQ(field->caretIndex, 8);
    ExpectConsistent(field, "inside line two");

    // Wrapping counts as a line too: 25 characters need three lines of ten.
    EditText* wrapped = MakeField(2);
    wrapped->SetText(std::wstring(25, L'x'));
    // Two lines of nine characters make 18; the other seven would need a third line and are cut.
    // The height follows the lines: 2 * 16 = 32, although the field was made 20 high.
    EXPECT_EQ(wrapped->text.size(), 18u) << "nine a line: the tenth reaches the edge";
    EXPECT_EQ(wrapped->charLayout.back().line, 2);
    EXPECT_EQ(wrapped->pixelHeight, 32);
}

TEST_F(EditTextTest, TheCaretGoesToTheNearestBoundaryOfThePointsLine)
{
    EditText* field = MakeField(-1);
    // Indices 0 to 2 are abc, 3 is the line feed, 4 to 8 are defgh and 9 is the end. The second
    // line starts at y 116.
    field->SetText(L"abc\ndefgh");
    struct Case
    {
        std::int32_t x;
        std::int32_t y;
        std::int32_t caret;
    };
    // The character b spans 108 to 116 with its centre at 112, so x 110 gives the boundary before
    // it and x 113 the one after it.
    const Case cases[] = {
        {101, 105, 0}, // left of the first character's centre
        {110, 105, 1}, // inside b, left of its centre
        {113, 105, 2}, // inside b, right of its centre
        {200, 105, 3}, // right of the line's last character: before its line feed
        {90, 120, 4},  // left of the second line: its start, after the line feed
        {500, 120, 9}, // right of the last character
        {0, 900, 4},   // below the field: the last line
    };
    for (const Case& c : cases)
    {
        // None of the cases expects 6, so a call that left the caret alone would show up.
        field->SetCaretIndex(6);
        field->SetCaretFromPoint(c.x, c.y);
        EXPECT_EQ(field->caretIndex, c.caret) << c.x << "," << c.y;
    }
    // Above a field of several lines nothing changes; a one-line field goes to the end.
    field->SetCaretIndex(6);
    field->SetCaretFromPoint(120, 50);
    EXPECT_EQ(field->caretIndex, 6);
    EditText* single = MakeField();
    single->SetText(L"abc");
    // The x lies at the left edge, so the 3 comes from the point being above the field and not
    // from its column.
    single->SetCaretFromPoint(100, 50);
    EXPECT_EQ(single->caretIndex, 3);

    // The caret component: offset (-1, +1), size 2 x 16.
    field->SetCaretIndex(6);
    // Index 6 is two characters into the second line, hence 16 pixels from the left edge.
    EXPECT_EQ(field->caret->pixelX, 100 + 16 - 1);
    EXPECT_EQ(field->caret->pixelY, 116 + 1);
    EXPECT_EQ(field->caret->pixelWidth, 2);
    EXPECT_EQ(field->caret->pixelHeight, 16);
    // On a line feed: right of the character before it; at a leading line feed: the field's start.
    field->SetCaretIndex(3);
    EXPECT_EQ(field->caret->pixelX, 100 + 24 - 1);
    EXPECT_EQ(field->caret->pixelY, 101);
    field->SetText(L"\nab");
    field->SetCaretIndex(0);
    EXPECT_EQ(field->caret->pixelX, 99);
    EXPECT_EQ(field->caret->pixelY, 101);
}

TEST_F(EditTextTest, LineKeysMoveAlongAndBetweenLines)
{
    EditText* field = MakeField(-1);
    field->SetText(L"abc\ndefgh");
    field->SetCaretIndex(6);
    // The caret keeps its column between lines where it can: 6 is column 2 of the second line, and
    // up gives 2. From the end, column 5, up lands on 3, because the first line has three
    // characters. Home and End stay within the caret's line, and up on the first line leaves the
    // caret where it is.
    const struct
    {
        std::uint16_t key;
        std::int32_t caret;
    } moves[] = {{kUp, 2}, {kDown, 6}, {kHome, 4}, {kEnd, 9}, {kUp, 3}, {kHome, 0}, {kEnd, 3}, {kUp, 3}};
    for (const auto& move : moves)
    {
        // The key counts as taken even when the caret cannot move, as with the last up.
        EXPECT_TRUE(field->KeyPress(move.key, false));
        EXPECT_EQ(field->caretIndex, move.caret) << move.key;
    }
}

TEST_F(EditTextTest, DrawingIsClippedShadowedAndMaskedForPasswords)
{
    EditText* field = MakeField();
    field->SetTextColors({1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f});
    field->password = true;
    field->SetText(L"ab c");
    renderer.calls.clear();
    field->Draw();
    const std::vector<RendererCall> texts = renderer.CallsOf("DrawText");
    // Four characters, the space included, with a shadow and a text call for each. The shadow
    // comes first so that the text lies over it.
    ASSERT_EQ(texts.size(), 8u);
    for (const RendererCall& call : texts)
    {
        EXPECT_EQ(call.text, L"*");
    }
    EXPECT_EQ(texts[0].rect, (GuiTextRect{101, 101, 109, 117})) << "shadow one pixel right and down";
    EXPECT_EQ(texts[0].color, (GuiColor{0.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_EQ(texts[1].rect, (GuiTextRect{100, 100, 108, 116}));
    EXPECT_EQ(texts[1].color, (GuiColor{1.0f, 0.0f, 0.0f, 1.0f}));
    ASSERT_FALSE(renderer.calls.empty());
    // The clip has to be set before the first character and taken back after the last one;
    // otherwise the text could run out of the field, or later drawing would stay clipped.
    EXPECT_EQ(renderer.calls.front().op, "SetViewport");
    EXPECT_EQ(renderer.calls.front().rect, (GuiTextRect{100, 100, 180, 118}));
    EXPECT_EQ(renderer.calls.back().op, "RestoreViewport");

    // Spaces are measured as commas, and the text shows as typed without the password flag.
    field->password = false;
    field->SetText(L"a b");
    renderer.calls.clear();
    field->Draw();
    // Calls go in pairs of shadow and text, so index 3 is the text call of the second character.
    // It draws a real space, while the layout holds the comma used for measuring.
    EXPECT_EQ(renderer.CallsOf("DrawText")[3].text, L" ");
    EXPECT_EQ(field->charLayout[1].character, L',');
}

TEST_F(EditTextTest, RandomInputKeepsEveryIndexInsideTheText)
{
    struct Shape
    {
        const char* name;
        std::int32_t maxLines;
        std::int32_t maxLength;
        bool scrolling;
        bool password;
    };
    // Between them the shapes cover scrolling and refusing in one line, a limit on lines, a limit
    // on length without one on lines, and masked text with a limit.
    const Shape shapes[] = {{"scrolling line", 1, -1, true, false},
                            {"fixed line", 1, -1, false, false},
                            {"three lines", 3, -1, true, false},
                            {"free", -1, 40, true, false},
                            {"password", 1, 12, true, true}};
    const std::uint16_t keys[] = {kLeft, kRight, kUp, kDown, kHome, kEnd, kDelete, kEnter};
    const wchar_t characters[] = L"ab \n\b:xyz";
    for (const Shape& shape : shapes)
    {
        // Seeded anew for each shape. The number of draws does not depend on the field, so all
        // shapes get the same 1500 steps, and a failing step number can be reached again.
        std::mt19937 random(20261214u);
        EditText* field = MakeField(shape.maxLines);
        field->SetMaxLength(shape.maxLength);
        field->singleLineScrolling = shape.scrolling;
        field->password = shape.password;
        // Fields of several lines run with an empty list, so the list holds back none of the typed
        // characters, line feeds among them.
        if (shape.maxLines != 1)
        {
            field->charList.clear();
        }
        for (int step = 0; step < 1500; ++step)
        {
            // Out of ten values, 0 to 4 type a character, 5 to 8 press a key and 9 places the
            // caret from a point.
            const std::uint32_t what = random() % 10;
            if (what < 5)
            {
                // The -1 leaves out the string's closing zero, so it is not typed.
                field->KeyPressChar(characters[random() % (sizeof(characters) / sizeof(wchar_t) - 1)], false);
            }
            else if (what < 9)
            {
                field->KeyPress(keys[random() % std::size(keys)], false);
            }
            else
            {
                // Coordinates from 0 to 299 fall inside the field at (100, 100) and on all sides
                // of it.
                const auto x = static_cast<std::int32_t>(random() % 300);
                const auto y = static_cast<std::int32_t>(random() % 300);
                field->SetCaretFromPoint(x, y);
            }
            // Enter deactivates a one-line field, and without this the remaining steps would have
            // no effect on it.
            field->Activate();
            ExpectConsistent(field, std::string(shape.name) + " step " + std::to_string(step));
            // A failed assertion in the helper does not stop this loop, so it is asked for here;
            // otherwise one broken index would be reported again for many later steps.
            if (HasFatalFailure())
            {
                return;
            }
        }
        TakeEvents();
    }
}

TEST_F(EditTextTest, AFieldMadeBeforeTheRendererMeasuresAtItsFirstLayout)
{
    // The field is constructed with no renderer to measure the font, hence the line height of 0.
    // The renderer must be back before SetText, whose layout then finds the 16 pixels.
    SetGuiRenderer(nullptr);
    auto* field = new EditText(Gui());
    SetGuiRenderer(&renderer);
    EXPECT_EQ(field->lineHeight, 0);
    field->SetPixelRect(100, 100, 80, 20, true);
    field->SetMaxLines(-1);
    field->SetText(L"abcdefghijklm");
    EXPECT_EQ(field->lineHeight, 16);
    // Nine characters fit in a line, so index 10 is the second character of line two, 16 pixels
    // below the field's top.
    EXPECT_EQ(field->charLayout[10].line, 2);
    EXPECT_EQ(field->charLayout[10].top, 116);
}

TEST_F(EditTextTest, ThroughTheManagerAClickActivatesAndTypedCharactersReachTheHandlers)
{
    auto* field = new EditText(Gui());
    field->SetPixelRect(100, 100, 80, 20, true);
    field->SetCaretComponent(new Picture());
    int changed = 0;
    int confirmed = 0;
    // The callbacks hold the addresses of these locals, so they must stay alive while input is
    // being sent.
    struct Counter
    {
        int* count;
        void Add() { ++*count; }
    } changes{&changed}, confirms{&confirmed};
    field->AddEventHandler(GuiEventEditChanged, NewCallback<MethodCallback<Counter, void>>(&changes, &Counter::Add));
    field->AddEventHandler(GuiEventEditConfirmed, NewCallback<MethodCallback<Counter, void>>(&confirms, &Counter::Add));

    // From here on input goes through the manager and not to the field directly, so the field must
    // first be found under the mouse and activated by the click.
    MoveMouse(120, 105);
    PressKey(kKeyMouseLeft);
    ReleaseKey(kKeyMouseLeft);
    ASSERT_TRUE(field->IsActive());
    TypeCharacter(L'h');
    TypeCharacter(L'i');
    EXPECT_EQ(field->text, L"hi");
    EXPECT_EQ(changed, 2) << "posted changes reach the handlers after the input step";
    PressKey(kEnter);
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(field->IsActive()) << "Enter confirms and deactivates a one-line field";
}
