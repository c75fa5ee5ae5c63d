// The drive records of this session, read once for a reading of the list.
#pragma once

#include "afx/afxstr.h"
#include "host/base/Answer.h"

// The device each drive letter of this session stands for, read once for a
// reading (ReadDriveDevice): thousands of profiles ask of the same few letters.
class DriveDevices
{
public:
    const Answer<CString>& Of(wchar_t letter);

private:
    bool m_read[26] = {};
    Answer<CString> m_devices[26];
};
