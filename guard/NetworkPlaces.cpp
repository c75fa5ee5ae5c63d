// Network paths placed on the local disk through this machine's own share records.
#include "guard/NetworkPlaces.h"

#include "host/base/PathJoin.h"

const ShareRecord& NetworkPlaces::Record(const CString& share)
{
    const CString key = PathKey(share);
    if (const ShareRecord* known = m_records.Find(key))
        return *known;
    m_records.Add(key, ReadShareRecord(share));
    return *m_records.Find(key);
}

Answer<CString> NetworkPlaces::Place(const NetworkPath& path, const CString& windows)
{
    const Answer<CString> folder = JudgeShare(path, windows, Record(path.share));
    if (!folder.Found() || path.rest.IsEmpty())
        return folder;
    return Answer<CString>::Of(JoinPath(folder.Value(), path.rest));
}
