#pragma once
// HOME and the XDG folders pointed at a private folder, with the user base folders set up below
// it; the environment and the base folders are put back afterwards.
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport
{
class TemporaryHome
{
public:
    explicit TemporaryHome(const std::filesystem::path& home);
    ~TemporaryHome();
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    // Whether the base folders could be made.
    bool ready = false;

private:
    struct Saved
    {
        const char* name;
        bool set;
        std::string value;
    };
    std::vector<Saved> m_saved;
};
} // namespace testsupport
