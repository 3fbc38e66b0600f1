#pragma once
// What the player is told when a file or folder the start needs is missing, unreadable, damaged
// or not writable: the message's own first line (where it has one), then the path as the host
// system writes it, what is wrong with it and what the program does next. Said once: one error
// line and one message box.
#include <string>

enum class StartFaultKind
{
    missing,
    unreadable,
    damaged,
    notWritable,
};

enum class StartFaultOutcome
{
    programEnds,
    defaultsUsed,
    // The player's file stays as it was found and is not written while the program runs.
    defaultsUsedFileKept,
};

struct StartFault
{
    std::wstring programPath; // as the program names it ("Z:\...", ".\menagerie.def", ...)
    bool folder = false;
    StartFaultKind kind = StartFaultKind::missing;
    std::wstring detail; // why, in a few words (the system's reason, the damage found); may be empty
    StartFaultOutcome outcome = StartFaultOutcome::programEnds;
};

// "<host path>: the file is damaged (detail). The program ends."
std::wstring DescribeStartFault(const StartFault& fault);

// The message: the given first line (may be empty) and the description on a line of its own.
std::wstring StartFaultMessage(const std::wstring& firstLine, const StartFault& fault);

// Writes the message as one error line and shows it in a box with the caption. Once the error
// reporter shows error lines itself, the line alone is written, so the box comes once.
void ReportStartFault(const std::wstring& caption, const std::wstring& firstLine, const StartFault& fault);

// Why an existing file could not be opened for reading, as the system says it; empty when it can
// be opened after all.
std::wstring UnreadableReason(const std::wstring& programPath);

// Moves a damaged file of the player's aside to <name>.damaged (replacing an older one), so the
// defaults written next never overwrite what the player set unseen. False when it stays.
bool KeepDamagedFileAside(const std::wstring& programPath);
