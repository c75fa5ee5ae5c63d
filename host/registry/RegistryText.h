// Reading the data that a registry query returned, never past its length.
#pragma once

#include <windows.h>

#include <optional>

#include "afx/afxstr.h"
#include "host/base/GrowingText.h"

// UTF-16 text in the first `bytes` bytes of data: up to the first null code unit,
// or all whole code units when there is none (a trailing odd byte is dropped).
CString TextFromRegistryData(const BYTE* data, DWORD bytes);

// Whether the 8-bit architecture text in the first `bytes` bytes of data is "x86"
// in any letter case; no value when the text is empty.
std::optional<bool> IsX86ArchitectureText(const char* data, DWORD bytes);

// A registry value's data, read whole whatever its length.
struct RegistryData
{
    ByteBuffer bytes;  // size bytes, then two null bytes
    DWORD size = 0;
    DWORD type = 0;
};
enum class ValueRead
{
    Read,
    Absent,   // no such value
    TooLong,  // more than the caller's limit
    Failed,   // the value is there and could not be read
};
// Reads the value in one call when it fits a first buffer, else asks again with
// the size it said; asks again while the value grows in between.
ValueRead ReadRegistryValue(HKEY key, const wchar_t* name, DWORD maxBytes, RegistryData& data);
