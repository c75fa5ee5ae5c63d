// The machine's own folder settings: program files, common files and the machine's variables.
#include "guard/MachineFolders.h"

#include <windows.h>

#include "host/base/ScopedHandles.h"

namespace
{

// Opens one machine-wide key and passes six of its values by name to AddStringSetting, with the
// caller's variable table and the names being gathered.
const wchar_t kCurrentVersionKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

} // namespace

void AddProgramFolderSettings(const VariableTable& machine, FolderNames& names)
{
    ScopedRegKey key;
    // Without a key that Take accepts, none of the values is read.
    if (!names.Take(OpenKeyToRead(HKEY_LOCAL_MACHINE, kCurrentVersionKey, key)))
        return;
    static const wchar_t* const settings[] = {
        L"ProgramFilesDir", L"ProgramFilesDir (x86)", L"ProgramW6432Dir",
        L"CommonFilesDir", L"CommonFilesDir (x86)", L"CommonW6432Dir",
    };
    for (const wchar_t* name : settings)
        AddStringSetting(key.Get(), name, machine, names);
}
