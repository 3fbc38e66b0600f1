/*
 * Keeps a text, one layout entry per character and a caret in step with each other, and draws
 * them. The setters for size, font, limits, text and caret call WaitForGuiRenderThread before they
 * change state that drawing reads. Changes to the text or its limits run Layout and then
 * PlaceCaret, while moving the caret needs only PlaceCaret. Mouse presses set the caret and
 * activate the box, and the active state decides whether the caret is drawn and which of its
 * colour controllers may run.
 */
#include "base/gui/widgets/EditText.h"

#include "base/Application/EventSystem.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controllers/Condition.h"
#include "base/gui/controllers/ControllerSetColor.h"
#include "base/gui/controllers/ControllerSirenColor.h"
#include "base/gui/controls/ButtonBase.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/core/GuiCursors.h"
#include "base/gui/core/RenderThreadWait.h"
#include "base/gui/drawing/GuiRenderer.h"

#include <algorithm>

namespace gui
{
EditText::EditText(Container* parentContainer) : Container(parentContainer, GuiTypeEditText)
{
    RecordBoxSize();
    MeasureLineHeight();
}

EditText::~EditText() = default;

// Copies the pixel size into the box size. The size setters call it after the base class has taken
// the new size and before the layout runs.
void EditText::RecordBoxSize()
{
    boxWidth = pixelWidth;
    boxHeight = pixelHeight;
}

// The line height is the measured height of a single letter in the current font, so the font must
// be selected first. Without a renderer the previous height stays.
void EditText::MeasureLineHeight()
{
    IGuiRenderer* renderer = GetGuiRenderer();
    if (!renderer)
    {
        return;
    }
    renderer->SetFont(fontIndex);
    GuiTextRect rect;
    renderer->MeasureText(rect, L"a", 1, 0);
    lineHeight = rect.bottom - rect.top;
}

// Passes over the container's version, so the box answers as a plain component.
Component* EditText::HitTest(std::int32_t x, std::int32_t y)
{
    return Component::HitTest(x, y);
}

void EditText::SetPixelSize(std::int32_t width, std::int32_t height, bool update)
{
    WaitForGuiRenderThread();
    // The base class is told not to update: the box size must be recorded first, and the layout
    // follows below if the caller wants one. The other size setters keep the same order.
    Component::SetPixelSize(width, height, false);
    RecordBoxSize();
    if (update)
    {
        UpdateLayout();
    }
}

void EditText::SetPixelRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, bool update)
{
    WaitForGuiRenderThread();
    Component::SetPixelRect(x, y, width, height, false);
    RecordBoxSize();
    if (update)
    {
        UpdateLayout();
    }
}

void EditText::SetRelSize(float fw, float fh, bool update)
{
    WaitForGuiRenderThread();
    Component::SetRelSize(fw, fh, false);
    RecordBoxSize();
    if (update)
    {
        UpdateLayout();
    }
}

void EditText::SetRelWidth(float fw, bool update)
{
    WaitForGuiRenderThread();
    Component::SetRelWidth(fw, false);
    RecordBoxSize();
    if (update)
    {
        UpdateLayout();
    }
}

void EditText::SetRelHeight(float fh, bool update)
{
    WaitForGuiRenderThread();
    Component::SetRelHeight(fh, false);
    RecordBoxSize();
    if (update)
    {
        UpdateLayout();
    }
}

void EditText::SetRelRect(float fx, float fy, float fw, float fh, bool update)
{
    WaitForGuiRenderThread();
    Component::SetRelRect(fx, fy, fw, fh, false);
    RecordBoxSize();
    if (update)
    {
        UpdateLayout();
    }
}

void EditText::UpdateLayout()
{
    WaitForGuiRenderThread();
    // The caret is placed in pixels by the layout, not by its fractions: the children are not
    // laid out here.
    Component::UpdateLayout();
    // The characters are placed before the caret, whose spot depends on them.
    Layout();
    PlaceCaret();
}

void EditText::UpdateInheritedColor()
{
    Container::UpdateInheritedColor();
    if (shadow)
    {
        // A box without a parent uses its own shadow colour unchanged. With the shadow off nothing
        // is computed, as Draw does not read the value then.
        effectiveShadowColor = parent ? MultipliedColor(ownShadowColor, parent->effectiveColor) : ownShadowColor;
    }
}

