// What this machine's server shares, as the system records it.
#pragma once

#include <windows.h>

#include "afx/afxstr.h"
#include "host/base/Answer.h"

// A share as this machine's server records it: the value named for it under
// LanmanServer\Shares, a list of "Key=value" lines.
struct ShareRecord
{
    Answered state = Answered::Unknown;  // None: no such record; Unknown: there, and not read, or not a list of lines
    CStringArray lines;
};

// The record of share; None when the server records no such share.
ShareRecord ReadShareRecord(const CString& share);

// Where under HKLM this machine's server records its shares, one value a share.
extern const wchar_t kServerSharesKey[];
