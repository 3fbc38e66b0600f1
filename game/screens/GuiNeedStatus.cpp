/*
 * Shows which need of an animal is being served, with its icon, name and a bar. Two timer
 * listeners drive it: the watch looks for a need while the panel's own timer is off, and that
 * timer takes over while the panel is shown. Both go through FindCurrentNeed, which reads the
 * animations of the avatar and its partner, then those of the shamans, and calls SetNeed and Show
 * or else Hide. SetNeed stores the object and the need, which UpdateValue then reads for the bar.
 * The icons are collected once in OnInit.
 */
#include "game/screens/GuiNeedStatus.h"

#include "base/Application/Application.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiIcons.h"
#include "game/screens/GuiLifeBars.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
const wchar_t* const kNsNeedFolder = L"need";
const wchar_t* const kNsFoodFolder = L"item\\food";
const wchar_t* const kNsCareFolder = L"item\\care";
const wchar_t* const kNsTrainingFolder = L"item\\train";
const wchar_t* const kNsIconType = L"icon";

// The animations with which the avatar feeds or praises (426 has no name in the table).
constexpr AnimCode kNsServingAnimations[] = {119, 426, 430, 431, 432};
constexpr AnimCode kNsHealAnimation = 302;
constexpr NeedCode kNsNeedSympathy = 400;
constexpr NeedCode kNsNeedCure = 500;

// The states in which the panel stays as it is when nothing is served.
const char* const kNsKeptStates[] = {"medicroom", "stabling", "training"};

// An object without the animation key gives 0, which matches none of the animations tested here.
AnimCode NeedStatusAnimation(GameObject& object)
{
    return object.HasAnimCode(ANIMATION) ? *object.AnimCodeAt(ANIMATION) : 0;
}

// Id 0 means no object. The manager is tested as well, because the timers may ask while it does
// not exist; either case gives a null pointer.
GameObjectPtr NeedStatusObject(std::uint32_t id)
{
    return id != 0 && SingletonExists<GameObjectManager>() ? GAMEOBJECTMANAGER()->ObjectOrNull(id) : GameObjectPtr();
}

GameObjectPtr NeedStatusInteractor(const GameObjectPtr& object)
{
    return NeedStatusObject(GetRingInteractorId(object));
}

std::string NeedStatusStateName()
{
    const Application* application = GetApplication();
    return application ? application->GetCurrentStateName() : std::string();
}

// The food needs the avatar can serve: drinking and eating, without the ones an animal meets
// elsewhere (33 to 35, 38 to 53).
bool NeedStatusServedFood(NeedCode need)
{
    // What passes is 16 to 32, 36, 37 and 54 to 68.
    return need >= 16 && need <= 68 && !(need >= 33 && need <= 35) && !(need >= 38 && need <= 53);
}

bool NeedStatusTrainable(NeedCode need)
{
    return (need >= 250 && need <= 260) || (need >= 265 && need <= 267) || (need >= 271 && need <= 274);
}

// The item folder whose offers stand in for a need without its own icon; null for none.
const wchar_t* NeedStatusFallbackFolder(NeedCode need)
{
    // Need 20 falls back to food, 252 to training and 203 to care. Need 29 lies in a gap and gets
    // no folder, so it can have no icon but its own.
    if ((need >= 16 && need <= 28) || need == 30)
    {
        return kNsFoodFolder;
    }
    if (NeedStatusTrainable(need))
    {
        return kNsTrainingFolder;
    }
    if (need >= 200 && need <= 205)
    {
        return kNsCareFolder;
    }
    return nullptr;
}

float NeedStatusUnit(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}
} // namespace

GuiNeedStatus* GUINEEDSTATUS()
{
    return GuiNeedStatus::Access();
}

GuiNeedStatus::GuiNeedStatus() : GuiScreen(L"needstatus")
{
    startPosMovingIn = {1.5f, 0.0f};
}

GuiNeedStatus::~GuiNeedStatus()
{
    // Both listeners call into this object, so they are stopped before its members go.
    m_timer.Stop();
    m_watch.Stop();
    m_object = GameObjectPtr();
}

void GuiNeedStatus::Unload()
{
    // The watch is left running, so a later need can load the panel again through FindCurrentNeed.
    m_timer.Stop();
    m_object = GameObjectPtr();
    m_icons.clear();
    // These point to parts of the layout and are cleared before the base unloads it. OnInit sets
    // them again at the next load.
    m_background = nullptr;
    m_bar = nullptr;
    m_name = nullptr;
    m_icon = nullptr;
    m_defaultIcon = nullptr;
    GuiAppContainer::Unload();
}

