// A privilege of the process's token enabled for as long as one operation
// needs it, and put back as it was after.
#pragma once

#include <windows.h>

#include "host/base/ScopedHandles.h"

class ScopedPrivilege
{
public:
    explicit ScopedPrivilege(const wchar_t* name);
    ~ScopedPrivilege();
    ScopedPrivilege(const ScopedPrivilege&) = delete;
    ScopedPrivilege& operator=(const ScopedPrivilege&) = delete;

    // Whether the token holds the privilege and it is now enabled.
    bool Held() const { return m_held; }

private:
    ScopedKernelHandle m_token;
    TOKEN_PRIVILEGES m_previous = {};  // what the enabling changed, as it was: nothing when it was on already
    bool m_adjusted = false;
    bool m_held = false;
};
