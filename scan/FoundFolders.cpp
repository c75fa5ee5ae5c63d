// The folders the scan found, held until Remove takes them, and which holds which.
#include "scan/FoundFolders.h"

namespace
{

// The folder at path opened for deletion, when that open reaches the folder
// looked at, which is still open: ids are not handed out again while it is.
std::unique_ptr<PinnedFolder> PinSameForDeletion(const CString& path, const PinnedFolder& looked)
{
    std::unique_ptr<PinnedFolder> pinned(new PinnedFolder);
    if (PinFolder(path, PinPurpose::Delete, *pinned) != PinResult::Pinned ||
        RelateFolders(pinned->lineage, looked.lineage) != FolderRelation::Same)
        return nullptr;
    return pinned;
}

} // namespace

void ChooseHolders(const FolderLineage* const (&lineages)[kFoundFolderCount], int (&holders)[kFoundFolderCount])
{
    for (int i = 0; i < kFoundFolderCount; ++i)
    {
        holders[i] = lineages[i] && !lineages[i]->ids.empty() ? i : kNoHolder;
        if (holders[i] == kNoHolder)
            continue;
        for (int j = 0; j < kFoundFolderCount; ++j)
        {
            if (j == i || !lineages[j] || lineages[j]->ids.empty())
                continue;
            const FolderRelation relation = RelateFolders(*lineages[i], *lineages[j]);
            if (relation != FolderRelation::Inside && !(relation == FolderRelation::Same && j < i))
                continue;
            // The outermost of the folders it lies in; of two that are one folder, the first.
            const size_t held = lineages[holders[i]]->ids.size();
            if (lineages[j]->ids.size() < held || (lineages[j]->ids.size() == held && j < holders[i]))
                holders[i] = j;
        }
    }
}

void FoundFolders::HoldAll(const CString (&paths)[kFoundFolderCount],
                           std::unique_ptr<PinnedFolder> (&looked)[kFoundFolderCount])
{
    const FolderLineage* lineages[kFoundFolderCount];
    for (int i = 0; i < kFoundFolderCount; ++i)
        lineages[i] = looked[i] ? &looked[i]->lineage : nullptr;
    ChooseHolders(lineages, m_holder);

    for (int i = 0; i < kFoundFolderCount; ++i)
    {
        m_paths[i] = paths[i];
        m_pins[i].reset();
        m_hold[i] = Hold::None;
        if (m_holder[i] == kNoHolder)
            continue;
        if (m_holder[i] != i)
        {
            m_hold[i] = Hold::Covered;
            continue;
        }
        m_pins[i] = PinSameForDeletion(paths[i], *looked[i]);
        m_hold[i] = m_pins[i] ? Hold::Delete : Hold::Look;
        if (!m_pins[i])
            m_pins[i] = static_cast<std::unique_ptr<PinnedFolder>&&>(looked[i]);
    }
    // What was only looked at is let go once the holders hold: a covered
    // folder's own open would stand in the way of its holder's deletion.
    for (auto& pin : looked)
        pin.reset();
}

std::unique_ptr<PinnedFolder> FoundFolders::TakeForDeletion(FoundFolder which)
{
    std::unique_ptr<PinnedFolder> taken;
    if (m_hold[which] == Hold::Delete)
        taken = static_cast<std::unique_ptr<PinnedFolder>&&>(m_pins[which]);
    else if (m_hold[which] == Hold::Look && m_pins[which])
        taken = PinSameForDeletion(m_paths[which], *m_pins[which]);
    Release(which);
    return taken;
}

void FoundFolders::Release(FoundFolder which)
{
    m_pins[which].reset();
    if (m_hold[which] != Hold::Covered)
        m_hold[which] = Hold::None;
}
