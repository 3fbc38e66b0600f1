/*
 * Supplies the object lists with selling, layout checks and row values. A selling list first asks
 * whether disposal is enabled, shows the refusal box if not, and otherwise hands the id to
 * SellListedObject. Game state is reached through ScreensHooks, whose second Ask argument is the
 * answer when no entry is installed. The row helpers read an object's stored values and turn them
 * into texts and bar fractions from 0 to 1.
 */
#include "game/screens/ObjectListParts.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "base/gui/widgets/LifeBar.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>
#include <cmath>

int ShowObjectListMessage(const std::wstring& caption, const std::wstring& text, std::int32_t kind1, std::int32_t kind2,
                          std::int32_t kind3)
{
    return gui::GUIMANAGER()->ShowMessageBox(caption, text, kind1, kind2, kind3, {}, {}, {}, L"messagebox");
}

void ShowDisposalDisabledMessage(const ObjectListMessage& showMessage)
{
    // An empty function shows no box; the answer's code is dropped, as OK is the only button.
    if (showMessage)
    {
        showMessage(L"captionldisposaldisabled", L"textdisposaldisabled", gui::kMessageBoxNoButton, gui::kMessageBoxOk,
                    gui::kMessageBoxNoButton);
    }
}

bool IsObjectListDisposalEnabled()
{
    return ScreensHooks::Ask(&ScreensHooks::isDisposalEnabled, true);
}

void SellListedObject(std::uint32_t id)
{
    // The id is looked up anew, so an object that has gone since its row was made is not sold; id
    // 0 is skipped without a lookup.
    if (id != 0 && GAMEOBJECTMANAGER()->ObjectOrNull(id))
    {
        ScreensHooks::Tell(&ScreensHooks::destroyObjectSold, id);
    }
}

bool HasObjectListButtons(gui::Container* container, std::initializer_list<const wchar_t*> names)
{
    // Stops at the first missing button; an empty list of names counts as complete.
    return std::all_of(names.begin(), names.end(),
                       [container](const wchar_t* name)
                       { return container->FindChild(name, gui::GuiTypeButton, false, false) != nullptr; });
}

bool HasObjectListTogglePair(gui::Container* container, const std::wstring& base)
{
    return container->FindChild(base + L"_on", gui::GuiTypeButton, false, false) &&
           container->FindChild(base + L"_off", gui::GuiTypeButton, false, false);
}

const std::string* ObjectListKind(const GameObjectPtr& object)
{
    return object && object->HasString(KIND) ? object->StringAt(KIND) : nullptr;
}

float ObjectListUnit(float value)
{
    return value > 0.0f ? std::min(value, 1.0f) : 0.0f;
}

std::wstring ObjectListSatisfactionText(const GameObjectPtr& object)
{
    // The object must not be null here, unlike in ObjectListKind.
    const float satisfaction = object->HasFloat(SATISFACTION) ? *object->FloatAt(SATISFACTION) : 1.0f;
    // Capped, so a satisfaction out of all measure (a damaged save) converts within range.
    constexpr double kMaxPercent = 1.0e15;
    // Rounds where ObjectInfoPercentText cuts: 0.856 shows 86% here and 85% there. Infinite values
    // and not-a-number show 0%.
    const double percent =
        std::isfinite(satisfaction)
            ? std::clamp(std::round(static_cast<double>(satisfaction) * 100.0), -kMaxPercent, kMaxPercent)
            : 0.0;
    return std::to_wstring(static_cast<long long>(percent)) + L"%";
}

void UpdateObjectListLevelBar(gui::Container* row, gui::Picture* back, gui::LifeBar* bar, const GameObjectPtr& object)
{
    const float base = (object->HasFloat(ATTRACTIVENESS) ? *object->FloatAt(ATTRACTIVENESS) : 0.0f) * 0.2f;
    const float computed = ScreensHooks::Ask(&ScreensHooks::computeAttractiveness, 0.0f, object) * 0.2f;
    // With 4 stored and 3 computed, the second fraction is 0.8 and the fill 0.6; with 3 stored and
    // 4 computed both are 0.8.
    bar->secondFraction = ObjectListUnit(std::max(base, computed));
    bar->SetFillFraction(ObjectListUnit(computed));
    // The back goes first, so that the bar ends up in front of it.
    row->BringChildToFront(back);
    row->BringChildToFront(bar);
}
