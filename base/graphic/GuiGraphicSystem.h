#pragma once
// The GUI's graphic system: the engine side of the GUI pass (its camera and the preparation the
// render thread runs before the GUI draws). So far its start and the drop of its engine
// reference at shutdown; the GUI pass comes with the frame of the park.
class GuiGraphicSystem
{
public:
    GuiGraphicSystem() = default;
    ~GuiGraphicSystem();
    GuiGraphicSystem(const GuiGraphicSystem&) = delete;
    GuiGraphicSystem& operator=(const GuiGraphicSystem&) = delete;

    bool Initialize();
    void Release();
    bool IsInitialized() const { return m_initialized; }

private:
    bool m_initialized = false;
};

GuiGraphicSystem* GUIGRAPHICSYSTEM();
