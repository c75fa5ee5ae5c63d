// A user's own settings file (the NTUSER.DAT of a profile whose user is not
// logged on), opened to read, so that the folders that user moved are known.
#pragma once

#include <windows.h>

#include "afx/afxstr.h"
#include "host/ScopedHandles.h"

// How the settings file can be read, from what the system answered:
// Windows opens it as an application hive, which leaves nothing mounted
// whatever happens to the program; Wine answers that open and then fails
// every read through it (ERROR_INVALID_HANDLE), so there the file is mounted
// under HKEY_USERS for the reading and unmounted after it.
enum class HiveRoad
{
    ApplicationHive,
    Mounted,
    Unknown,  // neither answered as expected: the settings cannot be read
};
HiveRoad ChooseHiveRoad(LONG applicationHiveOpen, LONG firstRead);

enum class HiveOpen
{
    Opened,
    NotThere,  // no settings file: the user has settings nowhere else
    Failed,    // there, and not read
};

// The root of a user's settings file while it is open; unmounted, where it
// had to be mounted, when it closes.
class UserHive
{
public:
    UserHive() = default;
    ~UserHive();
    UserHive(const UserHive&) = delete;
    UserHive& operator=(const UserHive&) = delete;

    HiveOpen Open(const CString& file);
    HKEY Root() const { return m_root.Get(); }

private:
    ScopedRegKey m_root;
    CString m_mountName;  // where it is mounted under HKEY_USERS, when it is
};
