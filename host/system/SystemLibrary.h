// A library of Windows' own that is loaded at run time from Windows' system
// folder only. This program runs as an administrator from wherever it was
// saved, and Windows looks for an imported library in the program's own
// folder first unless it is one of its known DLLs: anyone who could put a
// DLL of the same name beside the program would run as the administrator. So
// a library that is no known DLL is never imported, but loaded this way.
#pragma once

#include <windows.h>

#include "host/base/ProcAddress.h"

class SystemLibrary
{
public:
    explicit SystemLibrary(const wchar_t* name);
    ~SystemLibrary();
    SystemLibrary(const SystemLibrary&) = delete;
    SystemLibrary& operator=(const SystemLibrary&) = delete;

    // The entry point name as a function of type Fn; null when the library
    // could not be loaded or does not export it.
    template <typename Fn>
    Fn Proc(const char* name) const
    {
        return ProcAddress<Fn>(m_module, name);
    }

private:
    HMODULE m_module;
};
