#pragma once
// The GUI's view of its host application: the screen size new components start with and the
// folders in which layout tables and GUI textures are searched. The GUI reaches it through the
// interface, so only GuiApplicationWin knows the application class.
#include <cstdint>
#include <string>
#include <vector>

namespace gui
{
class IGuiApplication
{
public:
    virtual ~IGuiApplication() = default;
    // 0 while there is no application.
    virtual std::int32_t GetScreenWidth() const = 0;
    virtual std::int32_t GetScreenHeight() const = 0;
    // Each init folder followed by "\menu" (and its screen-size folder); empty without one.
    virtual std::vector<std::wstring> GetLayoutFolders() const = 0;
    // The cast folders, below which GUI textures lie in "\menu\".
    virtual std::vector<std::wstring> GetTextureFolders() const = 0;
};

// The running application's answers (base/Application).
class GuiApplicationWin : public IGuiApplication
{
public:
    GuiApplicationWin() = default;
    // Stops being the current interface and leaves the shutdown registry.
    ~GuiApplicationWin() override;

    std::int32_t GetScreenWidth() const override;
    std::int32_t GetScreenHeight() const override;
    std::vector<std::wstring> GetLayoutFolders() const override;
    std::vector<std::wstring> GetTextureFolders() const override;
};

// Made on the first call, which makes it the current interface.
GuiApplicationWin* GUIAPPLICATION();

// The interface the GUI asks (null before GUIAPPLICATION or an installed one). Tests and tools
// put in their own; a destroyed interface must be taken out again (null).
IGuiApplication* GetGuiApplication();
void SetGuiApplication(IGuiApplication* application);
} // namespace gui
