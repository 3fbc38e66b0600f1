/*
 * Runs the modal dialog in which the user picks window mode, adapter, resolution, multisampling
 * and depth depth, and leaves the answers in the object's fields, from which MakeRequest builds
 * the device request. Show starts the dialog, DialogProc finds the object again and passes
 * messages on, and OnCommand reacts to the controls. The lists form a chain: window mode decides
 * the adapters, the adapter decides the resolutions, and all of them decide the multisampling
 * entries. A change therefore refills every list after it, in that order. List entries carry their
 * value or a description pointer as item data.
 */
#include "base/graphic/shell/DisplayDeviceDialog.h"

#include "base/graphic/shell/FrameBufferFormatFromD3D.h"
#include "engine/renderer/NiDX9AdapterList.h"
#include "platform/dialogs/Controls.h"
#include "platform/win32/TextEncoding.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// The full-screen size selected in advance when the adapter offers it.
constexpr std::uint32_t kPreferredWidth = 640;
constexpr std::uint32_t kPreferredHeight = 480;
constexpr std::uint32_t kHighestSampleCount = 16;

// The adapter's hardware device when its description is valid.
const NiDX9DeviceDesc* ValidDeviceOf(const NiDX9AdapterDesc* adapter)
{
    // A null adapter is accepted, and a missing or invalid device both read as null, so callers
    // need only one test.
    const NiDX9DeviceDesc* device = adapter ? adapter->GetHALDesc() : nullptr;
    return device && device->IsValid() ? device : nullptr;
}

LRESULT Send(HWND dialog, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return SendDlgItemMessageW(dialog, id, message, wParam, lParam);
}

// Item data is attached through the index the box returns, because a sorting box need not append.
// A negative index means the text was not added, and there is no entry to attach data to.
void AddEntry(HWND dialog, int id, const std::wstring& text, LPARAM data)
{
    const LRESULT index = Send(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (index >= 0)
    {
        Send(dialog, id, CB_SETITEMDATA, static_cast<WPARAM>(index), data);
    }
}

// The selected entry's data; false without a selection.
bool SelectedData(HWND dialog, int id, LPARAM& data)
{
    const LRESULT index = Send(dialog, id, CB_GETCURSEL);
    if (index < 0)
    {
        return false;
    }
    data = Send(dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(index));
    return true;
}

// The longest text printed here, three ten-digit numbers in "%u x %u x %u bpp", takes 40
// characters and fits the buffer; snprintf would cut anything longer. The arguments must match the
// format exactly, which is why callers cast them.
template <class... Values> std::wstring Printed(const char* format, Values... values)
{
    char text[64] = {};
    std::snprintf(text, sizeof(text), format, values...);
    return win32::Cp1252ToWide(std::string(text));
}
} // namespace

// The selection fields hold pointers obtained from the adapter list, so those descriptions must
// stay valid for as long as the fields are read. With an empty factory CreateRenderer creates the
// renderer directly.
DisplayDeviceDialog::DisplayDeviceDialog(const NiDX9AdapterList& adapters, RendererFactory factory)
    : m_adapters(adapters), m_factory(std::move(factory))
{
}

// Returns 0 when the user accepted and 2 when the dialog was cancelled or could not be made;
// CreateRenderer stops its loop on 2. The selection fields are meant to be read only after 0,
// since a cancelled dialog may already have changed them.
int DisplayDeviceDialog::Show(HWND window)
{
    fullScreen = false;
    // The owner's module; a handle that does not fit 32 bits reads as none, which dialogs accept.
    const auto instance = reinterpret_cast<HINSTANCE>(
        static_cast<std::uintptr_t>(static_cast<std::uint32_t>(GetWindowLongW(window, GWL_HINSTANCE))));
    // Kept in a local so that the template stays in memory for the whole modal call.
    const std::vector<std::uint8_t> bytes = BuildTemplate();
    const INT_PTR result = DialogBoxIndirectParamW(instance, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()),
                                                   bytes.size(), window, &DialogProc, reinterpret_cast<LPARAM>(this));
    // 0: cancelled; -1: the dialog could not be made.
    if (result <= 0)
    {
        return 2;
    }
    if (!fullScreen)
    {
        currentMode = nullptr;
    }
    return 0;
}

// The object arrives as the parameter of WM_INITDIALOG and is stored in the dialog's user slot for
// later messages. Messages sent before that, such as WM_SETFONT, find the slot empty and get the
// default handling.
INT_PTR DisplayDeviceDialog::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
    {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        auto* self = reinterpret_cast<DisplayDeviceDialog*>(lParam);
        return self ? self->OnInitDialog(dialog) : FALSE;
    }
    auto* self = reinterpret_cast<DisplayDeviceDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (self && message == WM_COMMAND)
    {
        // Only the control id is passed on, not the notification code, so OnCommand also runs when
        // a box merely gains focus or opens. That is why its handlers compare with the stored
        // choice before refilling anything.
        return self->OnCommand(dialog, LOWORD(wParam));
    }
    return FALSE;
}

