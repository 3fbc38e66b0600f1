#pragma once
// The game screens on the toolkit's test GUI: layouts and pictures in a temporary folder (its
// "menu" is the layout folder, "cast" the picture folder), the log lines kept, the language's
// "message" labels loaded and a running application whose mode and start state a test sets.
#include "LayoutTestSupport.h"
#include "TestApplication.h"

#include <memory>
#include <string>
#include <vector>

namespace gui
{
class Component;
} // namespace gui

class ScreenTest : public LayoutTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A texture file the loader and the icon lookups find, and the renderer loads.
    std::wstring AddPicture(const std::string& relative, std::uint32_t width = 64, std::uint32_t height = 64);
    // The layout "iconsize" with the icon types "icon" (a quarter of the texture) and "list".
    void WriteIconSizes();
    // The layout "notice" with its four parts.
    void WriteNoticeLayout();
    // The layout "instructionpanel" (background, content, close, speaker, skip and continue) with
    // its pictures.
    void WriteInstructionPanelLayout();
    // The layout "operatorsguide": the anchor at (80, 60), the box 200 x 60 pixels there, and the
    // message, label and value texts.
    void WriteOperatorsGuideLayout();
    // The texture file a picture shows; empty for no picture, another component or no texture.
    static std::wstring TextureOf(const gui::Component* component);
    // The bundled layout "buildoptions" with every picture it names.
    void WriteBuildoptionsLayout();
    // The layout "frontend_buildoptions": a button and its "_selected" twin for every category, in
    // a row, with their pictures.
    void WriteFrontendBuildoptionsLayout();
    // A layout table "objectinfo" (the bundled one unless given) with a picture for every texture
    // it names.
    void WriteObjectInfoLayout(const std::string& table = BundledMenuTable("objectinfo"));
    // The UTF-8 source of a bundled layout table of data/init/menu.
    static std::string BundledMenuTable(const std::string& layer);
    // The same without the rows that name the part (a layout missing that part).
    static std::string BundledMenuTableWithout(const std::string& layer, const std::string& part);
    // The bytes of a bundled file of data/ (a path below it, such as "init/quest/x.qst").
    static std::string BundledDataFile(const std::string& relative);
    // With the layout "frontend_buildoptions" written: the bundled "buildoptions" and
    // "inventory" (the achievement menu's), then the build bar, the build options and the
    // achievement menu initialised (a failure fails the test) and the build bar shown.
    void InitBuildScreens();
    // The bundled layout table of the layer with a picture for every texture it names.
    void WriteBundledLayout(const std::string& layer);
    // The bundled English texts ("data/text/en.txt.utf8") as the language "en".
    void LoadBundledEnglish();
    // Debug lines holding the text.
    std::size_t DebugLinesWith(const std::wstring& text) const;

    std::unique_ptr<TestApplication> application;
    std::vector<std::wstring> debug;
};
