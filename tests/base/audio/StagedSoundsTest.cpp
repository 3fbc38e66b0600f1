// The sounds that staging makes from the bundled recipes, read back by the game's own readers.
#include "TempFolder.h"
#include "base/audio/AudioSystem.h"
#include "base/audio/OggDecoder.h"
#include "base/audio/WaveReader.h"
#include "base/utils/File.h"
#include "base/utils/StringConvert.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace
{
std::filesystem::path ProjectRoot()
{
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    return std::filesystem::path(source ? source : ".") / ".." / ".." / "..";
}

int RunAudiogen(const std::filesystem::path& recipe, const std::filesystem::path& folder)
{
    // The sanitizer runs preload large libraries into every process; the tools need none.
    const std::string command =
        "env -u LD_PRELOAD python3 '" + (ProjectRoot() / "tools" / "audiogen" / "audiogen.py").string() + "' '" +
        recipe.string() + "' '" + folder.string() + "' 2>'" + (folder.parent_path() / "audiogen.txt").string() + "'";
    return std::system(command.c_str());
}

struct Recipe
{
    std::string name;
    std::uint32_t rate = 0;
    std::uint16_t channels = 0;
    std::uint16_t bits = 0;
};

std::vector<Recipe> ReadRecipes(const std::filesystem::path& path)
{
    std::vector<Recipe> recipes;
    std::ifstream lines(path);
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.empty() || line[0] == '#')
        {
            continue;
        }
        std::istringstream fields(line);
        Recipe recipe;
        fields >> recipe.name >> recipe.rate >> recipe.channels >> recipe.bits;
        recipes.push_back(recipe);
    }
    return recipes;
}
// The bundled recipe line that makes the file, alone in a recipe file of the folder.
std::filesystem::path SingleRecipe(const testsupport::TempFolder& folder, const std::string& name)
{
    std::ifstream lines(ProjectRoot() / "data" / "audio" / "sounds.recipe");
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.starts_with(name + " "))
        {
            return folder.Write("single.recipe", line + "\n");
        }
    }
    return {};
}

// The first channel of a 16-bit WAV file's samples.
std::vector<std::int16_t> FirstChannel(const std::wstring& path)
{
    File file(path, File::kRead, 0);
    WaveReader reader;
    std::vector<std::int16_t> samples;
    if (!file.IsGood() || !ParseWaveFile(&file, reader) || reader.format.bitsPerSample != 16 ||
        reader.format.channels == 0 || !ReadWaveData(reader))
    {
        return samples;
    }
    const std::size_t frameBytes = 2u * reader.format.channels;
    for (std::size_t at = 0; at + frameBytes <= reader.data.size(); at += frameBytes)
    {
        samples.push_back(static_cast<std::int16_t>(reader.data[at] | (reader.data[at + 1] << 8)));
    }
    return samples;
}

double Rms(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t count)
{
    double sum = 0.0;
    for (std::size_t i = from; i < from + count; ++i)
    {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return std::sqrt(sum / static_cast<double>(count));
}
} // namespace

TEST(StagedSounds, TheTenEventSoundsAreWavesOfTheSoundFolder)
{
    const std::vector<Recipe> recipes = ReadRecipes(ProjectRoot() / "data" / "audio" / "sounds.recipe");
    for (std::int32_t index = 0; index < kEventSoundCount; ++index)
    {
        const std::string name = "sound/" + ToNarrow(GetEventSoundName(index)) + ".wav";
        EXPECT_EQ(std::count_if(recipes.begin(), recipes.end(), [&](const Recipe& r) { return r.name == name; }), 1)
            << name;
    }
}

TEST(StagedSounds, TheRainRepeatsWithoutASeam)
{
    testsupport::TempFolder folder;
    const std::filesystem::path recipe = SingleRecipe(folder, "sound/rain.wav");
    ASSERT_FALSE(recipe.empty()) << "the bundled recipe makes no sound/rain.wav";
    ASSERT_EQ(RunAudiogen(recipe, folder.Path() / "audio"), 0) << folder.Read("audiogen.txt");
    const std::vector<std::int16_t> rain = FirstChannel(folder.ProgramPath() + L"\\audio\\sound\\rain.wav");
    ASSERT_GT(rain.size(), 22050u);

    // No fade at either end: the level of the first and the last quarter second is the level of
    // the whole sound.
    const std::size_t quarter = rain.size() / 20;
    const double whole = Rms(rain, 0, rain.size());
    ASSERT_GT(whole, 100.0);
    EXPECT_NEAR(Rms(rain, 0, quarter) / whole, 1.0, 0.25);
    EXPECT_NEAR(Rms(rain, rain.size() - quarter, quarter) / whole, 1.0, 0.25);

    // The step from the last sample back to the first is one of the noise's ordinary steps, not
    // a jump: it stays below the largest step of nearly every other pair of neighbours.
    std::vector<int> steps;
    for (std::size_t i = 1; i < rain.size(); ++i)
    {
        steps.push_back(std::abs(rain[i] - rain[i - 1]));
    }
    std::sort(steps.begin(), steps.end());
    const int seam = std::abs(rain.front() - rain.back());
    EXPECT_LE(seam, steps[steps.size() * 99 / 100]) << "seam " << seam;
}

