// Network paths placed on the local disk through the shares this machine records or serves.
#include "guard/NetworkPlaces.h"

#include "host/base/PathJoin.h"
#include "host/system/ServedShares.h"

// Place has JudgeShare turn a share's record into a folder and appends the path's rest; ReadShare
// asks the server service only where the stored record is None, so Unknown stays Unknown.
ShareRecord ReadShare(const CString& share)
{
    ShareRecord record = ReadShareRecord(share);
    if (record.state != Answered::None)
        return record;
    ServedShare served;
    const DWORD status = AskServedShare(share, served);
    return JudgeServedShare(status, served.type, served.path);
}

const ShareRecord& NetworkPlaces::Record(const CString& share)
{
    const CString key = PathKey(share);
    if (const ShareRecord* known = m_records.Find(key))
        return *known;
    // An Unknown record is kept too, so this object does not retry a failed read.
    m_records.Add(key, ReadShare(share));
    return *m_records.Find(key);
}

Answer<CString> NetworkPlaces::Place(const NetworkPath& path, const CString& windows)
{
    const Answer<CString> folder = JudgeShare(path, windows, Record(path.share));
    if (!folder.Found() || path.rest.IsEmpty())
        return folder;
    // Folder D:\Data with rest a\b gives D:\Data\a\b.
    return Answer<CString>::Of(JoinPath(folder.Value(), path.rest));
}
