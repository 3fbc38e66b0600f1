#pragma once
// A headless main window, the trace lines the input code wrote, and SDL events pushed the way the
// platform's event hub receives them.
#include "engine/main/input/NiDI8InputSystem.h"
#include "engine/main/input/NiInputTrace.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

class InputWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A DirectInput creation record for the test window.
    void FillParams(NiDI8InputSystem::DI8CreateParams& params) const;
    NiDI8InputSystem* CreateSystem(NiActionMap* actionMap = nullptr);
    bool TraceContains(const std::string& text, bool errorsOnly = true) const;

    static void PushMotion(int dx, int dy);
    static void PushWheel(int steps);
    static void PushMouseButton(bool down, Uint8 button);
    static void PushKey(bool down, SDL_Scancode scancode);

    HWND m_window = nullptr;

public:
    static std::vector<std::pair<bool, std::string>> ms_traces;
};
