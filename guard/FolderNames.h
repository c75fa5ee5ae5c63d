// What the sources of protected folders name, and the registry reads they
// share. A source that could name a folder but could not be read with
// certainty leaves the names incomplete, which protects everything: never a
// shorter list.
#pragma once

#include <windows.h>

#include "afx/afxstr.h"
#include "host/GrowingText.h"
#include "host/PathLimits.h"
#include "host/RegistryText.h"
#include "host/ScopedHandles.h"
#include "host/VariableExpansion.h"

struct FolderNames
{
    CStringArray texts;
    bool complete = true;
    CStringArray loadedUsersRead;  // the SIDs whose loaded settings were read already

    void Add(const CString& text)
    {
        if (!text.IsEmpty())
            texts.Add(text);
    }
};

// A path value can be no longer than the longest path, with its terminator.
const DWORD kPathValueBytes = (kLongestPath + 1) * sizeof(wchar_t);

enum class StringRead
{
    Text,
    None,    // no such value: names no folder
    Failed,  // there, and not read, or not a string: what it names is unknown
};

// A string value's text, whatever its length up to the longest path.
StringRead ReadStringValue(HKEY key, const wchar_t* name, CString& text);

// Opens a key for reading in the native view: true when open, false when it is
// not there; a key that is there and cannot be read makes the names incomplete.
bool OpenKeyToRead(HKEY root, const CString& subkey, ScopedRegKey& key, FolderNames& names);

// The name of subkey index of key; false at the end, or when the listing
// fails, which leaves the names incomplete.
bool SubkeyName(HKEY key, DWORD index, CString& name, FolderNames& names);

// What a key's subkeys look like as a whole: an enumeration by index is
// whole only when the key looks the same before and after it (users who log
// on or off meanwhile shift the indexes, and so do values set or deleted).
struct KeyShape
{
    DWORD subkeys = 0;
    DWORD values = 0;
    FILETIME written = {};
    bool read = false;
};
KeyShape ReadKeyShape(HKEY key);
// Whether a key looked the same before and after a listing: both read, the
// same numbers of subkeys and values, and the same last write.
bool IsSameShape(const KeyShape& before, const KeyShape& after);
// The names are incomplete unless key looks now as it did before.
void RequireSameShape(HKEY key, const KeyShape& before, FolderNames& names);

// What a value of another type than a string means in a key: nothing (an
// environment, where Windows skips it too), or an answer the program cannot
// read (a folder setting).
enum class OtherTypes
{
    Skipped,
    Unanswered,
};

// Calls visit(name, text, type) for every string value of key, each value read
// with its name in one call. A value longer than the longest path, a listing
// that fails, or a key that changed while it was listed, leaves the names
// incomplete.
template <typename Visit>
void ForEachStringValue(HKEY key, OtherTypes otherTypes, FolderNames& names, Visit visit)
{
    const DWORD kLongestValueName = 16383;
    WideBuffer name;
    ByteBuffer data;
    if (!name.Reserve(kLongestValueName + 1) || !data.Reserve(kPathValueBytes + 2))
    {
        names.complete = false;
        return;
    }
    const KeyShape shape = ReadKeyShape(key);
    for (DWORD index = 0;; ++index)
    {
        DWORD nameLength = kLongestValueName + 1;
        DWORD size = kPathValueBytes;
        DWORD type = 0;
        const LONG status = RegEnumValueW(key, index, name.Data(), &nameLength, nullptr, &type, data.Data(), &size);
        if (status == ERROR_NO_MORE_ITEMS)
        {
            RequireSameShape(key, shape, names);
            return;
        }
        if (status == ERROR_MORE_DATA)
        {
            names.complete = false;
            continue;
        }
        if (status != ERROR_SUCCESS || size > kPathValueBytes)
        {
            names.complete = false;
            return;
        }
        if (type == REG_SZ || type == REG_EXPAND_SZ)
            visit(CString(name.Data(), static_cast<int>(nameLength)), TextFromRegistryData(data.Data(), size), type);
        else if (otherTypes == OtherTypes::Unanswered)
            names.complete = false;
    }
}

// A folder named by a setting: expanded with the given variables, or, where a
// name is unknown or the setting is empty, no certain answer.
void AddSetting(const CString& text, const VariableTable& variables, FolderNames& names);

// A folder setting as its type says: one to expand (REG_EXPAND_SZ), or a
// plain string, which the shell takes as it stands and a program may expand
// all the same: both folders are protected.
void AddTypedSetting(const CString& text, DWORD type, const VariableTable& variables, FolderNames& names);

// The folder a string value names, expanded; nothing when there is no such value.
void AddStringSetting(HKEY key, const wchar_t* name, const VariableTable& variables, FolderNames& names);
