#pragma once
// The screen-test harness on the bundled free-play park: the harness's screens, window and
// renderer, and under them the park loaded as a location with the systems its screens reach in a
// run (collision, AI with the visitors' home, economy and statistics, build system and tools) and
// the screens' hooks into them as the program installs them. Starting the park costs more than a
// test, so the suite's tests share one start: each test finds the park and the screens as the test
// before left them, and the suite's end stops both. The screens start as the program starts them in
// a running park (InitGuiScreens).
#include "ScreenHarness.h"

#include "base/GameObject/GameObjectPtr.h"

#include <string>

class AppAI;

class BundledParkScreens : public ScreenHarness
{
protected:
    // Reads the shipped free-play level of the staged run folder.
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;
    bool KeptForTheSuite() const override { return true; }

    // The first placed object of the name (null when the park has none).
    static GameObjectPtr Find(const wchar_t* name);
    // Lets one visitor in through the park's gate as its home controller does on its turn: the
    // gate opened, free, and the day's evaluation starting the park's own campaign. Null when
    // nobody came.
    static GameObjectPtr LetVisitorIn();

    AppAI* hub = nullptr;

private:
    static bool StartPark(MinimalApplication& application, std::string& problem);
    static void StopPark();
    // The graphic system's indication entries and the graphic data of their pictures' folders.
    static void LoadIndications();
};
