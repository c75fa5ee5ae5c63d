// Asking this machine's own server service, through netapi32 loaded from Windows' folder.
#include "host/system/ServedShares.h"

#include <lm.h>

#include "host/base/GrowingText.h"
#include "host/system/SystemLibrary.h"

namespace
{

using NetShareEnumFn = NET_API_STATUS(WINAPI*)(LMSTR, DWORD, LPBYTE*, DWORD, LPDWORD, LPDWORD, LPDWORD);
using NetShareGetInfoFn = NET_API_STATUS(WINAPI*)(LMSTR, LMSTR, DWORD, LPBYTE*);
using NetApiBufferFreeFn = NET_API_STATUS(WINAPI*)(LPVOID);

// A service that keeps answering "more" is not followed past this many rounds.
const int kMostRounds = 1024;

// Copies the strings out, because info lies in a buffer that the caller frees soon after. A null
// name or path becomes empty text.
ServedShare ShareOf(const SHARE_INFO_2& info)
{
    ServedShare share;
    share.name = info.shi2_netname ? CString(info.shi2_netname) : CString();
    share.type = info.shi2_type;
    share.path = info.shi2_path ? CString(info.shi2_path) : CString();
    return share;
}

// The server service's entry points, loaded for one question and let go after it.
struct NetApi
{
    NetApi()
        : library(L"netapi32.dll"),
          enumerate(library.Proc<NetShareEnumFn>("NetShareEnum")),
          getInfo(library.Proc<NetShareGetInfoFn>("NetShareGetInfo")),
          freeBuffer(library.Proc<NetApiBufferFreeFn>("NetApiBufferFree"))
    {
    }
    bool Loaded() const { return enumerate && getInfo && freeBuffer; }

    // Declared first so that it is loaded before the entry points below are looked up in it; they
    // stay valid only while this object lives.
    const SystemLibrary library;
    const NetShareEnumFn enumerate;
    const NetShareGetInfoFn getInfo;
    const NetApiBufferFreeFn freeBuffer;
};

} // namespace

ServedShareList AskServedShares()
{
    ServedShareList list;
    const NetApi api;
    if (!api.Loaded())
    {
        list.status = ERROR_PROC_NOT_FOUND;
        return list;
    }
    // Kept outside the loop, since each round continues where this handle says the last one
    // stopped. If the first round gives ERROR_MORE_DATA with 40 shares and the second NERR_Success
    // with 5, the list ends with 45 and success.
    DWORD resume = 0;
    for (int round = 0; round < kMostRounds; ++round)
    {
        // Cleared each round, so that a call which sets no buffer cannot lead to freeing the
        // previous one twice.
        LPBYTE buffer = nullptr;
        DWORD read = 0;
        DWORD total = 0;
        list.status = api.enumerate(nullptr, 2, &buffer, MAX_PREFERRED_LENGTH, &read, &total, &resume);
        if ((list.status == NERR_Success || list.status == ERROR_MORE_DATA) && buffer)
        {
            const auto* infos = reinterpret_cast<const SHARE_INFO_2*>(buffer);
            for (DWORD i = 0; i < read; ++i)
                list.shares.push_back(ShareOf(infos[i]));
        }
        if (buffer)
            api.freeBuffer(buffer);
        // A failure after earlier rounds leaves their shares in the list, so status must be
        // checked before the list is taken as whole.
        if (list.status != ERROR_MORE_DATA)
            return list;
    }
    list.status = ERROR_MORE_DATA;
    return list;
}

DWORD AskServedShare(const CString& name, ServedShare& share)
{
    const NetApi api;
    if (!api.Loaded())
        return ERROR_PROC_NOT_FOUND;
    // The call takes the name as writable text.
    WideBuffer asked;
    if (!asked.Reserve(static_cast<DWORD>(name.GetLength()) + 1))
        return ERROR_NOT_ENOUGH_MEMORY;
    wmemcpy(asked.Data(), name.GetString(), static_cast<size_t>(name.GetLength()) + 1);
    LPBYTE buffer = nullptr;
    const NET_API_STATUS status = api.getInfo(nullptr, asked.Data(), 2, &buffer);
    if (status == NERR_Success && buffer)
        share = ShareOf(*reinterpret_cast<const SHARE_INFO_2*>(buffer));
    if (buffer)
        api.freeBuffer(buffer);
    // Success without a buffer becomes ERROR_INVALID_DATA, so NERR_Success means that share was
    // filled; with any other result it keeps what the caller had in it.
    return status == NERR_Success && !buffer ? ERROR_INVALID_DATA : status;
}
