// The registry reads the sources share, each taken into the names as an answer.
#include "guard/FolderNames.h"

#include "host/base/DrivePath.h"
#include "host/files/FolderAnswers.h"

bool TakeSubkeyName(HKEY key, DWORD index, CString& name, FolderNames& names)
{
    const Answer<CString> subkey = ReadSubkeyName(key, index);
    name = subkey.Value();
    return names.Take(subkey);
}

void RequireSameShape(HKEY key, const KeyShape& before, FolderNames& names)
{
    names.Take(KeptShape(key, before));
}

void AddSetting(const CString& text, const VariableTable& variables, FolderNames& names)
{
    CString expanded;
    if (text.IsEmpty() || !ExpandVariables(text, variables, expanded))
    {
        names.Take(Answered::Unknown);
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
        names.Take(Answered::Unknown);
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
    const Answer<CString> setting = ReadStringValue(key, name);
    if (names.Take(setting))
        AddSetting(setting.Value(), variables, names);
}
