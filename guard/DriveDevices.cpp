// Each drive letter's record, read once for a reading.
#include "guard/DriveDevices.h"

#include "host/base/DrivePath.h"
#include "host/files/FolderAnswers.h"

// Fills a letter's slot on first request and returns a reference into this object, or to a static
// None when the index is negative.
const Answer<CString>& DriveDevices::Of(wchar_t letter)
{
    static const Answer<CString> kNoDrive = Answer<CString>::None();
    const int index = DriveIndex(letter);
    if (index < 0)
        return kNoDrive;
    // The flag, not the answer, marks a slot as read, so None and Unknown are kept too.
    if (!m_read[index])
    {
        m_devices[index] = ReadDriveDevice(static_cast<wchar_t>(L'A' + index));
        m_read[index] = true;
    }
    return m_devices[index];
}
