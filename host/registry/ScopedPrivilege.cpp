// A privilege enabled for a scope and put back as it was.
#include "host/registry/ScopedPrivilege.h"

ScopedPrivilege::ScopedPrivilege(const wchar_t* name)
{
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, m_token.Receive()))
        return;
    TOKEN_PRIVILEGES wanted = {};
    wanted.PrivilegeCount = 1;
    wanted.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (!LookupPrivilegeValueW(nullptr, name, &wanted.Privileges[0].Luid))
        return;
    DWORD size = sizeof m_previous;
    m_adjusted = AdjustTokenPrivileges(m_token.Get(), FALSE, &wanted, sizeof m_previous, &m_previous, &size) != FALSE;
    // Success with ERROR_NOT_ALL_ASSIGNED: the token does not hold it.
    m_held = m_adjusted && GetLastError() == ERROR_SUCCESS;
}

ScopedPrivilege::~ScopedPrivilege()
{
    if (m_adjusted)
        AdjustTokenPrivileges(m_token.Get(), FALSE, &m_previous, 0, nullptr, nullptr);
}
