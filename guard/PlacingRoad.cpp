// The road of one placing, and where it must end.
#include "guard/PlacingRoad.h"

#include "host/base/IdCollections.h"

// Keeps the road as a stack of path keys, which Enter grows only where JudgeNextStep finds the key
// new and a place free.
Answered JudgeNextStep(const CString* keys, int length, const CString& key)
{
    if (length >= PlacingRoad::kMostSteps)
        return Answered::Unknown;
    for (int i = 0; i < length; ++i)
    {
        if (keys[i] == key)
            return Answered::Unknown;
    }
    return Answered::Found;
}

Answered PlacingRoad::Enter(const CString& text)
{
    const CString key = PathKey(text);
    const Answered next = JudgeNextStep(m_keys, m_length, key);
    if (next == Answered::Found)
        m_keys[m_length++] = key;
    return next;
}

// Call it only for a step that Enter found, or an outer step is dropped.
void PlacingRoad::Leave()
{
    if (m_length > 0)
        m_keys[--m_length].Empty();
}