bool GuiNeedStatus::OnInit()
{
    if (loaded)
    {
        return true;
    }
    m_name = dynamic_cast<gui::Text*>(FindChild(L"needname", gui::GuiTypeText, false, false));
    if (!m_name)
    {
        return false;
    }
    const gui::GuiColor color = m_name->ownColor;
    // Each channel is cut to 0..1, so a layout value of 1.2 becomes 1.
    textColor = gui::GuiColor{NeedStatusUnit(color.r), NeedStatusUnit(color.g), NeedStatusUnit(color.b),
                              NeedStatusUnit(color.a)};
    UpdateInheritedColor();
    textShadowColor = m_name->ownShadowColor;
    auto* green = dynamic_cast<gui::Picture*>(FindChild(L"bargreen", gui::GuiTypePicture, false, false));
    // The "bargreen" picture is the frame and gives the bar its rectangle; "barred" is the fill
    // whose length follows the value. Style 1 makes the bar state its value as a tool tip.
    m_bar = green ? GuiCreateLifeBar(this, green, L"barred", true, 1) : nullptr;
    m_background = dynamic_cast<gui::Picture*>(FindChild(L"needstatusback", gui::GuiTypePicture, false, false));
    m_icon = dynamic_cast<gui::Picture*>(FindChild(L"item", gui::GuiTypePicture, false, false));
    if (!m_bar || !m_background || !m_icon)
    {
        return false;
    }
    // Remembered before SetNeed can replace the texture; this is the picture shown for needs
    // without an icon.
    m_defaultIcon = m_icon->texture;
    m_defaultIconSize[0] = m_icon->uvWidth;
    m_defaultIconSize[1] = m_icon->uvHeight;
    m_icons.clear();
    m_icons.max_load_factor(1.0f);
    // Looked up once per load, so a change of need costs a map lookup and no search through the
    // item data. A need without any icon gets no entry.
    for (NeedCode need = 0; need < kNeedCodeCount; ++need)
    {
        FindIcon(need);
    }
    return true;
}

// Tries the need's own picture first. Failing that, it walks the items of the fallback folder and
// takes the icon of the first one that offers this need.
void GuiNeedStatus::FindIcon(NeedCode need)
{
    const std::string& word = NeedCodes::GetName(need);
    // Widens character by character, which is right for plain ASCII words.
    const std::wstring name(word.begin(), word.end());
    if (gui::GuiTexture* own = GuiLoadIconTexture(kNsNeedFolder, m_iconSize[0], name, m_iconSize[1], kNsIconType))
    {
        m_icons[need] = own;
        return;
    }
    const wchar_t* folder = NeedStatusFallbackFolder(need);
    if (!folder || !SingletonExists<DataImpl>())
    {
        return;
    }
    DataImpl* store = DATA();
    // The key an item carries when it serves the need: a need word "x" is looked for as "offerx".
    const std::string offer = "offer" + word;
    const std::uint32_t count = store->GetObjectCount(folder);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::wstring item = store->GetObjectName(i, folder);
        const DataObjectRef data(item, folder);
        // The order matters: the reference is tested before its data is asked for the key.
        if (item.empty() || !data || !Config::HasFloat(offer.c_str(), data))
        {
            continue;
        }
        // An item whose icon does not load is passed over.
        if (gui::GuiTexture* icon = GuiLoadIconTexture(folder, m_iconSize[0], item, m_iconSize[1], kNsIconType))
        {
            m_icons[need] = icon;
            return;
        }
    }
}

gui::GuiTexture* GuiNeedStatus::GetNeedIcon(NeedCode need) const
{
    const auto found = m_icons.find(need);
    return found != m_icons.end() ? found->second : nullptr;
}

void GuiNeedStatus::OnShow()
{
    if (!loaded)
    {
        return;
    }
    // Once this timer listens, Watch does nothing, so the search is not done twice per interval.
    m_timer.Start(kListenerName, this, &GuiNeedStatus::UpdateValueTimed, GuiTimerListener::TicksIn(kUpdateSeconds), 1);
    Container::Show();
}

void GuiNeedStatus::OnHide()
{
    if (!loaded)
    {
        return;
    }
    m_timer.Stop();
    // A hidden panel keeps no hold on the object; the next need brings its own.
    m_object = GameObjectPtr();
    Container::Hide();
}

void GuiNeedStatus::StartWatching()
{
    // A listener of its own, because the panel's timer stops with OnHide and could not notice the
    // next need.
    m_watch.Start(kWatchName, this, &GuiNeedStatus::Watch, GuiTimerListener::TicksIn(kUpdateSeconds), 1);
}

void GuiNeedStatus::StopWatching()
{
    m_watch.Stop();
}

bool GuiNeedStatus::Watch(const EventData&)
{
    // While shown the panel's own listener checks; the deferred layout loads on the first need.
    if (!m_timer.IsListening())
    {
        FindCurrentNeed();
    }
    return false;
}

bool GuiNeedStatus::UpdateValueTimed(const EventData&)
{
    const gui::Manager* manager = gui::ExistingGuiManager();
    // With the GUI switched off the panel is left as it is, neither searched for nor hidden.
    if (!loaded || !manager || !manager->guiEnabled)
    {
        return false;
    }
    FindCurrentNeed();
    // Tested after the search, which may just have hidden the panel. In a kept state nothing calls
    // SetNeed, so this is what keeps the bar moving there.
    if (visible && !hidden && !hiding && m_object)
    {
        UpdateValue();
    }
    return false;
}

