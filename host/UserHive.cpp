#include "host/UserHive.h"

#include "host/FileHandles.h"
#include "host/ScopedHandles.h"

namespace
{

// Enables a privilege of the process's token; true when it is held.
bool EnablePrivilege(const wchar_t* name)
{
    ScopedKernelHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.Receive()))
        return false;
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (!LookupPrivilegeValueW(nullptr, name, &privileges.Privileges[0].Luid))
        return false;
    return AdjustTokenPrivileges(token.Get(), FALSE, &privileges, 0, nullptr, nullptr) &&
           GetLastError() == ERROR_SUCCESS;
}

// A name under HKEY_USERS that no user has: the process's own, and a count.
CString UniqueMountName()
{
    static LONG count = 0;
    wchar_t name[64];
    wsprintfW(name, L"VELTOR Cleaner %lu-%ld", GetCurrentProcessId(), InterlockedIncrement(&count));
    return name;
}

} // namespace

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
        RegUnLoadKeyW(HKEY_USERS, m_mountName);
}

HiveOpen UserHive::Open(const CString& file)
{
    const DWORD attributes = GetFileAttributesW(L"\\\\?\\" + file);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return IsNotThere(GetLastError()) ? HiveOpen::NotThere : HiveOpen::Failed;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return HiveOpen::Failed;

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
        return HiveOpen::Opened;
    case HiveRoad::Unknown:
        return HiveOpen::Failed;
    case HiveRoad::Mounted:
        break;
    }
    application.Reset();
    EnablePrivilege(SE_BACKUP_NAME);
    EnablePrivilege(SE_RESTORE_NAME);
    const CString name = UniqueMountName();
    if (RegLoadKeyW(HKEY_USERS, name, file) != ERROR_SUCCESS)
    {
        // Wine leaves an empty key of that name behind a file it could not mount.
        if (RegUnLoadKeyW(HKEY_USERS, name) != ERROR_SUCCESS)
            RegDeleteKeyW(HKEY_USERS, name);
        return HiveOpen::Failed;
    }
    m_mountName = name;
    return RegOpenKeyExW(HKEY_USERS, name, 0, KEY_READ, m_root.Receive()) == ERROR_SUCCESS ? HiveOpen::Opened
                                                                                          : HiveOpen::Failed;
}
