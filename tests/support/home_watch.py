#!/usr/bin/env python3
"""Fails a test run that leaves anything of the project's in the real home or the system's
temporary folder.

The tests run with HOME, the XDG cache, the GL driver's shader cache and the temporary folder
pointed into the build folder; whatever still lands outside is code that ignores them.

    home_watch.py snapshot STATE HOME TEMP   before the first test
    home_watch.py compare  STATE HOME TEMP   after the last; lists what was added, exit 1

The machine may be shared with other programs, so only the places this project writes are
watched: the home's and the temporary folder's entries named after the program or the tests, the
user folders the program makes, and the GL driver's cache in the home. Another project's tests
running meanwhile may have a temporary folder open at the end: what vanishes within a grace
period is not counted.
"""
import json
import os
import sys
import time

GRACE_SECONDS = 30

# Names of the project's own below the temporary folder and the home.
PROJECT_PREFIXES = ("menagerie", "Menagerie", "gtest", "test_", "fuzz-")
# Folders below the home whose whole content is watched.
HOME_FOLDERS = ("Documents/Menagerie", ".local/share/menagerie", ".config/menagerie",
                ".cache/menagerie", ".cache/mesa_shader_cache", "Documents")


def listing(folder, depth):
    found = set()
    if not os.path.isdir(folder):
        return found
    base_depth = folder.rstrip("/").count("/")
    for root, dirs, files in os.walk(folder):
        if root.count("/") - base_depth >= depth:
            dirs[:] = []
        for name in dirs + files:
            found.add(os.path.relpath(os.path.join(root, name), folder))
    return found


def snapshot(home, temp):
    state = {}
    for sub in HOME_FOLDERS:
        state["home:" + sub] = sorted(listing(os.path.join(home, sub), 3))
    for label, folder in (("home", home), ("temp", temp)):
        try:
            names = os.listdir(folder)
        except OSError:
            names = []
        state[label + ":top"] = sorted(n for n in names if n.startswith(PROJECT_PREFIXES))
    return state


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in ("snapshot", "compare"):
        print(__doc__)
        return 2
    action, state_file, home, temp = sys.argv[1:]
    now = snapshot(home, temp)
    if action == "snapshot":
        with open(state_file, "w", encoding="utf-8") as out:
            json.dump(now, out)
        return 0
    try:
        with open(state_file, encoding="utf-8") as source:
            before = json.load(source)
    except OSError:
        print("no snapshot at " + state_file)
        return 1
    finally:
        if os.path.exists(state_file):
            os.remove(state_file)
    added = []
    for key, names in now.items():
        old = set(before.get(key, []))
        place, _, sub = key.partition(":")
        root = home if place == "home" else temp
        prefix = "" if sub == "top" else sub
        added += [os.path.join(root, prefix, n) for n in names if n not in old]
    deadline = time.monotonic() + GRACE_SECONDS
    while added and time.monotonic() < deadline:
        time.sleep(1)
        added = [path for path in added if os.path.lexists(path)]
    if added:
        print("The test run added to the real home or the system temporary folder:")
        for path in sorted(added):
            print("  " + path)
        return 1
    print("nothing added below " + home + " or " + temp)
    return 0


if __name__ == "__main__":
    sys.exit(main())