INT_PTR DisplayDeviceDialog::OnInitDialog(HWND dialog)
{
    SetWindowTextW(dialog, L"Select DX9 Display Device");
    AddEntry(dialog, kModeCombo, L"Windowed", 0);
    AddEntry(dialog, kModeCombo, L"Fullscreen", 1);
    Send(dialog, kModeCombo, CB_SETCURSEL, 0);
    fullScreen = false;
    // OnCommand ignores the combo boxes while this is false; IDOK and IDCANCEL clear it again
    // before the lists are emptied.
    m_ready = true;
    // The order matters: the resolutions come from the adapter chosen here, and multisampling
    // needs both the device and the mode.
    FillAdapters(dialog);
    FillResolutions(dialog);
    FillMultisampling(dialog);
    CheckDlgButton(dialog, kDeepZBufferCheck, BST_CHECKED);
    return TRUE;
}

INT_PTR DisplayDeviceDialog::OnCommand(HWND dialog, int id)
{
    switch (id)
    {
    case kAdapterCombo:
        if (m_ready && ReadAdapter(dialog))
        {
            FillResolutions(dialog);
            FillMultisampling(dialog);
        }
        return TRUE;
    case kModeCombo:
        if (m_ready)
        {
            LPARAM data = 0;
            // The item data is 0 for windowed and 1 for full screen; no selection counts as
            // windowed.
            const bool chosen = SelectedData(dialog, kModeCombo, data) && data != 0;
            // Refilling resets the later choices, so it happens only on a real change of mode. The
            // adapter list is included because windowed mode leaves out some adapters.
            if (chosen != fullScreen)
            {
                fullScreen = chosen;
                FillAdapters(dialog);
                FillResolutions(dialog);
                FillMultisampling(dialog);
            }
        }
        return TRUE;
    case kResolutionCombo:
        if (m_ready && ReadResolution(dialog))
        {
            FillMultisampling(dialog);
        }
        return TRUE;
    case IDOK:
        // Everything is read before EmptyLists, which would take the selections away. The
        // multisampling box has no case of its own, so this is the only place where its choice is
        // taken over.
        ReadAdapter(dialog);
        ReadResolution(dialog);
        ReadMultisampling(dialog);
        m_ready = false;
        deepZBuffer = IsDlgButtonChecked(dialog, kDeepZBufferCheck) == BST_CHECKED;
        EmptyLists(dialog);
        // A positive result makes Show report acceptance; the 0 given for IDCANCEL makes it report
        // 2.
        EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL:
        m_ready = false;
        EmptyLists(dialog);
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

void DisplayDeviceDialog::EmptyLists(HWND dialog)
{
    for (int id : {kModeCombo, kAdapterCombo, kResolutionCombo, kMultisamplingCombo})
    {
        Send(dialog, id, CB_RESETCONTENT);
    }
}

// Offers adapters with a valid hardware device; in windowed mode the device must also be able to
// render in the desktop format. The first entry becomes the current adapter, or both fields stay
// null when nothing qualifies.
void DisplayDeviceDialog::FillAdapters(HWND dialog)
{
    Send(dialog, kAdapterCombo, CB_RESETCONTENT);
    bool added = false;
    for (std::uint32_t i = 0; i < m_adapters.GetAdapterCount(); ++i)
    {
        const NiDX9AdapterDesc* adapter = m_adapters.GetAdapter(i);
        const NiDX9DeviceDesc* device = ValidDeviceOf(adapter);
        if (!device || !(fullScreen || device->CanRenderWindowedInDesktopFormat()))
        {
            continue;
        }
        const char* description = adapter->GetIdentifier().Description;
        // The description is a fixed-size array, so the length search is bounded by its size.
        const std::string text(description, strnlen(description, sizeof(adapter->GetIdentifier().Description)));
        AddEntry(dialog, kAdapterCombo, win32::Cp1252ToWide(text), reinterpret_cast<LPARAM>(adapter));
        added = true;
    }
    Send(dialog, kAdapterCombo, CB_SETCURSEL, 0);
    currentAdapter = nullptr;
    currentDevice = nullptr;
    if (added)
    {
        // Reads the data back from position 0, so the fields match what the box shows as selected
        // even if it orders its entries. On an empty box the answer would be CB_ERR, and -1 would
        // be taken for a pointer.
        currentAdapter = reinterpret_cast<const NiDX9AdapterDesc*>(Send(dialog, kAdapterCombo, CB_GETITEMDATA, 0));
        currentDevice = ValidDeviceOf(currentAdapter);
    }
}

// In windowed mode, or without an adapter, the list stays empty and currentMode null, which
// FillMultisampling takes as a sign to ask the device for a format.
void DisplayDeviceDialog::FillResolutions(HWND dialog)
{
    Send(dialog, kResolutionCombo, CB_RESETCONTENT);
    currentMode = nullptr;
    if (!fullScreen || !currentAdapter)
    {
        return;
    }
    LRESULT preferred32 = CB_ERR;
    LRESULT preferred16 = CB_ERR;
    for (std::uint32_t i = 0; i < currentAdapter->GetModeCount(); ++i)
    {
        const NiDX9AdapterDesc::ModeDesc* mode = currentAdapter->GetModeAt(i);
        const auto bits = static_cast<std::uint32_t>(mode->m_iBitsPerPixel);
        const std::wstring text = Printed("%u x %u x %u bpp", mode->m_uiWidth, mode->m_uiHeight, bits);
        const LRESULT index = Send(dialog, kResolutionCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        if (index < 0)
        {
            continue;
        }
        Send(dialog, kResolutionCombo, CB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(mode));
        const bool preferredSize = mode->m_uiWidth == kPreferredWidth && mode->m_uiHeight == kPreferredHeight;
        if (preferredSize && bits == 32)
        {
            preferred32 = index;
        }
        else if (preferredSize && bits == 16)
        {
            preferred16 = index;
        }
    }
    // 32 bits win over 16 whatever their order in the list; among several matches of the same
    // depth the last one counts. Without a match nothing is selected, and MakeRequest uses its own
    // full-screen fallback unless the user picks a mode.
    const LRESULT chosen = preferred32 != CB_ERR ? preferred32 : preferred16;
    if (chosen != CB_ERR)
    {
        Send(dialog, kResolutionCombo, CB_SETCURSEL, static_cast<WPARAM>(chosen));
        currentMode = reinterpret_cast<const NiDX9AdapterDesc::ModeDesc*>(
            Send(dialog, kResolutionCombo, CB_GETITEMDATA, static_cast<WPARAM>(chosen)));
    }
}

// Offers what the current device supports for the current format and goes back to no
// multisampling, so an earlier choice does not survive a refill. The stored value is 0 for none, a
// sample count from 2 to 16, or kNonmaskableBit combined with a quality level.
void DisplayDeviceDialog::FillMultisampling(HWND dialog)
{
    Send(dialog, kMultisamplingCombo, CB_RESETCONTENT);
    multisampling = 0;
    if (!currentDevice)
    {
        return;
    }
    const bool windowed = !fullScreen;
    const std::uint32_t depthBits = deepZBuffer ? 32 : 16;
    const D3DFORMAT format = currentMode
                                 ? currentMode->m_uiFormat
                                 : D3DFromFrameBufferFormat(currentDevice->PickDisplayFormat(windowed, depthBits));
    AddEntry(dialog, kMultisamplingCombo, L"No Multisampling", 0);
    // Without an entry for the format there is nothing to ask about multisampling: none is offered.
    if (const NiDX9DeviceDesc::DisplayFormatInfo* info = currentDevice->LookUpDisplayFormat(format))
    {
        const D3DFORMAT depth = info->PickDepthStencilForSelf(depthBits, 0);
        const std::uint32_t levels = info->NonmaskableQualityCount(windowed, format, depth);
        // The count is exclusive: 2 levels give "Nonmaskable Level 0" and "Nonmaskable Level 1",
        // and 0 levels give no entry.
        for (std::uint32_t level = 0; level < levels; ++level)
        {
            // The bit keeps quality levels apart from sample counts, so level 2 is not mistaken
            // for 2 samples.
            AddEntry(dialog, kMultisamplingCombo, Printed("Nonmaskable Level %d", static_cast<int>(level)),
                     static_cast<LPARAM>(kNonmaskableBit | level));
        }
        for (std::uint32_t samples = 2; samples <= kHighestSampleCount; ++samples)
        {
            if (info->SupportsDepthFormat(windowed, samples, format, depth))
            {
                AddEntry(dialog, kMultisamplingCombo, Printed("%d Multisamples", static_cast<int>(samples)),
                         static_cast<LPARAM>(samples));
            }
        }
    }
    Send(dialog, kMultisamplingCombo, CB_SETCURSEL, 0);
}

// Takes over the selected adapter and tells whether the lists that depend on it need refilling. No
// selection clears the device and counts as a change.
bool DisplayDeviceDialog::ReadAdapter(HWND dialog)
{
    LPARAM data = 0;
    if (!SelectedData(dialog, kAdapterCombo, data))
    {
        currentDevice = nullptr;
        return true;
    }
    const auto* adapter = reinterpret_cast<const NiDX9AdapterDesc*>(data);
    const bool changed = adapter != currentAdapter;
    currentAdapter = adapter;
    currentDevice = ValidDeviceOf(adapter);
    return changed;
}

// Like ReadAdapter, but for the mode. The comparison is by pointer, so two entries with the same
// text still count as different modes.
bool DisplayDeviceDialog::ReadResolution(HWND dialog)
{
    LPARAM data = 0;
    if (!SelectedData(dialog, kResolutionCombo, data))
    {
        currentMode = nullptr;
        return true;
    }
    const auto* mode = reinterpret_cast<const NiDX9AdapterDesc::ModeDesc*>(data);
    const bool changed = mode != currentMode;
    currentMode = mode;
    return changed;
}

bool DisplayDeviceDialog::ReadMultisampling(HWND dialog)
{
    LPARAM data = 0;
    if (!SelectedData(dialog, kMultisamplingCombo, data))
    {
        multisampling = 0;
        return true;
    }
    const auto value = static_cast<std::uint32_t>(data);
    const bool changed = value != multisampling;
    multisampling = value;
    return changed;
}
