/*
 * Writes the ini files of several fence types and gives each test a fresh fence controller, with
 * helpers that look up objects by id and search log lines. WriteData only produces files; a type's
 * jamb and part carry its name with _j and _f added, except the wall's parts. SetUp brings up the
 * base fixture before it makes the controller, and TearDown goes the other way round. NamesOf
 * builds on NameOf, so a test can compare a whole list of ids with the expected names.
 */
#pragma once
// The build fixture with fence types: "picket" (a post at least every 200; jamb, end jamb, part
// with a connection distance of 5, all solid and coloured), "capped" (a jamb with a default
// child), "bare" (no jamb or part data), "partless" (a jamb but no part) and a stepped "wall"
// whose parts lie in the separator folders. The controller under test has the jamb width of the
// picket.
#include "BuildFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/build/CFenceBuildController.h"

#include <memory>
#include <string>
#include <vector>

class FenceFixture : public BuildFixture
{
protected:
    void WriteData() override
    {
        // The file is read back and written whole with the new keys added, so the ones already
        // declared stay. It must therefore exist before this runs.
        folder.Write("init/datatypes.ini",
                     folder.Read("init/datatypes.ini") +
                         "connectiondistance = float\nminheight = float\nsmoothpath = bool\n"
                         "maxzangle = float\nmaxzangle2 = float\npillar = bool\nmaxdistance = float\n");
        // Ends with a line break, so each file below can go on with its own keys straight after
        // it.
        const std::string solid = "obstacle = 1\ncollisiontype = obstacle\ncolorfortexset0 = 1, 1, 1, 1\n";
        folder.Write("init/test/picket.ini",
                     "buildtool = fencetool\ndimension = 10, 10, 50\nsize = 20, 20, 1\nmaxdistance = 200\n"
                     "collisiontype = standard\ncollisionradius = 10\n");
        folder.Write("init/test/picket_j.ini", "jamb = 1\n" + solid + "dimension = 10, 10, 60\nsize = 20, 20, 120\n");
        folder.Write("init/test/picketend_j.ini",
                     "jamb = 1\n" + solid + "dimension = 12, 12, 70\nsize = 24, 24, 140\n");
        // The dimension is half the size on each axis (50, 4, 40 against 100, 8, 80), so an
        // unstretched part is 100 long.
        folder.Write("init/test/picket_f.ini", "fence = 1\n" + solid +
                                                   "dimension = 50, 4, 40\nsize = 100, 8, 80\n"
                                                   "connectiondistance = 5\n");
        folder.Write("init/test/capped.ini", "buildtool = fencetool\ndimension = 10, 10, 50\n");
        folder.Write("init/test/capped_j.ini", "jamb = 1\n" + solid +
                                                   "dimension = 10, 10, 60\n"
                                                   "defaultchild = test\\knob\n");
        folder.Write("init/test/capped_f.ini", "fence = 1\n" + solid + "dimension = 50, 4, 40\nsize = 100, 8, 80\n");
        folder.Write("init/test/knob.ini", "obstacle = 0\n");
        folder.Write("init/test/bare.ini", "buildtool = fencetool\n");
        folder.Write("init/test/partless.ini", "buildtool = fencetool\n");
        folder.Write("init/test/partless_j.ini", "jamb = 1\n" + solid + "dimension = 10, 10, 60\n");
        folder.Write("init/test/wall.ini", "buildtool = fencetool\ndimension = 10, 10, 50\n");
        folder.Write("init/test/wall_j.ini", "jamb = 1\n" + solid + "dimension = 10, 10, 60\n");
        // Each part has a folder of its own with the same name, as in
        // separator/brick100/brick100.ini, and not a file in the test folder.
        for (const char* name : {"brick100", "brick200", "brick300"})
        {
            folder.Write(std::string("init/separator/") + name + "/" + name + ".ini",
                         "fence = 1\n" + solid + "dimension = 50, 4, 40\nsize = 100, 8, 80\n");
        }
    }
    void SetUp() override
    {
        BuildFixture::SetUp();
        controller = std::make_unique<CFenceBuildController>();
        // The same numbers as the dimension in picket_j.ini; the two have to be changed together.
        controller->jambDimension = NiPoint3(10.0f, 10.0f, 60.0f);
    }
    void TearDown() override
    {
        // The controller is destroyed first, while what the base fixture set up is still there.
        controller.reset();
        BuildFixture::TearDown();
    }

    // A build object of the type, not registered anywhere.
    static GameObjectPtr BuildObject(const wchar_t* name)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, name, L"test", 0);
        return object;
    }
    static std::wstring NameOf(std::uint32_t id)
    {
        const GameObjectPtr object = Object(id);
        // A removed object yields a marker instead of being skipped, so the names keep the
        // positions of their ids.
        return object ? object->GetName() : std::wstring(L"<gone>");
    }
    static std::vector<std::wstring> NamesOf(const std::vector<std::uint32_t>& ids)
    {
        std::vector<std::wstring> names;
        for (const std::uint32_t id : ids)
        {
            names.push_back(NameOf(id));
        }
        return names;
    }
    // The text may stand anywhere in a line, so a test can leave out parts that vary, such as an
    // id.
    static bool Logged(const std::vector<std::wstring>& lines, const std::wstring& text)
    {
        for (const std::wstring& line : lines)
        {
            if (line.find(text) != std::wstring::npos)
            {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<CFenceBuildController> controller;
};