void EditText::SetTextColors(const GuiColor& color, const GuiColor& shadowColor)
{
    // The text colour is clamped, the shadow colour is stored as given. Draw uses the effective
    // colours, so they are recomputed at once.
    ownColor = ClampedColor(color);
    ownShadowColor = shadowColor;
    UpdateInheritedColor();
}

void EditText::SetFont(const std::wstring& fontName, std::int32_t size)
{
    if (IGuiRenderer* renderer = GetGuiRenderer())
    {
        // The renderer turns name and size into an index; without a renderer the current font
        // stays.
        SetFontIndex(renderer->AddFont(fontName, size, false));
    }
}

void EditText::SetFontIndex(std::int32_t index)
{
    WaitForGuiRenderThread();
    fontIndex = index;
    // Measured before Layout, because the line height changes with the font.
    MeasureLineHeight();
    Layout();
    PlaceCaret();
    UpdateLayout();
    if (parent)
    {
        parent->ChildrenChanged();
    }
}

void EditText::SetMaxLines(std::int32_t count)
{
    WaitForGuiRenderThread();
    maxLines = count;
    Layout();
    PlaceCaret();
    if (parent)
    {
        parent->ChildrenChanged();
    }
}

void EditText::SetMaxLength(std::int32_t count)
{
    WaitForGuiRenderThread();
    maxLength = count;
    Layout();
    PlaceCaret();
    if (parent)
    {
        parent->ChildrenChanged();
    }
}

// Only extends charList; listMode decides what the list means. Under kListAcceptsOnly the
// characters added here are the ones allowed. Repeated characters do no harm, since Accepts only
// looks for a first match.
void EditText::AddForbiddenChars(const std::wstring& characters)
{
    for (const wchar_t character : characters)
    {
        charList.push_back(static_cast<std::uint16_t>(character));
    }
}

// With "ab" listed, kListRefuses turns away 'a' and takes 'c', and kListAcceptsOnly does the
// reverse. An empty list therefore accepts everything in the first mode and nothing in the second;
// a mode other than these two accepts nothing.
bool EditText::Accepts(std::uint16_t character) const
{
    const bool listed = std::find(charList.begin(), charList.end(), character) != charList.end();
    if (listMode == kListRefuses)
    {
        return !listed;
    }
    if (listMode == kListAcceptsOnly)
    {
        return listed;
    }
    return false;
}

void EditText::SetText(const std::wstring& newText)
{
    // Setting the same text again keeps the caret and the scroll position, which a real change
    // resets.
    if (newText == text)
    {
        return;
    }
    WaitForGuiRenderThread();
    text = newText;
    textLength = static_cast<std::int32_t>(text.size());
    // Both indexes go back to the start, since the old ones could lie beyond a shorter text.
    caretIndex = 0;
    firstVisible = 0;
    // Gives each character a fresh entry at the same index before Layout runs; Draw pairs text and
    // charLayout by that index.
    charLayout.assign(text.size(), EditTextCharLayout{});
    Layout();
    PlaceCaret();
    UpdateLayout();
    if (parent)
    {
        parent->ChildrenChanged();
    }
}

void EditText::SetCaretIndex(std::int32_t index)
{
    WaitForGuiRenderThread();
    // textLength itself is valid and means behind the last character: for "abc", 7 becomes 3 and
    // -2 becomes 0.
    caretIndex = std::clamp(index, 0, textLength);
    PlaceCaret();
}

void EditText::SetCaretComponent(Component* component)
{
    if (!component)
    {
        return;
    }
    WaitForGuiRenderThread();
    AddChild(component, true, false);
    caret = component;
    PlaceCaret();
}

void EditText::CreateCaret(GuiTexture* texture)
{
    auto* picture = new Picture();
    picture->SetTexture(texture, 1.0f, 1.0f);
    SetCaretComponent(picture);
}

