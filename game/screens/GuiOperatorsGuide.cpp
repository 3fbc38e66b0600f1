/*
 * Keeps a small box with a message line and a label and value pair up to date during building.
 * SetBuildMessage fills the message line, while SetObject and SetLength store their input and call
 * UpdateCosts, which works out the pair. Changes to the lines are followed by UpdateVisibility,
 * which shows the box only while some line has text to show. When the box follows the mouse,
 * OnShow registers a timer listener that moves it and tests its visibility again. Outside callers
 * reach SetLength through a process-wide callback slot, which the constructor fills and the
 * destructor empties if it still holds this guide's callback.
 */
#include "game/screens/GuiOperatorsGuide.h"

#include "base/Application/EventSystem.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/Config.h"
#include "base/data/DataObjectRef.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiObjectInfo.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/ScreensHooks.h"

#include <cmath>
#include <iterator>

namespace
{
// Adding and removing the listener must use the same name and event, since these are all that
// RemoveListener is given.
constexpr const char* kGuideMouseListener = "GuiOperatorsGuide::OnMoveToMousePosition";
constexpr std::int32_t kGuideTimerEvent = 2;

// This slot owns the callback. The guide's m_lengthCallback is a second pointer to the same one
// and must not be used to free it.
Callback1Param<void, float>* g_lengthCallback = nullptr;

bool IsGuideUp(const gui::Container* container)
{
    return container->IsShown() || container->IsShowing();
}

std::wstring TextOf(const wchar_t* label)
{
    return LANGUAGE()->GetText(label).textual + L"\n";
}

// The object's narrow string, widened; empty when it has none.
std::wstring ToolNameOf(GameObject& object)
{
    const KeyId buildTool = KEYREGISTRY()->GetKeyId("buildtool");
    const std::string* tool = FindValue<VariableMap::String>(object, buildTool);
    return tool ? ToWide(*tool) : std::wstring();
}

// A missing flag reads as false.
bool GuideFlag(GameObject& object, KeyId key)
{
    const bool* value = FindValue<VariableMap::Bool>(object, key);
    return value && *value;
}

// Rounds halves up for amounts of zero or more: 32.5 becomes 33 and 32.4 becomes 32.
std::wstring Rounded(double amount)
{
    return std::to_wstring(static_cast<std::int64_t>(std::trunc(amount + 0.5)));
}

// A line hidden by its own visible flag does not count, even if it still holds text.
bool TextShows(const gui::Text* text)
{
    return text && text->visible && !text->GetText().empty();
}
} // namespace

Callback1Param<void, float>* GetOperatorsGuideLengthCallback()
{
    return g_lengthCallback;
}

void FreeOperatorsGuideLengthCallback()
{
    if (g_lengthCallback)
    {
        FreeCallback(g_lengthCallback);
        g_lengthCallback = nullptr;
    }
}

void ReportOperatorsGuideLength(float length)
{
    if (g_lengthCallback)
    {
        g_lengthCallback->Execute(length);
    }
}

GuiOperatorsGuide* GUIOPERATORSGUIDE()
{
    return GuiOperatorsGuide::Access();
}

GuiOperatorsGuide::GuiOperatorsGuide() : GuiScreen(L"operatorsguide")
{
    m_lengthCallback =
        NewCallback<MethodCallback1Param<GuiOperatorsGuide, void, float>>(this, &GuiOperatorsGuide::SetLength);
    // The old callback has to be freed before the slot is overwritten, or its only owner would
    // lose it.
    FreeOperatorsGuideLengthCallback();
    g_lengthCallback = m_lengthCallback;
}

GuiOperatorsGuide::~GuiOperatorsGuide()
{
    // The timer listener is bound to this guide, so it must go before the guide does.
    Unsubscribe();
    m_object = nullptr;
    // The slot may by now be empty or hold a newer guide's callback. The member is only compared
    // here, not followed, because what it points to may already be freed.
    if (g_lengthCallback == m_lengthCallback)
    {
        FreeOperatorsGuideLengthCallback();
    }
}

const wchar_t* GuiOperatorsGuide::MessageLabel(std::int32_t code)
{
    // Indexed by the message code, so the order must match the enum: code 4 gives
    // blockedacquirement. Entry 0 is null because kToolHelp takes its text from ToolHint.
    static const wchar_t* const kLabels[] = {
        nullptr,
        L"buildonground",
        L"buildinsidepark",
        L"buildonflatground",
        L"blockedacquirement",
        L"buildnotenoughspace",
        L"buildcollider",
        L"buildrailtoolong",
        L"buildrailtoosteep",
        L"buildrailtoosharp",
        L"buildrailtoohigh",
        L"buildraildecoration",
        L"watertoodeep",
        L"notonborder",
    };
    if (code < 0 || code >= static_cast<std::int32_t>(std::size(kLabels)))
    {
        return nullptr;
    }
    return kLabels[code];
}

