#pragma once
// A GUI on a screen of 800 x 600 pixels with a fresh manager: the host interface is a test one,
// the queued events are read back from the manager, the mouse and held keys go through the event
// system. Every singleton made meanwhile is destroyed afterwards.
#include "base/gui/components/Component.h"
#include "base/gui/components/Container.h"
#include "base/gui/components/Manager.h"
#include "base/gui/core/GuiApplication.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

class TestScreen : public gui::IGuiApplication
{
public:
    std::int32_t GetScreenWidth() const override { return width; }
    std::int32_t GetScreenHeight() const override { return height; }
    std::vector<std::wstring> GetLayoutFolders() const override { return {}; }
    std::vector<std::wstring> GetTextureFolders() const override { return {}; }

    std::int32_t width = 800;
    std::int32_t height = 600;
};

class GuiTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    gui::Manager* Gui() const { return gui::GUIMANAGER(); }
    // The queued events of one component (all when null), in queue order; the queue is emptied.
    std::vector<gui::GuiEventId> TakeEvents(const gui::Component* component = nullptr);
    // The event system's mouse position (the manager's listeners see the move).
    void MoveMouse(std::int32_t x, std::int32_t y);
    // The same with the GUI switched off meanwhile, so only the position changes.
    void PlaceMouse(std::int32_t x, std::int32_t y);
    void PressKey(std::int32_t key);
    void ReleaseKey(std::int32_t key);
    // A typed character (the character event of the window).
    void TypeCharacter(std::uint16_t character);

    TestScreen screen;

private:
    float m_time = 0.0f;
};
