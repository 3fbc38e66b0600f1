#pragma once
// Radio buttons built from two template buttons of a layout: the second template gives the
// unchecked look and the tool tip of every state, the first the checked look (states 1 and 3),
// the tool tip of those states, the name, the caption and the rectangle. Both templates are
// hidden and stay in the layout.
#include "base/gui/controls/Radiobutton.h"
#include "base/utils/Callback.h"

#include <memory>
#include <string>

// Null without a container or when a template is missing (each is looked up with a warning).
gui::Radiobutton* GuiCreateRadioButton(gui::Container* container, const std::wstring& firstName,
                                       const std::wstring& secondName, std::shared_ptr<gui::RadiobuttonGroup> group,
                                       bool canUncheck);
// The radio button of the two templates, stored in `radio`, with the callback on
// GuiEventRadiobuttonToggled. False when no radio button was made (the callback is freed).
bool GuiBindRadioButton(gui::Container* container, const std::wstring& firstName, const std::wstring& secondName,
                        std::shared_ptr<gui::RadiobuttonGroup> group, bool canUncheck, gui::Radiobutton*& radio,
                        Callback<void>* callback);
// The same, always able to uncheck, with a callback that receives the radio button.
bool GuiBindRadioButtonWithSender(gui::Container* container, const std::wstring& firstName,
                                  const std::wstring& secondName, std::shared_ptr<gui::RadiobuttonGroup> group,
                                  gui::Radiobutton*& radio, Callback1Param<void, gui::Component*>* callback);
