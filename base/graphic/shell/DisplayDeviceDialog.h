#pragma once
// The display-device dialog of the "Debug" start: a small modal dialog built in memory that lets
// the user choose windowed or full-screen mode, the adapter, the full-screen resolution, a deeper
// Z-buffer and the multisampling; the renderer is then made from the choices, and the dialog
// comes back after every failed creation until a renderer exists or the user cancels. Without a
// display the dialog answers cancel at once, so the loop never spins.
#include "engine/renderer/NiDX9AdapterDesc.h"
#include "platform/dialogs/DialogApi.h"

#include <cstdint>
#include <functional>
#include <vector>

class NiDX9AdapterList;
class NiDX9Renderer;

// What one creation of the renderer asks for (the arguments of NiDX9Renderer::CreateRenderer the
// dialog decides; the others are fixed: depth-stencil code 0, swap effect 0, one back buffer,
// default refresh rate).
struct DisplayDeviceRequest
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t useFlags = 0;
    HWND deviceWindow = nullptr;
    HWND focusWindow = nullptr;
    std::uint32_t adapter = 0;
    std::uint32_t deviceCode = 0;
    std::uint32_t frameBufferFormat = 0;
    std::uint32_t presentationInterval = 0;
    std::uint32_t multisampling = 0;
};

class DisplayDeviceDialog
{
public:
    // Control ids of the template.
    static constexpr int kAdapterCombo = 1000;
    static constexpr int kModeCombo = 1001;
    static constexpr int kResolutionCombo = 1002;
    static constexpr int kDeepZBufferCheck = 1003;
    static constexpr int kMultisamplingCombo = 1004;
    // The multisampling value of a non-maskable quality level: this bit plus the level.
    static constexpr std::uint32_t kNonmaskableBit = 0x80000000u;

    // Makes a renderer for a request; null when creation failed.
    using RendererFactory = std::function<NiDX9Renderer*(const DisplayDeviceRequest&)>;

    // The adapters offered (the engine's enumeration) and how renderers are made (the engine's
    // creation when empty).
    explicit DisplayDeviceDialog(const NiDX9AdapterList& adapters, RendererFactory factory = {});

    // The creation loop: the dialog, then a renderer from the choices; after a failed creation
    // the window gets its remembered rectangle back and the dialog shows again. Null when the
    // user cancelled; `fullScreen` tells the mode of the renderer made (false when none).
    NiDX9Renderer* CreateRenderer(bool& fullScreen, HWND window, HWND deviceWindow);
    // The renderer request of the current choices.
    DisplayDeviceRequest MakeRequest(HWND window, HWND deviceWindow) const;

    // Runs the dialog owned by the window: 0 with the choices made, 2 when cancelled or when the
    // dialog could not be built.
    int Show(HWND window);
    // The dialog template: DLGTEMPLATE bytes, texts from Windows-1252, the dialog face at 8 points.
    static std::vector<std::uint8_t> BuildTemplate();
    static INT_PTR DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    // The choices (valid after Show answered 0).
    const NiDX9AdapterDesc* currentAdapter = nullptr;
    const NiDX9DeviceDesc* currentDevice = nullptr;
    // Full screen only; null in windowed mode.
    const NiDX9AdapterDesc::ModeDesc* currentMode = nullptr;
    bool fullScreen = false;
    bool deepZBuffer = false;
    // 0 none, 2 to 16 samples, kNonmaskableBit | level.
    std::uint32_t multisampling = 0;

private:
    INT_PTR OnInitDialog(HWND dialog);
    INT_PTR OnCommand(HWND dialog, int id);
    void FillAdapters(HWND dialog);
    void FillResolutions(HWND dialog);
    void FillMultisampling(HWND dialog);
    // Each stores the selected entry's value and answers whether it changed.
    bool ReadAdapter(HWND dialog);
    bool ReadResolution(HWND dialog);
    bool ReadMultisampling(HWND dialog);
    void EmptyLists(HWND dialog);

    const NiDX9AdapterList& m_adapters;
    RendererFactory m_factory;
    // True while the dialog takes selection changes.
    bool m_ready = false;
};

// The "Debug" start's renderer: the dialog over the engine's adapter enumeration. Null without
// Direct3D 9 (no enumeration) or when the user cancelled; `fullScreen` tells the chosen mode.
NiDX9Renderer* CreateRendererWithDialog(HWND window, HWND deviceWindow, bool& fullScreen);
