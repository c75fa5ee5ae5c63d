// A user's own settings file (the NTUSER.DAT of a profile whose user is not
// logged on), opened to read, so that the folders that user moved are known.
#pragma once

#include <windows.h>

#include "afx/afxstr.h"
#include "host/base/Answer.h"
#include "host/base/ScopedHandles.h"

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

// The root of a user's settings file while it is open; unmounted, where it
// had to be mounted, when it closes.
class UserHive
{
public:
    UserHive() = default;
    ~UserHive();
    UserHive(const UserHive&) = delete;
    UserHive& operator=(const UserHive&) = delete;

    // file is the settings file's path as its profile names it: read as
    // Win32 reads an absolute path (separators and dots normalised), as the
    // profile service loads it. Found: open; None: no settings file, so the
    // user has settings nowhere else; Unknown: there and not read, or a text
    // that is not absolute, or one Win32 refuses.
    Answered Open(const CString& file);
    HKEY Root() const { return m_root.Get(); }

private:
    Answered Mount(const CString& file);

    ScopedRegKey m_root;
    CString m_mountName;  // where it is mounted under HKEY_USERS, when it is
};

// The text of an absolute path as Win32 reads it ("C:/a//b" is "C:\a\b"),
// with no length limit; empty for a text that is not absolute (relative,
// drive-relative, root-relative), which would be read against this process's
// own current folder.
CString NormaliseAbsolutePath(const CString& path);

// Mounts of the program's own naming that an earlier run left under
// HKEY_USERS (it was ended while one was mounted) are unloaded; one of
// another process that still runs is left alone. Called at start-up, before
// this run mounts anything: a mount named with this process's id is then an
// ended run's.
void UnloadStaleMounts();

// Whether name under HKEY_USERS is a mount of this program's naming, and of
// which process: the digits after the prefix, up to a dash.
bool IsProgramMountName(const wchar_t* name, DWORD& processId);
