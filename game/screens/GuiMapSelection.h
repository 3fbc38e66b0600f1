#pragma once
// The free-play map selection: every level free play offers (the game's own maps, local levels
// of the user's folders and workshop items), started with the start options, start credits and
// start park level the player set.
#include "game/screens/GuiBaseMapSelection.h"
#include "game/screens/GuiScreen.h"

struct EventData;

class GuiMapSelection : public GuiScreen<GuiMapSelection, GuiBaseMapSelection>
{
public:
    static constexpr std::int32_t kMinStartLevel = 1;
    static constexpr std::int32_t kMaxStartLevel = 5;
    static constexpr std::int64_t kMaxStartCredits = 100000;
    // The repeat of a held credits button.
    static constexpr const char* kCreditsListener = "GuiMapSelection::UpdateCredits";

    GuiMapSelection();
    ~GuiMapSelection() override;

    bool OnInit() override;
    void OnHide() override;
    void StartSelectedMap() override;
    // Drops the selected level's saved game (no question) and shows the list again.
    void LoadSelectedMap() override;
    void IncreaseStartLevel() override;
    void DecreaseStartLevel() override;
    void ScanMaps() override;

    // One step of the credits spin control in its held direction.
    void UpdateCredits();
    void StartCreditsRepeat();
    void StopCreditsRepeat();
    bool IsCreditsRepeatRunning() const { return m_creditsRepeatRunning; }

private:
    bool OnCreditsTick(const EventData& event);
    void ChangeStartLevel(std::int32_t delta);
};

GuiMapSelection* GUIMAPSELECTION();