bool GuiOperatorsGuide::OnInit()
{
    if (loaded)
    {
        return true;
    }
    m_messageText = m_labelText = m_valueText = nullptr;
    auto* anchor = dynamic_cast<gui::Picture*>(FindChild(L"setposition", gui::GuiTypePicture, false, false));
    if (!anchor)
    {
        return false;
    }
    // MoveToMousePosition later subtracts this position from the wanted one.
    m_anchorX = anchor->pixelX;
    m_anchorY = anchor->pixelY;
    auto* box = dynamic_cast<gui::Picture*>(FindChild(L"operatorsguide", gui::GuiTypePicture, false, false));
    if (!box)
    {
        return false;
    }
    m_boxWidth = box->pixelWidth;
    m_boxHeight = box->pixelHeight;
    // The message text shares its name with the box picture; only the type argument tells them
    // apart.
    auto* message = dynamic_cast<gui::Text*>(FindChild(L"operatorsguide", gui::GuiTypeText, false, false));
    auto* label = message ? dynamic_cast<gui::Text*>(FindChild(L"text1", gui::GuiTypeText, false, false)) : nullptr;
    auto* value = label ? dynamic_cast<gui::Text*>(FindChild(L"value1", gui::GuiTypeText, false, false)) : nullptr;
    // A missing part leaves all later ones null, so this one test covers all three texts. The
    // members are set only after it, and so are either all set or all null.
    if (!value)
    {
        return false;
    }
    m_messageText = message;
    m_labelText = label;
    m_valueText = value;
    return true;
}

bool GuiOperatorsGuide::ReadCustomConfig(const DataObjectRef& config)
{
    if (Config::HasBool("guioperatorsguidefollowmouse", config))
    {
        m_followMouse = Config::GetBool("guioperatorsguidefollowmouse", config, nullptr, false);
    }
    const float fx = Config::HasFloat("guioperatorsguidemouseoffsetx", config)
                         ? Config::GetFloat("guioperatorsguidemouseoffsetx", config, nullptr, 0.0f)
                         : 0.0f;
    const float fy = Config::HasFloat("guioperatorsguidemouseoffsety", config)
                         ? Config::GetFloat("guioperatorsguidemouseoffsety", config, nullptr, 0.0f)
                         : 0.0f;
    // The offset includes the layer's own position as it is now, and later moves do not change it.
    // With pixelX 10, pixelWidth 200 and a fraction of 0.25 it is 60; without the key it is 10.
    m_mouseOffsetX = static_cast<std::int32_t>(std::trunc(pixelX + pixelWidth * fx + 0.5f));
    m_mouseOffsetY = static_cast<std::int32_t>(std::trunc(pixelY + pixelHeight * fy + 0.5f));
    return true;
}

void GuiOperatorsGuide::OnShow()
{
    if (!loaded)
    {
        return;
    }
    if (SingletonExists<GuiObjectInfo>())
    {
        GuiObjectInfo* info = GUIOBJECTINFO();
        if (IsGuideUp(info))
        {
            info->Hide();
        }
    }
    // Forced because code 0 with id 0 is also the initial remembered pair, which would otherwise
    // make the call return early.
    SetBuildMessage(kToolHelp, 0, 0, true);
    UpdateCosts();
    if (m_followMouse)
    {
        MoveToMousePosition();
        // Showing the guide again without hiding it must not add a second listener.
        if (!m_mouseTimerSubscribed)
        {
            EVENTSYSTEM()->AddListener(kGuideMouseListener,
                                       NewCallback<MethodCallback1Param<GuiOperatorsGuide, bool, const EventData&>>(
                                           this, &GuiOperatorsGuide::OnMouseTimer),
                                       kGuideTimerEvent, 0, 0, 1, 0);
            m_mouseTimerSubscribed = true;
        }
    }
    gui::Container::Show();
    // Needed after Show, because UpdateVisibility does not reveal the box while the screen is not
    // up, as in the calls made above.
    UpdateVisibility();
}

void GuiOperatorsGuide::OnHide()
{
    Unsubscribe();
    m_objectId = 0;
    m_object = nullptr;
    gui::Container::Hide();
}

void GuiOperatorsGuide::Unsubscribe()
{
    if (m_mouseTimerSubscribed)
    {
        // The event system may already be gone at shutdown; the flag is cleared either way.
        if (SingletonExists<EventSystem>())
        {
            EVENTSYSTEM()->RemoveListener(kGuideTimerEvent, kGuideMouseListener);
        }
        m_mouseTimerSubscribed = false;
    }
}

bool GuiOperatorsGuide::OnMouseTimer(const EventData&)
{
    MoveToMousePosition();
    return false;
}

