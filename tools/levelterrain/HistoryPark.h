#pragma once
// The bundled saved park with a history ("twoyears.sav"): the free-play park after two years of
// play. The game's own calendar, bookings, daily evaluation and month close run over it day by
// day, so its statistics hold a record of every month as the game makes them; its guest book is
// written in, and the whole game is saved as the game saves one.
#include <cstdint>
#include <filesystem>
#include <string>

inline constexpr const wchar_t* HistoryParkFileName = L"twoyears.sav";
// The level the saved game came from (its "locationsource").
inline constexpr const wchar_t* HistoryParkSource = L"freeplay.loc";
inline constexpr std::int32_t HistoryParkStartYear = 2012;
// Closed months: January of the start year to December of the next. The save is made on the
// first day of the month after, whose running record follows them.
inline constexpr std::int32_t HistoryParkMonths = 24;
// The deposit the park starts with.
inline constexpr std::int64_t HistoryParkStartDeposit = 50000;

// The day's bookings of the park in its month (0 = the first month): entrance fees rise through
// the seasons and over the years, fodder is bought every day, and on the first day of every third
// month something is built.
struct HistoryParkDay
{
    std::int32_t entranceFees = 0;
    std::int32_t food = 0;
    std::int32_t fodder = 0;
    std::int32_t construction = 0;
};
HistoryParkDay HistoryParkBookings(std::int32_t month, std::int32_t dayOfMonth);

// The guest book's entries, oldest first.
struct HistoryParkEntry
{
    const char* label;
    const wchar_t* author;
    float satisfaction;
    std::uint32_t level;
};
inline constexpr HistoryParkEntry HistoryParkGuestBook[] = {
    {"animalworld", L"Ada Brook", 0.35f, 1},     {"eat", L"Ben Carter", 0.5f, 1},
    {"toilet_ok", L"Clara Dunn", 0.8f, 2},       {"watch_ok", L"Dev Patel", 1.1f, 2},
    {"waittime", L"Emma Fox", 0.45f, 2},         {"plants_ok", L"Finn Gale", 0.95f, 3},
    {"relax", L"Greta Holm", 0.6f, 3},           {"drink_ok", L"Hugo Ives", 1.0f, 3},
    {"decoration_ok", L"Iris Jensen", 1.25f, 4}, {"money_ok", L"Jonas Kerr", 1.4f, 4},
};

// The saved game's document text, made over the data folder (a host folder that holds "init").
// False, with the reason in error, when the park cannot be made or saved. Starts and ends with no
// singletons alive.
bool BuildHistoryParkSaveText(const std::filesystem::path& dataFolder, std::string& text, std::string& error);
