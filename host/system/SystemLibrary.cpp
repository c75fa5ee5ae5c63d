// A library that is no known DLL of Windows', loaded from the system folder only.
#include "host/system/SystemLibrary.h"

#include "afx/afxstr.h"
#include "host/base/GrowingText.h"

namespace
{

HMODULE LoadFromSystemFolder(const wchar_t* name)
{
    HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module || GetLastError() != ERROR_INVALID_PARAMETER)
        return module;
    // A Windows without that flag: name the file in the system folder itself.
    CString path;
    if (!ReadGrowingText([](wchar_t* buffer, DWORD capacity) { return GetSystemDirectoryW(buffer, capacity); }, path))
        return nullptr;
    path += L"\\";
    path += name;
    return LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

} // namespace

SystemLibrary::SystemLibrary(const wchar_t* name) : m_module(LoadFromSystemFolder(name)) {}

SystemLibrary::~SystemLibrary()
{
    if (m_module)
        FreeLibrary(m_module);
}
