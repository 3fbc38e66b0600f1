/*
 * Adapts the engine's DirectInput 8 input system to the InputDeviceSystem interface.
 * CreateEngineInputDeviceSystem installs the trace function, copies the parameters into the
 * engine's creation structure and wraps the system it gets back. From then on the adapter forwards
 * calls to the engine and copies axis values out of its mouse.
 */
#include "base/Application/EngineInputDeviceSystem.h"

#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "engine/main/input/NiDI8InputSystem.h"
#include "engine/main/input/NiInputMouse.h"
#include "engine/main/input/NiInputTrace.h"
#include "engine/main/render/NiRenderer.h"

#include <string>

namespace
{
void TraceToLog(bool isError, const char* text)
{
    std::string line(text ? text : "");
    // The log functions take whole lines, so trailing line breaks are cut: "lost\r\n" becomes
    // "lost". A null text has already become an empty line.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
    {
        line.pop_back();
    }
    if (isError)
    {
        LOGSOURCE()->WriteErrorLine(ToWide(line));
    }
    else
    {
        LOGSOURCE()->WriteDebugLine(ToWide(line));
    }
}

// Programs on this platform have no module handle, but the engine insists on one: it stands for
// the program itself and is only handed on to DirectInput.
HINSTANCE ProgramInstance(HINSTANCE given)
{
    // Only the address is used: it is not null and stays the same for the whole run, which a
    // static guarantees and a local would not.
    static char programTag;
    return given ? given : reinterpret_cast<HINSTANCE>(&programTag);
}

class EngineInputDeviceSystem final : public InputDeviceSystem
{
public:
    explicit EngineInputDeviceSystem(NiDI8InputSystem* system) : m_spSystem(system) {}

    std::int32_t CheckEnumerationDone() override { return m_spSystem->CheckEnumerationDone(); }
    void CreateMouseDevice() override { m_spSystem->CreateMouseDevice(); }
    std::int32_t UpdateDevices() override { return m_spSystem->UpdateDevices(); }
    std::int32_t ReacquireDevices() override { return m_spSystem->ReacquireDevices(); }
    bool GetMouseAxes(std::int32_t& x, std::int32_t& y, std::int32_t& z) const override
    {
        const NiInputMouse* mouse = m_spSystem->GetMouse();
        // Without a mouse device the outputs stay untouched, and the caller must go by the return
        // value.
        if (!mouse)
        {
            return false;
        }
        x = mouse->GetAxis(0).m_iValue;
        y = mouse->GetAxis(1).m_iValue;
        z = mouse->GetAxis(2).m_iValue;
        return true;
    }

private:
    // The engine's counted pointer keeps the system alive as long as this adapter, so deleting the
    // adapter gives up its reference.
    NiDI8InputSystemPtr m_spSystem;
};
} // namespace

InputDeviceSystem* CreateEngineInputDeviceSystem(const InputDeviceParams& params)
{
    // Installed before the creation, so that trace lines written during it already reach the log.
    // It stays installed when the creation fails.
    NiInputSetTraceFunction(&TraceToLog);
    NiDI8InputSystem::DI8CreateParams create;
    // The cast checks nothing, so the untyped pointer must hold the address of an NiRenderer or be
    // null.
    create.m_spRenderer = static_cast<NiRenderer*>(params.renderer);
    create.m_uiKeyboardMode = params.keyboardMode;
    create.m_uiMouseMode = params.mouseMode;
    create.m_uiGamePadCount = params.gamePadCount;
    create.m_iAxisRangeLow = params.axisLow;
    create.m_iAxisRangeHigh = params.axisHigh;
    create.m_hInstance = ProgramInstance(params.instance);
    create.m_hWnd = params.window;
    NiDI8InputSystem* system = NiDI8InputSystem::CreateFromParams(&create);
    if (!system)
    {
        LogErrorFormat(LOGSOURCE(), false, L"The engine input system could not be created for the main window.");
        return nullptr;
    }
    return new EngineInputDeviceSystem(system);
}
