#pragma once
// The operator's guide: the small box of the build mode that may follow the pointer. It shows a
// message line (why the object cannot be placed here, or how to use the current tool) and a label
// with a value (price, salary, price per cell or metre, or the price of the dragged length). Its
// content is pushed into it: the build-option providers set the object under consideration, the
// build system and the path build controllers set the placement message and the dragged length.
#include "base/GameObject/GameObjectPtr.h"
#include "base/utils/Callback.h"
#include "game/screens/GuiScreen.h"

#include <cstdint>
#include <string>

struct EventData;

namespace gui
{
class Text;
} // namespace gui

class GuiOperatorsGuide : public GuiScreen<GuiOperatorsGuide>
{
public:
    // Message codes of the build system and the path build controllers.
    enum : std::int32_t
    {
        kToolHelp = 0,
        kBuildOnGround = 1,
        kBuildInsidePark = 2,
        kBuildOnFlatGround = 3,
        kBlockedAcquirement = 4, // the value is the amount that unblocks the account
        kNotEnoughSpace = 5,
        kCollider = 6, // the object id names the object in the way
        kRailTooLong = 7,
        kRailTooSteep = 8,
        kRailTooSharp = 9,
        kRailTooHigh = 10,
        kRailDecoration = 11,
        kWaterTooDeep = 12,
        kNotOnBorder = 13,
    };

    // Installs the length callback (freeing the one installed before).
    GuiOperatorsGuide();
    // Releases the object and clears the length callback when it is still the guide's own, so no
    // controller calls a destroyed guide.
    ~GuiOperatorsGuide() override;

    // Fails at the first of the five parts missing; the guide then does nothing.
    bool OnInit() override;
    // Follow mouse and the pointer offsets, as fractions of the layer's rectangle.
    bool ReadCustomConfig(const DataObjectRef& config) override;
    void OnShow() override;
    void OnHide() override;

    // Not loaded: only lets the handle go. The same id, object and flag change nothing.
    void SetObject(std::int32_t id, const GameObjectPtr& object, bool showValue);
    // The target of the length callback.
    void SetLength(float length);
    // The message line of a placement code (1 to 13) or, for code 0, the hint of the current
    // object and tool. The same code and id again change nothing unless forced.
    void SetBuildMessage(std::int32_t code, std::int32_t value, std::int32_t objectId, bool force);
    // The label and value lines from the object's price, salary or path-tool price.
    void UpdateCosts();
    // Puts the box beside the pointer, on the other side where it would leave the screen.
    void MoveToMousePosition();
    // Hides the box (without hiding the screen) while following the pointer over a shown screen,
    // or while all its lines are empty.
    void UpdateVisibility();

    // The language label of a placement code; null for 0 and unknown codes.
    static const wchar_t* MessageLabel(std::int32_t code);

    std::int32_t GetObjectId() const { return m_objectId; }
    const GameObjectPtr& GetObject() const { return m_object; }
    bool GetShowValue() const { return m_showValue; }
    float GetLength() const { return m_length; }
    std::int32_t GetLastMessageCode() const { return m_lastMessageCode; }
    std::int32_t GetLastMessageId() const { return m_lastMessageId; }
    bool GetFollowMouse() const { return m_followMouse; }
    std::int32_t GetMouseOffsetX() const { return m_mouseOffsetX; }
    std::int32_t GetMouseOffsetY() const { return m_mouseOffsetY; }
    bool IsMouseTimerSubscribed() const { return m_mouseTimerSubscribed; }
    gui::Text* GetMessageText() const { return m_messageText; }
    gui::Text* GetLabelText() const { return m_labelText; }
    gui::Text* GetValueText() const { return m_valueText; }

private:
    // The object shown: the held one, else the live object of the held id.
    GameObjectPtr ShownObject() const;
    // The code-0 hint of the object and its tool; false leaves the message line as it is.
    bool ToolHint(const GameObjectPtr& object, const std::wstring& toolName, std::wstring& message) const;
    bool OnMouseTimer(const EventData& event);
    void Unsubscribe();

    std::int32_t m_anchorX = 0;
    std::int32_t m_anchorY = 0;
    std::int32_t m_boxWidth = 0;
    std::int32_t m_boxHeight = 0;
    gui::Text* m_messageText = nullptr;
    gui::Text* m_labelText = nullptr;
    gui::Text* m_valueText = nullptr;
    std::int32_t m_objectId = 0;
    GameObjectPtr m_object;
    bool m_showValue = true;
    float m_length = 0.0f;
    std::int32_t m_lastMessageCode = 0;
    std::int32_t m_lastMessageId = 0;
    bool m_followMouse = false;
    std::int32_t m_mouseOffsetX = 0;
    std::int32_t m_mouseOffsetY = 0;
    bool m_mouseTimerSubscribed = false;
    // The callback this guide installed.
    Callback1Param<void, float>* m_lengthCallback = nullptr;
};

GuiOperatorsGuide* GUIOPERATORSGUIDE();

// The process-wide length callback of the path build controllers: the guide installs it, the
// object information screen frees what is still installed at shutdown.
Callback1Param<void, float>* GetOperatorsGuideLengthCallback();
// Frees the installed callback (none: nothing) and clears the slot.
void FreeOperatorsGuideLengthCallback();
// What the way, fence and rail build controllers call with the dragged length (0 when the drag
// ends); nothing without a callback.
void ReportOperatorsGuideLength(float length);