bool GuiNeedStatus::ShownOrShowing() const
{
    // Counts a panel still on its way in as shown, so Show is not called again at each tick and
    // Hide can still turn it back.
    return shown || showing;
}

// The first match wins: what the avatar serves, then a shaman's cure. With no match the panel is
// hidden, unless the application is in one of the kept states.
void GuiNeedStatus::FindCurrentNeed()
{
    const auto serve = [this](NeedCode need, const GameObjectPtr& object)
    {
        // A deferred panel loads before it takes the need, so the first one is not lost.
        if (!loaded)
        {
            EnsureLoaded();
        }
        SetNeed(need, object);
        if (!ShownOrShowing())
        {
            Show();
        }
    };
    GameObjectPtr avatar;
    GetUserAvatar(avatar);
    if (avatar &&
        std::ranges::find(kNsServingAnimations, NeedStatusAnimation(*avatar)) != std::end(kNsServingAnimations))
    {
        if (const GameObjectPtr interactor = NeedStatusInteractor(avatar))
        {
            // The need is read from the partner's animation; the avatar's own just tells that it
            // is serving.
            const NeedCode need = NeedCodes::GetNeedOfAnimation(NeedStatusAnimation(*interactor));
            if (NeedStatusServedFood(need))
            {
                // Only while the animal eats from the avatar, not from a trough beside it.
                if (GetRingInteractorId(interactor) == avatar->GetId())
                {
                    serve(need, interactor);
                    return;
                }
            }
            else if (need == kNsNeedSympathy)
            {
                serve(need, interactor);
                return;
            }
        }
    }
    const std::string state = NeedStatusStateName();
    if (state == "outdoor" && SingletonExists<GameObjectManager>())
    {
        std::vector<std::uint32_t> shamans;
        GAMEOBJECTMANAGER()->CollectObjectIds(shamans, L"shaman", L"npc");
        for (const std::uint32_t id : shamans)
        {
            const GameObjectPtr shaman = NeedStatusObject(id);
            const GameObjectPtr patient = shaman ? NeedStatusInteractor(shaman) : GameObjectPtr();
            // A patient is looked up just for an existing shaman, so testing the patient also
            // covers the shaman read next.
            if (patient && NeedStatusAnimation(*shaman) == kNsHealAnimation)
            {
                serve(kNsNeedCure, patient);
                return;
            }
        }
    }
    if (std::ranges::find(kNsKeptStates, state) != std::end(kNsKeptStates))
    {
        return;
    }
    if (ShownOrShowing())
    {
        Hide();
    }
}

// The texture and its size are chosen as a pair, because the default picture has its own. The
// object and the need are stored before UpdateValue, which reads both, so the bar is right at once
// and not a tick later.
void GuiNeedStatus::SetNeed(NeedCode need, GameObjectPtr object)
{
    if (!loaded)
    {
        return;
    }
    if (object != m_object)
    {
        m_object = std::move(object);
    }
    m_need = need;
    gui::GuiTexture* texture = GetNeedIcon(need);
    float u = m_iconSize[0];
    float v = m_iconSize[1];
    if (!texture)
    {
        texture = m_defaultIcon;
        u = m_defaultIconSize[0];
        v = m_defaultIconSize[1];
        LogConsoleFormat(LOGSOURCE(), L"Need Picture not found");
    }
    // The same need arrives at each tick, so an unchanged texture is not set again.
    if (texture != m_icon->texture)
    {
        m_icon->SetTexture(texture, u, v);
    }
    const std::string& word = NeedCodes::GetName(need);
    // Without the language data the name keeps its last text.
    if (SingletonExists<LanguageImpl>())
    {
        LanguageImpl* language = LANGUAGE();
        language->SelectFolder(kNsNeedFolder);
        m_name->SetText(language->GetText(std::wstring(word.begin(), word.end())).textual, true);
    }
    UpdateValue();
}

void GuiNeedStatus::UpdateValue()
{
    if (!loaded || !m_object)
    {
        return;
    }
    const KeyId key = NeedCodes::GetKey(NeedKey::Need, m_need);
    // Key 0 means the need has no value key. The object is asked before the read, as not each
    // object carries each need.
    if (key == 0 || !m_object->HasFloat(key))
    {
        // The bar keeps its last value.
        stepDone = true;
        return;
    }
    SetColor(1.0f, 1.0f, 1.0f, 1.0f, true);
    UpdateInheritedColor();
    // The value is cut to 0..1 there, so 1.3 shows a full bar. With false the tool tip is not
    // refreshed.
    SetLifeBarValue(m_bar, *m_object->FloatAt(key), false);
    stepDone = false;
}
