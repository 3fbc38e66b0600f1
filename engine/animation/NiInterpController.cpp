#include "engine/animation/NiInterpController.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiInterpController, NiTimeController)

namespace
{
// Files of these versions store the manager-controlled state in a byte of its own; later ones
// keep it in the flag word only.
constexpr std::uint32_t ManagerByteFirstVersion = NiStream::Version(10, 1, 0, 104);
constexpr std::uint32_t ManagerByteLastVersion = NiStream::Version(10, 1, 0, 108);
} // namespace

NiInterpController::NiInterpController()
{
    SetManagerControlled(false);
}

void NiInterpController::RefreshKeyTimeRange()
{
    SetKeyTimes(0.0f, 0.0f);
}

const char* NiInterpController::GetControllerId() const
{
    return nullptr;
}

void NiInterpController::ReadFromStream(NiStream& stream)
{
    NiTimeController::ReadFromStream(stream);
    const std::uint32_t version = stream.GetFileVersion();
    if (version >= ManagerByteFirstVersion && version <= ManagerByteLastVersion)
    {
        SetManagerControlled(stream.ReadBool8());
    }
}

void NiInterpController::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiTimeController::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiInterpController"));
    strings.push_back(MakeBoolViewerString("IsManagerControlled", GetManagerControlled()));
}
