#pragma once
// What user profiles need to be made, written and read back in a test: the data store on the
// bundled data (the avatar type "user\default", the animals and items a profile holds), the
// game's variable schema and the object layer's calls of the user manager. Everything is put
// back when it goes.
namespace testsupport
{
class UserProfileWorld
{
public:
    UserProfileWorld();
    ~UserProfileWorld();
    UserProfileWorld(const UserProfileWorld&) = delete;
    UserProfileWorld& operator=(const UserProfileWorld&) = delete;

    // Whether the data store started.
    bool ready = false;
};
} // namespace testsupport
