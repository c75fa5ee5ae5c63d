// Reading the data that a registry query returned, never past its length.
#pragma once

#include <windows.h>

#include <optional>

#include "afx/afxstr.h"

// UTF-16 text in the first `bytes` bytes of data: up to the first null code unit,
// or all whole code units when there is none (a trailing odd byte is dropped).
CString TextFromRegistryData(const BYTE* data, DWORD bytes);

// Whether the 8-bit architecture text in the first `bytes` bytes of data is "x86"
// in any letter case; no value when the text is empty.
std::optional<bool> IsX86ArchitectureText(const char* data, DWORD bytes);
