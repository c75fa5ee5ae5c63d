#include "host/PlaceLineage.h"

#include "host/DrivePath.h"
#include "host/FileHandles.h"
#include "host/ScopedHandles.h"

namespace
{

enum class IdRead
{
    Read,
    NotThere,
    Failed,
};

IdRead ReadIdOf(const CString& prefix, bool last, ULONGLONG& id)
{
    // The long-path form opens folders deeper than MAX_PATH and takes the names as they stand.
    ScopedFileHandle folder(CreateFileW(L"\\\\?\\" + prefix, FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS | (last ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr));
    if (!folder.IsValid())
        return IsNotThere(GetLastError()) ? IdRead::NotThere : IdRead::Failed;
    HandleFacts facts;
    if (!ReadHandleFacts(folder.Get(), facts))
        return IdRead::Failed;
    id = facts.id;
    return IdRead::Read;
}

} // namespace

bool LineageCache::Find(const CString& prefix, ULONGLONG& id) const
{
    const ULONGLONG* found = m_ids.Find(prefix);
    if (!found)
        return false;
    id = *found;
    return true;
}

void LineageCache::Add(const CString& prefix, ULONGLONG id)
{
    m_ids.Add(prefix, id);
}

LineageRead ReadLineageOfPlace(const CString& place, FolderLineage& lineage, LineageCache* cache)
{
    lineage = FolderLineage();
    const int length = place.GetLength();
    if (!IsDrivePath(place) || (length > 3 && place[length - 1] == L'\\'))
        return LineageRead::Failed;
    lineage.root = place.Left(3);
    // The root "X:\" first, then each prefix that ends a name: "X:\A", "X:\A\B", ...
    int end = 3;
    for (;;)
    {
        const bool last = end == length;
        const CString prefix = place.Left(end);
        ULONGLONG id = 0;
        // The last is opened as itself, so it is never taken from what a prefix's open learnt.
        if (last || !cache || !cache->Find(prefix, id))
        {
            switch (ReadIdOf(prefix, last, id))
            {
            case IdRead::NotThere:
                return lineage.ids.empty() ? LineageRead::NoDrive : LineageRead::UpToMissing;
            case IdRead::Failed:
                return LineageRead::Failed;
            case IdRead::Read:
                if (cache && !last)
                    cache->Add(prefix, id);
                break;
            }
        }
        lineage.ids.push_back(id);
        if (last)
            return LineageRead::Whole;
        const int start = end == 3 ? 3 : end + 1;
        const int separator = place.Find(L"\\", start);
        end = separator < 0 ? length : separator;
        if (end == start)
            return LineageRead::Failed;  // an empty name
    }
}
