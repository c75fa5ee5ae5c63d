// Registry trees deleted without following links: a link deleted as a link, a key emptied depth first.
#include "removal/RegistryTree.h"

#include <winternl.h>

#include "host/files/NativeCalls.h"
#include "host/base/RelativeName.h"
#include "host/base/ScopedHandles.h"

namespace
{

// Keys are reached through the native calls: they take counted names, so a
// subkey whose name holds a NUL, which Win32 cannot say, is opened as itself.
bool KeyCallsAvailable()
{
    return Native().openKey && Native().enumerateKey && Native().deleteKey;
}

const ACCESS_MASK kKeyAccess = KEY_ALL_ACCESS | KEY_WOW64_64KEY;
const ULONG kOpenLink = 0x100;  // OBJ_OPENLINK: a link key itself, never its target
const ULONG kKeyBasicInformation = 0;
const NTSTATUS kStatusNoMoreEntries = static_cast<NTSTATUS>(0x8000001A);
const NTSTATUS kStatusNameNotFound = static_cast<NTSTATUS>(0xC0000034);
const NTSTATUS kStatusKeyDeleted = static_cast<NTSTATUS>(0xC000017C);
// Windows refuses keys nested deeper than this; the walk stops there too.
const int kMaxDepth = 512;
// Subkeys that may appear while a key is emptied before the walk gives up on
// it: someone who keeps adding keys cannot keep the removal going for ever.
const ULONG kLateSubkeys = 64;

struct KeyBasicInfo
{
    LARGE_INTEGER lastWriteTime;
    ULONG titleIndex;
    ULONG nameLength;  // bytes
    wchar_t name[256];
};

LONG FromStatus(NTSTATUS status)
{
    if (status >= 0)
        return ERROR_SUCCESS;
    if (status == kStatusNameNotFound || status == kStatusKeyDeleted)
        return ERROR_FILE_NOT_FOUND;
    return ERROR_ACCESS_DENIED;
}

// Opens the subkey called name (length in characters, counted: it may hold a
// NUL) of parent, a link as the link. An empty name would open parent itself.
LONG OpenSubkey(HKEY parent, const wchar_t* name, USHORT length, ScopedRegKey& key)
{
    if (length == 0)
        return ERROR_INVALID_NAME;
    RelativeName relative(parent, name, length, OBJ_CASE_INSENSITIVE | kOpenLink);
    HANDLE opened = nullptr;
    const NTSTATUS status = Native().openKey(&opened, kKeyAccess, &relative.attributes);
    if (status < 0)
        return FromStatus(status);
    key = ScopedRegKey(static_cast<HKEY>(opened));
    return ERROR_SUCCESS;
}

// Opened as a link, a link key holds its target in this value.
bool IsLinkKey(HKEY key)
{
    DWORD type = 0;
    const LONG status = RegQueryValueExW(key, L"SymbolicLinkValue", nullptr, &type, nullptr, nullptr);
    return status == ERROR_SUCCESS && type == REG_LINK;
}

DWORD SubkeyCount(HKEY key)
{
    DWORD count = 0;
    return RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr) == ERROR_SUCCESS ? count : 0;
}

LONG DeleteOpenedTree(HKEY key, int depth);

// Deletes every subkey of key. Always the first one is asked for: each is gone
// before the next is, and one that cannot be deleted ends the loop as a failure
// instead of being met again.
LONG DeleteSubkeys(HKEY key, int depth)
{
    const ULONG limit = SubkeyCount(key) + kLateSubkeys;
    for (ULONG deleted = 0;; ++deleted)
    {
        KeyBasicInfo info;
        ULONG returned = 0;
        const NTSTATUS listed = Native().enumerateKey(key, 0, kKeyBasicInformation, &info, sizeof info, &returned);
        if (listed == kStatusNoMoreEntries)
            return ERROR_SUCCESS;
        if (listed < 0 || info.nameLength > sizeof info.name || info.nameLength % sizeof(wchar_t) != 0)
            return ERROR_ACCESS_DENIED;
        if (deleted == limit)
            return ERROR_ACCESS_DENIED;
        ScopedRegKey subkey;
        LONG status = OpenSubkey(key, info.name, static_cast<USHORT>(info.nameLength / sizeof(wchar_t)), subkey);
        if (status == ERROR_SUCCESS)
            status = DeleteOpenedTree(subkey.Get(), depth + 1);
        if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
            return status;
    }
}

// A link is deleted as a link; a real key is emptied depth first and deleted
// through its own handle: deleting by name would open the name again and
// could follow a link put there meanwhile.
LONG DeleteOpenedTree(HKEY key, int depth)
{
    if (depth > kMaxDepth)
        return ERROR_ACCESS_DENIED;
    if (!IsLinkKey(key))
    {
        const LONG status = DeleteSubkeys(key, depth);
        if (status != ERROR_SUCCESS)
            return status;
    }
    return FromStatus(Native().deleteKey(key));
}

} // namespace

LONG DeleteKeyTreeWithoutLinks(HKEY parent, const wchar_t* name)
{
    if (!KeyCallsAvailable())
        return ERROR_CALL_NOT_IMPLEMENTED;
    ScopedRegKey key;
    const LONG status = OpenSubkey(parent, name, static_cast<USHORT>(wcslen(name)), key);
    if (status != ERROR_SUCCESS)
        return status;
    return DeleteOpenedTree(key.Get(), 0);
}
