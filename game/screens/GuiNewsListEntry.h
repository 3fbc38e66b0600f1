#pragma once
// One row of the news list: the message's text over a background, a highlight while selected and
// a click button over the whole row. Its OnInit answers false also when every part was found, so
// a row never counts as loaded; nothing of the list depends on that.
#include "game/screens/GuiAppContainer.h"

#include <cstdint>

namespace gui
{
class Button;
class Picture;
class Text;
} // namespace gui

class GuiNewsList;

class GuiNewsListEntry : public GuiAppContainer
{
public:
    static constexpr const wchar_t* kClickButtonName = L"newsentryclick";

    explicit GuiNewsListEntry(GuiNewsList* owner);

    bool OnInit() override;
    // Rows neither move nor light.
    void CreateDefaultControllers() override {}

    void OnClicked();
    void ShowHighlight(bool show);

    std::int32_t GetNumber() const { return m_number; }
    void SetNumber(std::int32_t number) { m_number = number; }
    gui::Text* GetNewsText() const { return m_news; }
    gui::Button* GetClickButton() const { return m_clickButton; }
    gui::Picture* GetHighlight() const { return m_highlight; }

private:
    GuiNewsList* m_owner = nullptr;
    std::int32_t m_number = 0;
    gui::Text* m_news = nullptr;
    gui::Button* m_clickButton = nullptr;
    gui::Picture* m_background = nullptr;
    gui::Picture* m_highlight = nullptr;
};
