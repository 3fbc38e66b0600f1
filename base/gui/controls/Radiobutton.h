#pragma once
// A two-state toggle on ButtonBase: states 0 unchecked, 1 checked, 2 disabled and unchecked,
// 3 disabled and checked (the state picks picture and caption). Radio buttons sharing a group
// act as a radio group: checking one unchecks the others. A group is shared by its members and
// by whoever else keeps it (a screen): it lives until the last of them lets go, so the groups
// the layout loader makes go with their last radio button.
#include "base/gui/controls/ButtonBase.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace gui
{
class Radiobutton;

using RadiobuttonGroup = std::vector<Radiobutton*>;

class Radiobutton : public ButtonBase
{
public:
    static constexpr std::int32_t kStateUnchecked = 0;
    static constexpr std::int32_t kStateChecked = 1;
    static constexpr std::int32_t kStateDisabledUnchecked = 2;
    static constexpr std::int32_t kStateDisabledChecked = 3;
    // SetStateToolTip's index for all four states.
    static constexpr std::int32_t kAllStates = 4;

    Radiobutton();
    // Joins the group (when there is one). Clicks are reported to the manager's button-click
    // observer through GuiEventRadiobuttonToggled.
    Radiobutton(Container* parentContainer, std::shared_ptr<RadiobuttonGroup> radioGroup, bool allowUncheck);
    // Leaves its group.
    ~Radiobutton() override;

    // The current state's tool tip, shown when hasToolTip is set.
    void ShowToolTip(std::int32_t x, std::int32_t y) override;
    // The checked state survives disabling: 1 <-> 3, 0 <-> 2.
    void SetEnabled(bool flag) override;
    void PressedL() override;
    // A click (press and release over it) checks an unchecked radio button, and unchecks a
    // checked one only when unchecking is allowed; either queues GuiEventRadiobuttonToggled.
    void ReleasedL() override;

    // State 0 to 3, or kAllStates for every one; other indices change nothing. The tool tip then
    // follows the current state.
    virtual void SetStateToolTip(const std::wstring& text, std::int32_t stateIndex);

    bool IsChecked() const { return state == kStateChecked || state == kStateDisabledChecked; }
    // Checking unchecks the rest of the group. No event.
    void SetChecked(bool flag);
    // With updateMembership the radio button leaves its old group and joins the new one.
    void SetGroup(std::shared_ptr<RadiobuttonGroup> radioGroup, bool updateMembership);

    std::shared_ptr<RadiobuttonGroup> group;
    std::array<std::wstring, 4> stateToolTips;
    bool allowUncheck = false;
};

// Every member but except becomes unchecked, keeping its enabled state. No events.
void RadiobuttonGroupUncheckOthers(RadiobuttonGroup* group, const Radiobutton* except);
void RadiobuttonGroupUncheckAll(RadiobuttonGroup* group);
// Erases the first entry of the radio button; with clear, the radio button also drops the group.
void RadiobuttonGroupRemove(RadiobuttonGroup* group, Radiobutton* radiobutton, bool clear);
// Every member drops the group and the list is emptied; the group itself goes with its last
// holder.
void RadiobuttonGroupRelease(RadiobuttonGroup* group);
} // namespace gui
