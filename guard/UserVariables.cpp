// Each user's variables composed as Windows composes them for that user's session.
#include "guard/UserVariables.h"

#include "host/system/SystemFolders.h"

namespace
{

const wchar_t kMachineEnvironmentKey[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
// Below a user's own root.
const wchar_t kVolatileEnvironmentKey[] = L"Volatile Environment";
const wchar_t kUserEnvironmentKey[] = L"Environment";
// Names whose values belong to one user: a user whose settings do not define
// them has none of the machine's (whose USERNAME, on Windows, is SYSTEM).
const wchar_t* const kPerUserNames[] = { L"USERNAME", L"USERDOMAIN", L"USERPROFILE", L"HOMEDRIVE", L"HOMEPATH",
                                         L"HOMESHARE", L"APPDATA", L"LOCALAPPDATA", nullptr };

// Every string value of key as a variable.
void AddVariablesOfKey(HKEY root, const CString& subkey, VariableTable& variables, FolderNames& names)
{
    ScopedRegKey key;
    if (!names.Take(OpenKeyToRead(root, subkey, key)))
        return;
    ForEachStringValue(key.Get(), OtherTypes::Skipped, names.complete,
                       [&](const CString& name, const CString& value, DWORD) { variables.Add(name, value); });
}

} // namespace

VariableTable MachineVariables(const CString& windows, FolderNames& names)
{
    VariableTable variables;
    variables.Add(L"SystemRoot", windows);
    variables.Add(L"windir", windows);
    if (windows.GetLength() >= 2)
        variables.Add(L"SystemDrive", windows.Left(2));
    const CString nativeProgramFiles = ProcessVariable(L"ProgramW6432");
    const CString nativeCommonFiles = ProcessVariable(L"CommonProgramW6432");
    variables.Add(L"ProgramFiles", nativeProgramFiles.IsEmpty() ? ProcessVariable(L"ProgramFiles") : nativeProgramFiles);
    variables.Add(L"CommonProgramFiles", nativeCommonFiles.IsEmpty() ? ProcessVariable(L"CommonProgramFiles") : nativeCommonFiles);
    for (const wchar_t* name : { L"ProgramFiles(x86)", L"CommonProgramFiles(x86)", L"ProgramW6432",
                                 L"CommonProgramW6432", L"ProgramData", L"ALLUSERSPROFILE", L"PUBLIC" })
    {
        const CString value = ProcessVariable(name);
        if (!value.IsEmpty())
            variables.Add(name, value);
    }
    AddVariablesOfKey(HKEY_LOCAL_MACHINE, kMachineEnvironmentKey, variables, names);
    return variables;
}

VariableTable UserVariables(HKEY user, const CString& profile, const VariableTable& machine, FolderNames& names)
{
    VariableTable variables;
    AddVariablesOfKey(user, kVolatileEnvironmentKey, variables, names);
    AddVariablesOfKey(user, kUserEnvironmentKey, variables, names);
    if (!profile.IsEmpty())
        variables.Add(L"USERPROFILE", profile);
    variables.AddAll(machine, kPerUserNames);
    return variables;
}
