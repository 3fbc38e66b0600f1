#pragma once
// What the concrete object lists share beyond their bases: finding a row's or a list's parts, the
// message boxes of selling (answered by a replaceable function, so tests can answer them), the
// kind that sell-all and the same-kind filters compare, and the attractiveness level bar.
#include "base/GameObject/GameObjectPtr.h"
#include "base/gui/components/Container.h"
#include "base/gui/core/GuiIds.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

namespace gui
{
class LifeBar;
class Picture;
class Text;
} // namespace gui

// Caption label, text label and the three button codes of a box of the folder "messagebox"; the
// answer's code.
using ObjectListMessage =
    std::function<int(const std::wstring&, const std::wstring&, std::int32_t, std::int32_t, std::int32_t)>;

// The GUI manager's modal box.
int ShowObjectListMessage(const std::wstring& caption, const std::wstring& text, std::int32_t kind1, std::int32_t kind2,
                          std::int32_t kind3);
// The one-button box every list shows when the level forbids selling.
void ShowDisposalDisabledMessage(const ObjectListMessage& showMessage);
// Whether the player may sell now (the level's "disposalenabled"; true without a level).
bool IsObjectListDisposalEnabled();
// Sells the object of that id (with its linked objects, no sale value) when it still exists.
void SellListedObject(std::uint32_t id);

// A part of the container, never made up: null when missing or of another kind.
template <class T> T* FindObjectListPart(gui::Container* container, const wchar_t* name, gui::GuiTypeId type)
{
    return dynamic_cast<T*>(container->FindChild(name, type, false, true));
}
// Whether every named button is in the layout (the binders would make empty placeholders).
bool HasObjectListButtons(gui::Container* container, std::initializer_list<const wchar_t*> names);
// Whether both "<base>_on" and "<base>_off" are.
bool HasObjectListTogglePair(gui::Container* container, const std::wstring& base);

// KIND, null when the object is missing or has none.
const std::string* ObjectListKind(const GameObjectPtr& object);
// 0 unless above 0 (so not-a-number too), at most 1.
float ObjectListUnit(float value);
// SATISFACTION in whole per cent with "%", 100% without one.
std::wstring ObjectListSatisfactionText(const GameObjectPtr& object);
// The level bar of an animal or plant row: the computed attractiveness over the larger of the
// stored and computed ones, a fifth each, so a level of 5 fills it; the back and the bar brought
// to the front of the row.
void UpdateObjectListLevelBar(gui::Container* row, gui::Picture* back, gui::LifeBar* bar, const GameObjectPtr& object);
