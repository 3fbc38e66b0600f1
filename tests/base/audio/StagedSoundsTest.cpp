// The sounds that staging makes from the bundled recipes, read back by the game's own readers.
#include "TempFolder.h"
#include "base/audio/OggDecoder.h"
#include "base/audio/WaveReader.h"
#include "base/utils/File.h"
#include "base/utils/StringConvert.h"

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
} // namespace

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
