#include "host/NetworkCalls.h"

#include "afx/afxstr.h"
#include "host/GrowingText.h"
#include "host/ProcAddress.h"

namespace
{

// A library of Windows' own, for as long as it lives.
class SystemLibrary
{
public:
    explicit SystemLibrary(const wchar_t* name) : m_module(LoadFromSystemFolder(name)) {}
    ~SystemLibrary()
    {
        if (m_module)
            FreeLibrary(m_module);
    }
    SystemLibrary(const SystemLibrary&) = delete;
    SystemLibrary& operator=(const SystemLibrary&) = delete;

    HMODULE Get() const { return m_module; }

private:
    static HMODULE LoadFromSystemFolder(const wchar_t* name)
    {
        HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (module || GetLastError() != ERROR_INVALID_PARAMETER)
            return module;
        // A Windows without that flag: name the file in the system folder itself.
        CString path;
        if (!ReadGrowingText([](wchar_t* buffer, DWORD capacity) { return GetSystemDirectoryW(buffer, capacity); },
                             path))
            return nullptr;
        path += L"\\";
        path += name;
        return LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    }

    HMODULE m_module;
};

NetworkCalls LookUp(const SystemLibrary& sockets)
{
    NetworkCalls calls;
    calls.startup = ProcAddress<WsaStartupFn>(sockets.Get(), "WSAStartup");
    calls.cleanup = ProcAddress<WsaCleanupFn>(sockets.Get(), "WSACleanup");
    calls.getAddrInfo = ProcAddress<GetAddrInfoWFn>(sockets.Get(), "GetAddrInfoW");
    calls.freeAddrInfo = ProcAddress<FreeAddrInfoWFn>(sockets.Get(), "FreeAddrInfoW");
    calls.socket = ProcAddress<SocketFn>(sockets.Get(), "socket");
    calls.bind = ProcAddress<BindFn>(sockets.Get(), "bind");
    calls.closeSocket = ProcAddress<CloseSocketFn>(sockets.Get(), "closesocket");
    calls.lastError = ProcAddress<WsaGetLastErrorFn>(sockets.Get(), "WSAGetLastError");
    calls.ipv4FromText = NtdllProc<Ipv4StringToAddressFn>("RtlIpv4StringToAddressExW");
    calls.ipv6FromText = NtdllProc<Ipv6StringToAddressFn>("RtlIpv6StringToAddressExW");
    return calls;
}

} // namespace

const NetworkCalls& Network()
{
    static const SystemLibrary sockets(L"ws2_32.dll");
    static const NetworkCalls calls = LookUp(sockets);
    return calls;
}
