#include "guard/FolderNames.h"

#include "host/DrivePath.h"

StringRead ReadStringValue(HKEY key, const wchar_t* name, CString& text)
{
    RegistryData data;
    switch (ReadRegistryValue(key, name, kPathValueBytes, data))
    {
    case ValueRead::Absent:
        return StringRead::None;
    case ValueRead::TooLong:
    case ValueRead::Failed:
        return StringRead::Failed;
    case ValueRead::Read:
        break;
    }
    if (data.type != REG_SZ && data.type != REG_EXPAND_SZ)
        return StringRead::Failed;
    text = TextFromRegistryData(data.bytes.Data(), data.size);
    return StringRead::Text;
}

bool OpenKeyToRead(HKEY root, const CString& subkey, ScopedRegKey& key, FolderNames& names)
{
    const LONG status = RegOpenKeyExW(root, subkey, 0, KEY_READ | KEY_WOW64_64KEY, key.Receive());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        names.complete = false;
    return status == ERROR_SUCCESS;
}

bool SubkeyName(HKEY key, DWORD index, CString& name, FolderNames& names)
{
    // Key names have at most 255 characters.
    wchar_t buffer[256];
    DWORD length = 256;
    const LONG status = RegEnumKeyExW(key, index, buffer, &length, nullptr, nullptr, nullptr, nullptr);
    if (status != ERROR_SUCCESS && status != ERROR_NO_MORE_ITEMS)
        names.complete = false;
    name = status == ERROR_SUCCESS ? CString(buffer, static_cast<int>(length)) : CString();
    return status == ERROR_SUCCESS;
}

KeyShape ReadKeyShape(HKEY key)
{
    KeyShape shape;
    shape.read = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &shape.subkeys, nullptr, nullptr, &shape.values,
                                  nullptr, nullptr, nullptr, &shape.written) == ERROR_SUCCESS;
    return shape;
}

bool IsSameShape(const KeyShape& before, const KeyShape& after)
{
    return before.read && after.read && before.subkeys == after.subkeys && before.values == after.values &&
           CompareFileTime(&before.written, &after.written) == 0;
}

void RequireSameShape(HKEY key, const KeyShape& before, FolderNames& names)
{
    if (!IsSameShape(before, ReadKeyShape(key)))
        names.complete = false;
}

void AddSetting(const CString& text, const VariableTable& variables, FolderNames& names)
{
    CString expanded;
    if (text.IsEmpty() || !ExpandVariables(text, variables, expanded))
    {
        names.complete = false;
        return;
    }
    names.Add(expanded);
}

void AddTypedSetting(const CString& text, DWORD type, const VariableTable& variables, FolderNames& names)
{
    if (type == REG_EXPAND_SZ)
    {
        AddSetting(text, variables, names);
        return;
    }
    if (text.IsEmpty())
    {
        names.complete = false;
        return;
    }
    // A name the plain string holds that is unknown leaves its text as it
    // stands, as Windows' expansion does. The text as it stands is a folder of
    // its own only where it is a path: one that names its variables first is
    // no path until they are expanded (one that stays so is placed as it
    // stands, and leaves the list incomplete).
    CString expanded;
    const bool expandedOther = ExpandVariables(text, variables, expanded) && expanded != text;
    if (!expandedOther || IsAbsolutePath(text))
        names.Add(text);
    if (expandedOther)
        names.Add(expanded);
}

void AddStringSetting(HKEY key, const wchar_t* name, const VariableTable& variables, FolderNames& names)
{
    CString text;
    switch (ReadStringValue(key, name, text))
    {
    case StringRead::Failed:
        names.complete = false;
        break;
    case StringRead::None:
        break;
    case StringRead::Text:
        AddSetting(text, variables, names);
        break;
    }
}
