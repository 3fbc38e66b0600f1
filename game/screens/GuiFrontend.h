#pragma once
// The front end: the road from the main menu into a park. So far what the save command needs:
// the name under which the running game was last saved (or loaded), offered as the default name
// of the next save and used without asking by a plain save.
#include <string>

class GuiFrontend
{
public:
    GuiFrontend() = default;
    virtual ~GuiFrontend();
    GuiFrontend(const GuiFrontend&) = delete;
    GuiFrontend& operator=(const GuiFrontend&) = delete;

    // Empty until a game is saved or loaded; kept for the run of the program.
    std::wstring saveName;
};

GuiFrontend* GUIFRONTEND();
