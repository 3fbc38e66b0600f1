#pragma once
// The animal status panel (layer "animalstatus"): the name of the animal selected in the animal
// list and two tabs, care (GuiAnimalStatusCare) and feats (GuiAnimalStatusFeat), of which at most
// one is open. The animal is looked up through the list's selection each time, never kept.
#include "base/GameObject/GameObjectPtr.h"
#include "game/screens/GuiScreen.h"

namespace gui
{
class Button;
class Text;
} // namespace gui

class GuiAnimalStatus : public GuiScreen<GuiAnimalStatus>
{
public:
    GuiAnimalStatus();

    // False when a part is missing.
    bool OnInit() override;
    // Hides the animal list (keeping its selection, which names the animal shown) and the avatar
    // status, shows the panel with its care tab open and the animal's name as caption.
    void OnShow() override;
    // Both tabs go with the panel.
    void OnHide() override;

    // Opens the care tab when it is hidden, closes it when it is open or opening; the feats tab
    // closes either way, and the panel and then the front menu come to the front.
    void ToggleCare();
    // The same with the tabs exchanged.
    void ToggleFeats();

    // The animal of the animal list's selected row; null when nothing is selected or it is gone.
    static GameObjectPtr GetSelectedAnimal();

    gui::Text* GetCaption() const { return m_caption; }

private:
    void BringToFront();

    gui::Text* m_caption = nullptr;
    gui::Button* m_care = nullptr;
    gui::Button* m_exit = nullptr;
    gui::Button* m_feats = nullptr;
};

GuiAnimalStatus* GUIANIMALSTATUS();
