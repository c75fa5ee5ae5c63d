// Entry points looked up at run time, typed.
#pragma once

#include <windows.h>

// The entry point name of module as a function of type Fn; null when missing.
template <typename Fn>
Fn ProcAddress(HMODULE module, const char* name)
{
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name))) : nullptr;
}

// An entry point of ntdll, for the native calls that Win32 does not offer.
template <typename Fn>
Fn NtdllProc(const char* name)
{
    return ProcAddress<Fn>(GetModuleHandleW(L"ntdll.dll"), name);
}
