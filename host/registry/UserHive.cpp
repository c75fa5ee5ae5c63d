// A user's settings file opened to read, mounted only where no other road reads it, and unmounted after.
#include "host/registry/UserHive.h"

#include "host/base/DrivePath.h"
#include "host/base/GrowingText.h"
#include "host/base/ScopedHandles.h"
#include "host/registry/ScopedPrivilege.h"

namespace
{

const wchar_t kMountPrefix[] = L"VELTOR Cleaner ";
const int kMountPrefixLength = 15;

// A name under HKEY_USERS that no user has: the program's prefix, the
// process's id and a count.
CString UniqueMountName()
{
    static LONG count = 0;
    wchar_t name[64];
    wsprintfW(name, L"%s%lu-%ld", kMountPrefix, GetCurrentProcessId(), InterlockedIncrement(&count));
    return name;
}

// The form of a full path that Win32 takes as it stands, at any length.
CString LongPathForm(const CString& full)
{
    if (full.Left(4) == L"\\\\?\\" || full.Left(4) == L"\\\\.\\")
        return full;
    if (full.Left(2) == L"\\\\")
        return L"\\\\?\\UNC\\" + full.Mid(2);
    return L"\\\\?\\" + full;
}

// Loading and unloading a settings file need both privileges, and only while
// they run: with them on, every later open of this process would carry backup
// semantics, which pass over access checks.
struct HivePrivileges
{
    HivePrivileges() : backup(SE_BACKUP_NAME), restore(SE_RESTORE_NAME) {}
    ScopedPrivilege backup;
    ScopedPrivilege restore;
};

// A process that may still run is taken as running: its mount may be in use.
bool MayBeRunning(DWORD processId)
{
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    if (!process)
        return GetLastError() != ERROR_INVALID_PARAMETER;  // no process has that id
    const bool running = WaitForSingleObject(process, 0) != WAIT_OBJECT_0;
    CloseHandle(process);
    return running;
}

} // namespace

CString NormaliseAbsolutePath(const CString& path)
{
    CString full;
    if (!IsAbsolutePath(path) ||
        !ReadGrowingText([&](wchar_t* buffer, DWORD capacity) { return GetFullPathNameW(path, capacity, buffer, nullptr); },
                         full))
        return CString();
    return full;
}

bool IsProgramMountName(const wchar_t* name, DWORD& processId)
{
    if (wcsncmp(name, kMountPrefix, kMountPrefixLength) != 0)
        return false;
    const wchar_t* at = name + kMountPrefixLength;
    ULONGLONG id = 0;
    int digits = 0;
    for (; *at >= L'0' && *at <= L'9'; ++at, ++digits)
    {
        id = id * 10 + static_cast<ULONGLONG>(*at - L'0');
        if (id > 0xFFFFFFFFull)
            return false;
    }
    if (digits == 0 || *at != L'-' || !at[1])
        return false;
    for (++at; *at; ++at)
    {
        if (*at < L'0' || *at > L'9')
            return false;
    }
    processId = static_cast<DWORD>(id);
    return true;
}

void UnloadStaleMounts()
{
    // Names first: unloading while listing would move the indices.
    CStringArray stale;
    wchar_t name[256];
    for (DWORD index = 0;; ++index)
    {
        DWORD length = 256;
        const LONG status = RegEnumKeyExW(HKEY_USERS, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_MORE_DATA)
            continue;  // longer than any name of ours
        if (status != ERROR_SUCCESS)
            break;
        DWORD processId = 0;
        // Before this run mounts anything, a mount named with its own id is an
        // ended run's whose id it was given again.
        if (IsProgramMountName(name, processId) && (processId == GetCurrentProcessId() || !MayBeRunning(processId)))
            stale.Add(name);
    }
    if (stale.GetSize() == 0)
        return;
    const HivePrivileges privileges;
    for (int i = 0; i < stale.GetSize(); ++i)
        RegUnLoadKeyW(HKEY_USERS, stale[i]);
}

HiveRoad ChooseHiveRoad(LONG applicationHiveOpen, LONG firstRead)
{
    if (applicationHiveOpen != ERROR_SUCCESS)
        return HiveRoad::Unknown;
    if (firstRead == ERROR_SUCCESS)
        return HiveRoad::ApplicationHive;
    return firstRead == ERROR_INVALID_HANDLE ? HiveRoad::Mounted : HiveRoad::Unknown;
}

UserHive::~UserHive()
{
    // A mounted file is unmounted only once nothing in it is open.
    m_root.Reset();
    if (!m_mountName.IsEmpty())
    {
        const HivePrivileges privileges;
        RegUnLoadKeyW(HKEY_USERS, m_mountName);
    }
}

Answered UserHive::Open(const CString& given)
{
    // The profile service loads the file at the path as Win32 reads it.
    const CString file = NormaliseAbsolutePath(given);
    if (file.IsEmpty())
        return Answered::Unknown;
    const DWORD attributes = GetFileAttributesW(LongPathForm(file));
    if (attributes == INVALID_FILE_ATTRIBUTES)
    {
        // Only these say that nothing is there; any other answer may hide a file.
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Answered::None : Answered::Unknown;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return Answered::Unknown;

    ScopedRegKey application;
    const LONG opened = RegLoadAppKeyW(file, application.Receive(), KEY_READ, 0, 0);
    DWORD subkeys = 0;
    const LONG read = opened == ERROR_SUCCESS
                          ? RegQueryInfoKeyW(application.Get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr,
                                             nullptr, nullptr, nullptr, nullptr, nullptr)
                          : opened;
    switch (ChooseHiveRoad(opened, read))
    {
    case HiveRoad::ApplicationHive:
        m_root = static_cast<ScopedRegKey&&>(application);
        return Answered::Found;
    case HiveRoad::Unknown:
        return Answered::Unknown;
    case HiveRoad::Mounted:
        break;
    }
    application.Reset();
    return Mount(file);
}

Answered UserHive::Mount(const CString& file)
{
    const HivePrivileges privileges;
    const CString name = UniqueMountName();
    if (RegLoadKeyW(HKEY_USERS, name, file) != ERROR_SUCCESS)
    {
        // Wine leaves an empty key of that name behind a file it could not mount.
        if (RegUnLoadKeyW(HKEY_USERS, name) != ERROR_SUCCESS)
            RegDeleteKeyW(HKEY_USERS, name);
        return Answered::Unknown;
    }
    m_mountName = name;
    return RegOpenKeyExW(HKEY_USERS, name, 0, KEY_READ, m_root.Receive()) == ERROR_SUCCESS ? Answered::Found
                                                                                          : Answered::Unknown;
}
