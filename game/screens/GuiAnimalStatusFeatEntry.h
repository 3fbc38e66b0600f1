#pragma once
// One tile of the feats tab (layout "animalstatus_feat_entry"): the icon of one feat an animal is
// trained in, a bar of its training value and a highlight while it is the chosen tile. The tile
// keeps the animal's id, never the animal.
#include "base/GameObject/VariableTypes.h"
#include "base/gui/layers/Layer.h"

#include <cstdint>
#include <string>

struct LanguageEntry;

namespace gui
{
class Button;
class LifeBar;
class Picture;
} // namespace gui

class GuiAnimalStatusFeatEntry : public gui::Layer
{
public:
    GuiAnimalStatusFeatEntry();

    // The pictures "selectedfeat", "feat", "bargreen" and "barred"; false (the tile stays
    // unloaded and shows nothing) when one is missing. Makes the bar and the click button over
    // "feat", whose press and double click choose the tile in the feats tab.
    bool OnInit() override;
    // Tiles neither move nor light.
    void CreateDefaultControllers() override {}

    // The icon "train<feat>" of "item\train" (a feat named "train..." as it is), the tool tips and
    // the bar (not the toolkit's per-frame Update). When the animal is gone the feats are collected again: the tile may
    // be deleted by the time this returns.
    void UpdateEntry();
    // The feat's value, 0..1, as the bar; kept as it is when the animal is gone.
    void UpdateBar();
    void Select();
    void Deselect();

    // The feat's entry of the language folder "need" (its name and description).
    const LanguageEntry& GetNameEntry() const;
    std::wstring GetDescription() const;
    // The icon's name for the feat's need word.
    static std::wstring IconName(const std::string& needName);

    void SetAnimal(std::uint32_t id) { m_animalId = id; }
    void SetNeed(NeedCode need) { m_need = need; }
    std::uint32_t GetAnimal() const { return m_animalId; }
    NeedCode GetNeed() const { return m_need; }
    gui::Button* GetButton() const { return m_button; }
    gui::Picture* GetIcon() const { return m_icon; }
    gui::Picture* GetHighlight() const { return m_highlight; }
    gui::LifeBar* GetBar() const { return m_bar; }

private:
    void OnPressed();

    std::uint32_t m_animalId = 0;
    NeedCode m_need = 0;
    gui::Button* m_button = nullptr;
    gui::Picture* m_feat = nullptr;
    gui::Picture* m_icon = nullptr;
    gui::Picture* m_highlight = nullptr;
    gui::LifeBar* m_bar = nullptr;
};
