// Message maps: looking up the handler an entry names for a message.
#include "afx/afxwin.h"

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = { { 0, 0, 0, AfxSig_end, nullptr, nullptr } };
    static const AFX_MSGMAP map = { nullptr, entries };
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

bool CCmdTarget::DispatchMessageMap(UINT message, UINT code, UINT id, LRESULT* result)
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
    {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->nSig != AfxSig_end; ++entry)
        {
            if (entry->nMessage != message)
                continue;
            if (message == WM_COMMAND && (entry->nCode != code || entry->nID != id))
                continue;
            switch (entry->nSig)
            {
            case AfxSig_vv:
                (this->*entry->pfn)();
                *result = 0;
                return true;
            case AfxSig_hcv:
                *result = reinterpret_cast<LRESULT>((this->*entry->pfnHcv)());
                return true;
            case AfxSig_end:
                break;
            }
        }
    }
    return false;
}
