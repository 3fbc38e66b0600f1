#pragma once
// The abstract base of the application object: the running flag that keeps the main loop
// going and the mode word (0x1 local play, 0x2 client, 0x4 location service).
#include <cstdint>

class BaseApplication
{
public:
    virtual ~BaseApplication();

    virtual bool Initialize() = 0;
    virtual void Shutdown() = 0;
    virtual void UpdateFrame() = 0;
    virtual bool ProcessMessages();
    virtual void Quit(bool confirm);

    bool IsRunning() const { return m_running; }
    void SetRunning(bool running) { m_running = running; }
    std::uint32_t GetAppModeFlags() const { return m_appModeFlags; }
    void SetAppModeFlags(std::uint32_t flags) { m_appModeFlags = flags; }

protected:
    bool m_running = false;
    // The mode word (AppModeFlags): local play, network client, location service.
    std::uint32_t m_appModeFlags = 0x1;
};

constexpr std::uint32_t kAppModeLocal = 0x1;
constexpr std::uint32_t kAppModeClient = 0x2;
constexpr std::uint32_t kAppModeLocationService = 0x4;

// The process-wide base-application pointer, set by the entry.
BaseApplication* GetBaseApplication();
void SetBaseApplication(BaseApplication* application);
bool HasAppModeFlag(std::uint32_t mask);
