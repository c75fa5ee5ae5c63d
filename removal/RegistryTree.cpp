#include "removal/RegistryTree.h"

#include <winternl.h>

#include "host/ProcAddress.h"
#include "host/ScopedHandles.h"

namespace
{

const REGSAM kKeyAccess = KEY_ALL_ACCESS | KEY_WOW64_64KEY;

// A key is deleted through its own handle: deleting by name from the parent
// would open the name again and follow a link.
LONG DeleteOpenedKey(HKEY key)
{
    typedef NTSTATUS(NTAPI * NtDeleteKeyFn)(HANDLE);
    static const NtDeleteKeyFn deleteKey = NtdllProc<NtDeleteKeyFn>("NtDeleteKey");
    if (!deleteKey)
        return ERROR_CALL_NOT_IMPLEMENTED;
    const NTSTATUS status = deleteKey(key);
    if (status >= 0)
        return ERROR_SUCCESS;
    const NTSTATUS kStatusKeyDeleted = static_cast<NTSTATUS>(0xC000017C);  // deleted meanwhile by someone else
    return status == kStatusKeyDeleted ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
}

// Opened with REG_OPTION_OPEN_LINK, a link key holds its target in this value.
bool IsLinkKey(HKEY key)
{
    DWORD type = 0;
    const LONG status = RegQueryValueExW(key, L"SymbolicLinkValue", nullptr, &type, nullptr, nullptr);
    return status == ERROR_SUCCESS && type == REG_LINK;
}

} // namespace

LONG DeleteKeyTreeWithoutLinks(HKEY parent, const wchar_t* name)
{
    ScopedRegKey key;
    LONG status = RegOpenKeyExW(parent, name, REG_OPTION_OPEN_LINK, kKeyAccess, key.Receive());
    if (status != ERROR_SUCCESS)
        return status;
    if (!IsLinkKey(key.Get()))
    {
        // Always the first subkey: each one is gone before the next is asked for.
        wchar_t subkey[256];
        for (;;)
        {
            DWORD length = 256;
            status = RegEnumKeyExW(key.Get(), 0, subkey, &length, nullptr, nullptr, nullptr, nullptr);
            if (status == ERROR_NO_MORE_ITEMS)
                break;
            if (status != ERROR_SUCCESS)
                return status;
            status = DeleteKeyTreeWithoutLinks(key.Get(), subkey);
            if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
                return status;
        }
    }
    return DeleteOpenedKey(key.Get());
}