void GuiOperatorsGuide::SetObject(std::int32_t id, const GameObjectPtr& object, bool showValue)
{
    if (!loaded)
    {
        return;
    }
    // Objects are compared by identity, so passing the same one again does not pick up a price
    // changed inside it. The message line is not touched here; that takes a call to
    // SetBuildMessage.
    if (id == m_objectId && object.Get() == m_object.Get() && showValue == m_showValue)
    {
        return;
    }
    m_objectId = id;
    if (object.Get() != m_object.Get())
    {
        m_object = object;
    }
    m_showValue = showValue;
    UpdateCosts();
}

void GuiOperatorsGuide::SetLength(float length)
{
    if (!loaded || length == m_length)
    {
        return;
    }
    m_length = length;
    UpdateCosts();
}

// Needs a non-null object, and the language folder already selected by SetBuildMessage. Returning
// true with an empty message clears the line, whereas false keeps the old text. The staff flag is
// tested first, so the tool name does not matter for staff.
bool GuiOperatorsGuide::ToolHint(const GameObjectPtr& object, const std::wstring& toolName, std::wstring& message) const
{
    if (GuideFlag(*object, STAFF))
    {
        message = TextOf(L"changeinfluencearea");
        return true;
    }
    if (toolName == L"railtool")
    {
        bool canAdjustPitch = false;
        float measure = 0.0f;
        if (!ScreensHooks::Ask(&ScreensHooks::getRailBuildState, false, object, canAdjustPitch, measure))
        {
            return false;
        }
        if (canAdjustPitch)
        {
            message = TextOf(L"buildrailhelp");
            return true;
        }
        // A rail with a positive measure but no pitch to adjust clears the line; with neither, the
        // old text stays.
        if (measure > 0.0f)
        {
            message.clear();
            return true;
        }
        return false;
    }
    if (toolName == L"groundtool" || toolName == L"terraformtool" || toolName == L"waytool" ||
        toolName == L"bulldozertool")
    {
        message = TextOf(L"changetoolsize");
        return true;
    }
    // Other named tools have no hint, so the line is cleared; the rotate hint below is for objects
    // without a tool.
    if (!toolName.empty())
    {
        message.clear();
        return true;
    }
    message = TextOf(L"buildobjectrotatehelp");
    return true;
}

void GuiOperatorsGuide::SetBuildMessage(std::int32_t code, std::int32_t value, std::int32_t objectId, bool force)
{
    if (!loaded)
    {
        return;
    }
    // The value is not compared: a new amount with the same code and id is shown only when forced.
    if (code == m_lastMessageCode && objectId == m_lastMessageId && !force)
    {
        return;
    }
    m_lastMessageCode = code;
    m_lastMessageId = objectId;
    if (!m_object)
    {
        m_messageText->SetText(L"", true);
        UpdateVisibility();
        return;
    }
    LanguageImpl* language = LANGUAGE();
    // Lookups use the folder selected last, and UpdateCosts selects another one, so it is chosen
    // again on each call.
    language->SelectFolder(L"localmessage");
    const std::wstring toolName = ToolNameOf(*m_object);
    if (code != kToolHelp)
    {
        std::wstring message;
        if (const wchar_t* label = MessageLabel(code))
        {
            if (code == kBlockedAcquirement)
            {
                message = language->GetTextWithValue(label, std::to_wstring(value));
            }
            else if (code == kCollider)
            {
                // Looked up without holding it: the collider may be going.
                GameObject* collider = nullptr;
                if (GAMEOBJECTMANAGER()->LookupObject(static_cast<std::uint32_t>(objectId), collider) && collider)
                {
                    const std::wstring* name = FindValue<VariableMap::WString>(*collider, OBJECTNAME);
                    message = language->GetTextWithValue(label, name ? *name : std::wstring());
                }
            }
            else
            {
                message = language->GetText(label).textual;
            }
        }
        // An unknown code or a collider that is no longer found leaves the message empty, and the
        // previous text then stays.
        if (!message.empty())
        {
            m_messageText->SetText(message + L"\n", true);
        }
    }
    else
    {
        std::wstring message;
        if (ToolHint(m_object, toolName, message))
        {
            m_messageText->SetText(message, true);
        }
    }
    UpdateVisibility();
}

// Only the cost lines use the fallback to the id; SetBuildMessage needs the held object and clears
// its line without one.
GameObjectPtr GuiOperatorsGuide::ShownObject() const
{
    if (m_object)
    {
        return m_object;
    }
    GameObjectPtr object;
    if (m_objectId != 0 && SingletonExists<GameObjectManager>())
    {
        GAMEOBJECTMANAGER()->GetObject(static_cast<std::uint32_t>(m_objectId), object);
    }
    return object;
}

