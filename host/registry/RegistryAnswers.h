// The registry asked as the guard asks it: every read an Answer, where only
// "no such key" and "no such value" mean nothing is there.
#pragma once

#include <windows.h>

#include "afx/afxstr.h"
#include "host/base/Answer.h"
#include "host/base/GrowingText.h"
#include "host/base/PathLimits.h"
#include "host/registry/RegistryText.h"
#include "host/base/ScopedHandles.h"

// A path value can be no longer than the longest path, with its terminator.
const DWORD kPathValueBytes = (kLongestPath + 1) * sizeof(wchar_t);

// A string value's text, whatever its length up to the longest path. A value
// of another type, or a longer one, is an answer the program cannot read.
Answer<CString> ReadStringValue(HKEY key, const wchar_t* name);

// A number value (REG_DWORD); a value of another type is an answer the program cannot read.
Answer<DWORD> ReadNumberValue(HKEY key, const wchar_t* name);

// Opens a key for reading in the native view (or the one view names) into key.
Answered OpenKeyToRead(HKEY root, const CString& subkey, ScopedRegKey& key, REGSAM view = KEY_WOW64_64KEY);

// The name of subkey index of key; None past the last.
Answer<CString> ReadSubkeyName(HKEY key, DWORD index);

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
// Found when key looks now as it did before; Unknown otherwise: what was
// listed by index in between may have missed an entry.
Answered KeptShape(HKEY key, const KeyShape& before);

// What a value of another type than a string means in a key: nothing (an
// environment, where Windows skips it too), or an answer the program cannot
// read (a folder setting).
enum class OtherTypes
{
    Skipped,
    Unanswered,
    Named,       // visited by its name alone, with no text: where a value's name says it all
};

// Calls visit(name, text, type) for every string value of key, each value read
// with its name in one call. A value longer than the longest path, a listing
// that fails, or a key that changed while it was listed, makes complete false.
template <typename Visit>
void ForEachStringValue(HKEY key, OtherTypes otherTypes, bool& complete, Visit visit)
{
    const DWORD kLongestValueName = 16383;
    WideBuffer name;
    ByteBuffer data;
    if (!name.Reserve(kLongestValueName + 1) || !data.Reserve(kPathValueBytes + 2))
    {
        Take(Answered::Unknown, complete);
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
            Take(KeptShape(key, shape), complete);
            return;
        }
        if (status == ERROR_MORE_DATA)
        {
            Take(Answered::Unknown, complete);
            continue;
        }
        if (status != ERROR_SUCCESS || size > kPathValueBytes)
        {
            Take(Answered::Unknown, complete);
            return;
        }
        if (type == REG_SZ || type == REG_EXPAND_SZ)
            visit(CString(name.Data(), static_cast<int>(nameLength)), TextFromRegistryData(data.Data(), size), type);
        else if (otherTypes == OtherTypes::Named)
            visit(CString(name.Data(), static_cast<int>(nameLength)), CString(), type);
        else if (otherTypes == OtherTypes::Unanswered)
            Take(Answered::Unknown, complete);
    }
}