void EditText::CreateBlinkingCaret(GuiTexture* texture)
{
    constexpr std::int32_t kCaretBlinkFrames = 60;
    constexpr std::int32_t kCaretFadeFrames = 50;
    CreateCaret(texture);
    // White with zero alpha, so a change between this and white moves only the alpha and the caret
    // does not darken on the way.
    const GuiColor clearWhite{1.0f, 1.0f, 1.0f, 0.0f};

    auto* blink = new ControllerSirenColor(caret);
    blink->halfPeriod = kCaretBlinkFrames;
    blink->firstTarget = {clearWhite, kGuiTransparentBlack, kGuiWhite};
    blink->secondTarget = {kGuiWhite, kGuiTransparentBlack, kGuiWhite};
    // The two controllers have opposite conditions on the same query: this one needs the box
    // active, the fade below needs it inactive, so they do not compete for the caret's colour.
    blink->requiredTrue.push_back(Condition::Query<Component>(this, &Component::IsActive));
    caret->AddController(blink);

    auto* fade = new ControllerSetColor(caret);
    fade->duration = kCaretFadeFrames;
    // Only the end colour is fixed; no starting colour is supplied.
    fade->startGiven = false;
    fade->targetGiven = true;
    fade->target = {clearWhite, kGuiTransparentBlack, kGuiWhite};
    fade->requiredFalse.push_back(Condition::Query<Component>(this, &Component::IsActive));
    caret->AddController(fade);
}

void EditText::MouseOver()
{
    PostEvent(GuiEventMouseOver);
    SetGuiCursor(kCursorHover);
}

void EditText::MouseDrag()
{
    PostEvent(GuiEventMouseDrag);
    SetGuiCursor(kCursorPressing);
}

void EditText::PressedL()
{
    SetGuiCursor(kCursorPressing);
    pressedLeft = true;
    PostEvent(GuiEventMousePressL);
    // A controller may destroy the box during its update. The guard is a local object, so it can
    // still be asked afterwards, and the caret and the active state are then left alone.
    LifeGuard self(lifeMark);
    UpdateControllers();
    if (self.Destroyed())
    {
        return;
    }
    const EventSystem* events = EVENTSYSTEM();
    SetCaretFromPoint(events->GetMouseX(), events->GetMouseY());
    Activate();
}

void EditText::PressedOutsideL()
{
    // With deactivateOnConfirm off, a press elsewhere leaves the box active.
    if (active && deactivateOnConfirm)
    {
        Deactivate();
    }
}

void EditText::ReleasedL()
{
    pressedLeft = false;
    PostEvent(GuiEventMouseReleaseL);
    SetGuiCursor(kCursorHover);
}

void EditText::Update()
{
    LifeGuard self(lifeMark);
    UpdateControllers();
    // The guard is tested before caret, which is a member and gone with a destroyed box.
    if (!self.Destroyed() && caret)
    {
        caret->Update();
    }
}

void EditText::Draw()
{
    if (!visible)
    {
        return;
    }
    IGuiRenderer* renderer = GetGuiRenderer();
    if (!renderer)
    {
        return;
    }
    if (drawsBackground)
    {
        // Filled before the viewport is set, as it uses the box's own pixel position; the
        // characters and the caret are drawn after it.
        GUIMANAGER()->FillRect(pixelX, pixelY, pixelWidth, pixelHeight, effectiveBackgroundColor);
    }
    renderer->SetViewport(pixelX, pixelY, pixelWidth, pixelHeight);
    renderer->SetFont(fontIndex);
    // The smaller of the two lengths keeps the index inside both text and charLayout.
    const std::int32_t count = std::min(textLength, static_cast<std::int32_t>(charLayout.size()));
    for (std::int32_t i = std::max(firstVisible, 0); i < count; ++i)
    {
        // A line feed keeps its layout entry but has no glyph to draw.
        if (text[static_cast<std::size_t>(i)] == L'\n')
        {
            continue;
        }
        // Only the drawn character is replaced; the stored text and the entry's position are used
        // as they are.
        const wchar_t shown = password ? L'*' : text[static_cast<std::size_t>(i)];
        const EditTextCharLayout& entry = charLayout[static_cast<std::size_t>(i)];
        if (shadow)
        {
            // Drawn first and one pixel to the right and down, so the character itself lies over
            // it: an entry at 10, 4 has its shadow at 11, 5.
            renderer->DrawText({entry.left + 1, entry.top + 1, entry.right + 1, entry.bottom + 1}, effectiveShadowColor,
                               0, &shown, 1);
        }
        renderer->DrawText({entry.left, entry.top, entry.right, entry.bottom}, effectiveColor, 0, &shown, 1);
    }
    if (active && caret)
    {
        caret->Draw();
    }
    // The early returns all come before SetViewport, so each call that sets the viewport also
    // reaches this line.
    renderer->RestoreViewport();
}
} // namespace gui
