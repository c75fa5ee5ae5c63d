#include "host/NetworkCalls.h"

#include "host/ProcAddress.h"
#include "host/SystemLibrary.h"

namespace
{

NetworkCalls LookUp(const SystemLibrary& sockets)
{
    NetworkCalls calls;
    calls.startup = sockets.Proc<WsaStartupFn>("WSAStartup");
    calls.cleanup = sockets.Proc<WsaCleanupFn>("WSACleanup");
    calls.getAddrInfoEx = sockets.Proc<GetAddrInfoExWFn>("GetAddrInfoExW");
    calls.freeAddrInfoEx = sockets.Proc<FreeAddrInfoExWFn>("FreeAddrInfoExW");
    calls.cancelAddrInfoEx = sockets.Proc<GetAddrInfoExCancelFn>("GetAddrInfoExCancel");
    calls.socket = sockets.Proc<SocketFn>("socket");
    calls.bind = sockets.Proc<BindFn>("bind");
    calls.closeSocket = sockets.Proc<CloseSocketFn>("closesocket");
    calls.lastError = sockets.Proc<WsaGetLastErrorFn>("WSAGetLastError");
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
