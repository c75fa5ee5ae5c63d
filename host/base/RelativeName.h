// A name relative to an open handle, as the native calls take it: counted, so
// it may hold any character, a NUL included.
#pragma once

#include <windows.h>
#include <winternl.h>

struct RelativeName
{
    UNICODE_STRING name;
    OBJECT_ATTRIBUTES attributes;  // points at name: not to be copied

    RelativeName(HANDLE parent, const wchar_t* text, USHORT length, ULONG flags)
    {
        name.Buffer = const_cast<wchar_t*>(text);
        name.Length = static_cast<USHORT>(length * sizeof(wchar_t));
        name.MaximumLength = name.Length;
        InitializeObjectAttributes(&attributes, &name, flags, parent, nullptr);
    }
    RelativeName(const RelativeName&) = delete;
    RelativeName& operator=(const RelativeName&) = delete;
};
