#pragma once
// Rows of a list that rebuilds often are copied from one template row loaded from its layout, so
// the layout table is read once and not for every row: the template's layer settings and its
// pictures, texts, buttons and bars are copied, then the row initialises as a loaded layout would
// (OnInit, default controllers, text style, layout, PostInit).
#include <string>

namespace gui
{
class Layer;
} // namespace gui

// The copy of the source into an empty target; a child named skipChild (the row's own click
// button, made by its OnInit) is left out. The answer is the target's loaded flag afterwards.
bool GuiCloneLayerFrom(gui::Layer& target, const gui::Layer& source, const std::wstring& skipChild);
