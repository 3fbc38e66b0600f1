#pragma once
// HOME and the XDG folders pointed at a private folder, with the user base folders set up below
// it; the environment and the base folders are put back afterwards.
#include "ScopedEnv.h"

#include <filesystem>
#include <memory>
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
    // Put back after the base folders are reset (members go after the destructor's body).
    std::vector<std::unique_ptr<ScopedEnv>> m_environment;
};
} // namespace testsupport
