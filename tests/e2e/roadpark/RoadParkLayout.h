#pragma once
// Where the road's park has its gate: the free-play park as it is bundled, with a gate a few cells
// from the middle, in the start camera's view. Shared by the tool that writes the park and the test
// that lays the way from the gate.
namespace roadpark
{
// The free-play park's middle (four tiles of 31 cells of 200).
inline constexpr float kMiddle = 12400.0f;
// The gate's spot: a cell's middle on the near side of the clearing, facing along +x, so that the
// visitors it lets in step out onto the way laid from it.
inline constexpr float kGateX = kMiddle + 100.0f;
inline constexpr float kGateY = kMiddle + 700.0f;
} // namespace roadpark