void GuiOperatorsGuide::UpdateCosts()
{
    if (!loaded)
    {
        return;
    }
    const GameObjectPtr object = ShownObject();
    if (!object)
    {
        m_labelText->SetText(L"", true);
        m_valueText->SetText(L"", true);
        UpdateVisibility();
        return;
    }
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(L"global");
    std::wstring value;
    // Staff show a salary and no price. Without SALARY the value stays empty, which hides both
    // lines below.
    if (GuideFlag(*object, STAFF))
    {
        if (const std::int32_t* salary = FindValue<VariableMap::Long>(*object, SALARY))
        {
            m_labelText->SetText(language->GetText(L"salary").textual, true);
            value = std::to_wstring(*salary);
        }
    }
    else
    {
        const std::int32_t* price = FindValue<VariableMap::Long>(*object, PRICE);
        if (price)
        {
            value = std::to_wstring(*price);
            m_labelText->SetText(language->GetText(L"costs").textual, true);
        }
        const std::wstring toolName = ToolNameOf(*object);
        const wchar_t* label = nullptr;
        if (toolName.empty())
        {
            // No build tool: the price label above stands.
        }
        else if (toolName == L"groundtool")
        {
            label = L"costs_per_cell";
        }
        else if (toolName == L"waytool")
        {
            // Ways are priced by the terrain brush, not by the object's PRICE. A brush price of 10
            // and a length of 3.25 give 32.5, shown as 33 under costs; with length 0 it shows 10
            // under costs_per_cell.
            const std::int32_t base = SingletonExists<TerrainImpl>() ? TERRAIN()->m_Brush.m_Price : 0;
            if (m_length > 0.0f)
            {
                value = Rounded(static_cast<double>(base) * m_length);
                label = L"costs";
            }
            else
            {
                value = std::to_wstring(base);
                label = L"costs_per_cell";
            }
        }
        else if (toolName == L"fencetool" || toolName == L"railtool")
        {
            // The object's PRICE counts per unit of length here: 12 with a length of 2.5 shows 30.
            // A missing price counts as 0 once there is a length.
            if (m_length > 0.0f)
            {
                value = Rounded(static_cast<double>(price ? *price : 0) * m_length);
                label = L"costs";
            }
            else
            {
                // With no length yet, a JAMBLESSRAIL object shows no value, so its lines stay
                // hidden until a length arrives.
                if (GuideFlag(*object, JAMBLESSRAIL))
                {
                    value.clear();
                }
                label = GuideFlag(*object, GATE) ? L"costs" : L"costs_per_meter";
            }
        }
        else
        {
            label = L"costs";
        }
        if (label)
        {
            m_labelText->SetText(language->GetText(label).textual, true);
        }
    }
    m_valueText->SetText(value, true);
    // Both lines show or hide together. Their flags must be set before UpdateVisibility, which
    // reads them.
    const bool lines = !value.empty() && m_showValue;
    m_labelText->SetVisible(lines);
    m_valueText->SetVisible(lines);
    UpdateVisibility();
}

void GuiOperatorsGuide::MoveToMousePosition()
{
    const EventSystem* events = EVENTSYSTEM();
    const gui::Manager* manager = gui::GUIMANAGER();
    const std::int32_t mouseX = events->GetMouseX();
    const std::int32_t mouseY = events->GetMouseY();
    std::int32_t x = mouseX + m_mouseOffsetX;
    // On a screen 1024 wide, with the mouse at 900, an offset of 20 and a box of 200, the right
    // edge would be 1120. The box flips to x 680 and ends at 880, 20 left of the pointer. The
    // vertical axis works the same way.
    if (x + m_boxWidth > manager->screenWidth)
    {
        x = mouseX - m_mouseOffsetX - m_boxWidth;
    }
    std::int32_t y = mouseY + m_mouseOffsetY;
    if (y + m_boxHeight > manager->screenHeight)
    {
        y = mouseY - m_mouseOffsetY - m_boxHeight;
    }
    SetPixelPos(x - m_anchorX, y - m_anchorY, true);
    UpdateVisibility();
}

void GuiOperatorsGuide::UpdateVisibility()
{
    if (!loaded)
    {
        return;
    }
    // This test comes first and hides only the box, leaving the screen itself up. Once the pointer
    // has left the other screen, the next timer event gets past it and can show the box again.
    if (m_followMouse && SingletonExists<EventSystem>())
    {
        const EventSystem* events = EVENTSYSTEM();
        if (IsMouseOverGuiScreen(events->GetMouseX(), events->GetMouseY()))
        {
            SetVisible(false);
            return;
        }
    }
    if (!IsGuideUp(this))
    {
        return;
    }
    SetVisible(TextShows(m_messageText) || TextShows(m_labelText) || TextShows(m_valueText));
}