TEST(StagedSounds, EveryRecipeGivesAFileTheReadersPlay)
{
    testsupport::TempFolder folder;
    const std::filesystem::path recipeFile = ProjectRoot() / "data" / "audio" / "sounds.recipe";
    ASSERT_EQ(RunAudiogen(recipeFile, folder.Path() / "audio"), 0) << folder.Read("audiogen.txt");
    const std::vector<Recipe> recipes = ReadRecipes(recipeFile);
    ASSERT_FALSE(recipes.empty());

    std::set<std::string> layouts;
    for (const Recipe& recipe : recipes)
    {
        SCOPED_TRACE(recipe.name);
        std::wstring path = folder.ProgramPath() + L"\\audio\\" + ToWide(recipe.name);
        File file(path, File::kRead, 0);
        ASSERT_TRUE(file.IsGood());
        if (recipe.name.ends_with(".wav"))
        {
            WaveReader reader;
            ASSERT_TRUE(ParseWaveFile(&file, reader));
            ALenum format = 0;
            EXPECT_TRUE(GetWaveBufferFormat(reader, format));
            EXPECT_EQ(reader.format.sampleRate, recipe.rate);
            EXPECT_EQ(reader.format.channels, recipe.channels);
            EXPECT_EQ(reader.format.bitsPerSample, recipe.bits);
            EXPECT_EQ(reader.formatKind, recipe.channels > 2 ? kWaveFormatExtensible : kWaveFormatPcm);
            EXPECT_TRUE(ReadWaveData(reader));
            layouts.insert("wav " + std::to_string(recipe.channels) + "ch " + std::to_string(recipe.bits) + "bit");
        }
        else
        {
            OggDecoder decoder;
            ASSERT_TRUE(decoder.Open(&file));
            EXPECT_EQ(decoder.GetSampleRate(), static_cast<std::int32_t>(recipe.rate));
            EXPECT_EQ(decoder.GetChannels(), recipe.channels);
            ALenum format = 0;
            std::uint32_t block = 0;
            EXPECT_TRUE(GetOggBufferFormat(decoder.GetChannels(), decoder.GetSampleRate(), format, block));
            EXPECT_GT(decoder.GetSampleCount(), 0);
            layouts.insert("ogg " + std::to_string(recipe.channels) + "ch");
        }
    }
    // The layouts the game must play are all among them.
    for (const char* layout : {"ogg 1ch", "ogg 2ch", "ogg 6ch", "wav 1ch 8bit", "wav 1ch 16bit", "wav 2ch 16bit",
                               "wav 4ch 16bit", "wav 6ch 16bit"})
    {
        EXPECT_EQ(layouts.count(layout), 1u) << layout;
    }
}

TEST(StagedSounds, BadRecipesMakeNothing)
{
    // A format the game refuses, a file outside the audio folder, and sox refusing its arguments
    // after it has begun the file.
    const char* recipes[] = {
        "sound/a.wav 22050 1 24 sox synth 0.1 sine 440\n",
        "../a.wav 22050 1 16 sox synth 0.1 sine 440\n",
        "sound/a.wav 22050 1 16 sox synth 0.1 nosuchwave 440\n",
        // A loop whose fade is no number, and one whose fade is longer than half the sound.
        "sound/a.wav 22050 1 16 loop soon synth 1 sine 440\n",
        "sound/a.wav 22050 1 16 loop 0.6 synth 1 sine 440\n",
    };
    for (const char* text : recipes)
    {
        SCOPED_TRACE(text);
        testsupport::TempFolder folder;
        const std::filesystem::path recipe = folder.Write("bad.recipe", text);
        EXPECT_NE(RunAudiogen(recipe, folder.Path() / "audio"), 0);
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "audio" / "sound" / "a.wav"));
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "audio" / "sound" / "a.wav.partial"));
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "a.wav"));
    }
}
