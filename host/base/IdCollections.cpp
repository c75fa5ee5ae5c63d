// The guard's lists, sets and tables of ids and paths.
#include "host/base/IdCollections.h"

#include <algorithm>

#include "host/base/GrowingText.h"

void IdSet::Seal()
{
    std::sort(m_ids.begin(), m_ids.end());
    m_ids.resize_down(static_cast<size_t>(std::unique(m_ids.begin(), m_ids.end()) - m_ids.begin()));
    m_sealed = true;
}

bool IdSet::Contains(ULONGLONG id) const
{
    if (m_sealed)
        return std::binary_search(m_ids.begin(), m_ids.end(), id);
    return std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end();
}

CString PathKey(const CString& path)
{
    WideBuffer upper;
    const int length = path.GetLength();
    if (length == 0 || !upper.Reserve(static_cast<DWORD>(length)) ||
        LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, path, length, upper.Data(), length, nullptr, nullptr, 0) !=
            length)
        return path;
    return CString(upper.Data(), length);
}
