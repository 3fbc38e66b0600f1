// Testing implementations against the device and choosing the one to build.
#include "engine/shaderlibs/NSBHardwareCaps.h"
#include "engine/shaderlibs/NSBShader.h"

#include <gtest/gtest.h>

namespace
{
// Packs a version the way Direct3D 9 does, with 0xFFFF in the high word, major in bits 8 to 15 and
// minor in the low byte, so PS(2, 0) is 0xFFFF0200. Versions of one shader kind can then be
// compared as plain integers; a minor of 256 or more would run into the major part.
constexpr std::uint32_t PS(std::uint32_t major, std::uint32_t minor)
{
    return 0xFFFF0000u | (major << 8) | minor;
}
// Vertex versions carry 0xFFFE in the high word, so VS(2, 0) is 0xFFFE0200 and can't equal any
// pixel version.
constexpr std::uint32_t VS(std::uint32_t major, std::uint32_t minor)
{
    return 0xFFFE0000u | (major << 8) | minor;
}

// A DX9 device with pixel and vertex shaders 2.0.
NSBHardwareCaps Device(bool software)
{
    NSBHardwareCaps caps;
    caps.m_uiPSVersionMax = caps.m_uiPSVersionCurrent = PS(2, 0);
    caps.m_uiPSVersionMin = 0xFFFF0000;
    caps.m_uiVSVersionMax = caps.m_uiVSVersionCurrent = VS(2, 0);
    caps.m_uiVSVersionMin = 0xFFFE0000;
    // The whole user version range is the single value 0xFFFE0000, so the case that asks for
    // 0xFFFE0001 lies one above it.
    caps.m_uiUserVersionMax = caps.m_uiUserVersionMin = caps.m_uiUserVersionCurrent = 0xFFFE0000;
    // A bit mask in which 2 stands for DX9: a requirement of 1 is refused on this device, while 3
    // shares the DX9 bit and passes.
    caps.m_uiPlatform = 2;
    caps.m_bSoftwareVPAvailable = software;
    return caps;
}
} // namespace

TEST(NSBImplementationChoiceTest, HardwareTest)
{
    struct Case
    {
        const char* what;
        bool requirements;
        NSBHardwareRequirements r;
        bool software;
        // 0 means unusable, 1 usable and 2 a match of both shader versions with the device's
        // current ones.
        std::uint32_t result;
        bool marked;
    };
    // Platform flags left at 0 put no limit on the platform, as the exact match shows by still
    // scoring 2.
    auto req = [](std::uint32_t ps, std::uint32_t vs, std::uint32_t platforms = 0)
    {
        NSBHardwareRequirements r;
        r.m_uiPSVersion = ps;
        r.m_uiVSVersion = vs;
        r.m_uiPlatformFlags = platforms;
        return r;
    };
    // Vertex shader 3.0 is above the device's 2.0, so this can only run through software vertex
    // processing.
    NSBHardwareRequirements fallback = req(PS(2, 0), VS(3, 0));
    fallback.m_bSoftwareVPFallback = true;
    // The device meets both 1.1 versions in hardware, so a refusal without software processing
    // comes from the required flag alone.
    NSBHardwareRequirements required = req(PS(1, 1), VS(1, 1));
    required.m_bSoftwareVPRequired = true;
    NSBHardwareRequirements user = req(0, 0);
    user.m_uiUserVersion = 0xFFFE0001;
    const Case cases[] = {
        {"no requirements", false, {}, false, 1, false},
        {"exact match", true, req(PS(2, 0), VS(2, 0)), false, 2, false},
        {"lower versions", true, req(PS(1, 1), VS(1, 1)), false, 1, false},
        {"pixel shader too high", true, req(PS(3, 0), VS(2, 0)), true, 0, false},
        {"DX8 only", true, req(PS(1, 1), 0, 1), false, 0, false},
        {"DX8 or DX9", true, req(PS(1, 1), 0, 3), false, 1, false},
        {"vertex shader too high", true, req(PS(2, 0), VS(3, 0)), true, 0, false},
        {"software fallback", true, fallback, true, 1, true},
        {"software fallback without software", true, fallback, false, 0, false},
        {"software required", true, required, true, 1, true},
        {"software required without software", true, required, false, 0, false},
        {"user version above", true, user, false, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Made anew for each case because TestHardware sets the software mark on the
        // implementation it is given.
        NSBImplementation implementation;
        if (c.requirements)
        {
            *implementation.GetRequirements() = c.r;
        }
        EXPECT_EQ(c.result, NSBShader::TestHardware(&implementation, Device(c.software)));
        EXPECT_EQ(c.marked, implementation.GetSoftwareVP());
    }
    EXPECT_EQ(0u, NSBShader::TestHardware(nullptr, Device(true)));
}

TEST(NSBImplementationChoiceTest, LowerNumberedUsableImplementationWins)
{
    NSBShaderPtr shader = new NSBShader;
    shader->SetName("Choice");
    NSBImplementation* tooHigh = shader->GetImplementation("high", true, 0);
    tooHigh->GetRequirements()->m_uiPSVersion = PS(3, 0);
    NSBImplementation* lower = shader->GetImplementation("lower", true, 1);
    lower->GetRequirements()->m_uiPSVersion = PS(1, 1);
    NSBImplementation* exact = shader->GetImplementation("exact", true, 2);
    exact->GetRequirements()->m_uiPSVersion = PS(2, 0);
    exact->GetRequirements()->m_uiVSVersion = VS(2, 0);
    // The first is skipped for needing 3.0. The second then wins on its lower index, although the
    // third would score 2 against its 1.
    EXPECT_EQ(lower, shader->FindBestImplementation(Device(false)));

    // Above the current version (though within the maximum) does not qualify.
    NSBHardwareCaps lowered = Device(false);
    // The maximum stays at 2.0, yet even the 1.1 of "lower" is now above the current 1.0, so
    // nothing is left to choose.
    lowered.m_uiPSVersionCurrent = PS(1, 0);
    EXPECT_EQ(nullptr, shader->FindBestImplementation(lowered));
}

TEST(NSBImplementationChoiceTest, CurrentVersionsAreLimitedByTheMaximum)
{
    NSBHardwareCaps caps = Device(false);
    caps.m_uiPSVersionCurrent = PS(3, 0);
    caps.m_uiVSVersionCurrent = VS(3, 0);
    caps.LimitCurrentVersions();
    EXPECT_EQ(PS(2, 0), caps.m_uiPSVersionCurrent);
    EXPECT_EQ(VS(2, 0), caps.m_uiVSVersionCurrent);
}
