#pragma once
// The audio system over the audio module's back end and OpenAL Soft's null driver: a private
// audio root with a few short WAV files, a window handle, the OpenAL back end, and the debug
// lines written while a test runs.
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class AudioSystem;

class AudioSystemFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A short mono WAV below the audio root ("sound/succeed.wav").
    void WriteSound(const std::string& relative, std::size_t samples = 2205) const;
    std::wstring AudioRoot() const { return m_folder.ProgramPath() + L"\\audio"; }
    // An audio system with the window and the root set, not yet initialised.
    AudioSystem* Audio() const;
    int CountDebug(const std::wstring& text) const;

    testsupport::TempFolder m_folder;
};
