// The network entry points the guard calls, for a network path that may lead
// back to this machine. They are looked up only when such a path is met, so a
// run that meets none loads no network library, and Windows Sockets is loaded
// from Windows' own folder only (SystemLibrary).
#pragma once

// Windows Sockets must come before windows.h, which would bring the old one in.
#include <winsock2.h>
#include <ws2tcpip.h>

typedef int(WSAAPI* WsaStartupFn)(WORD, LPWSADATA);
typedef int(WSAAPI* WsaCleanupFn)();
typedef int(WSAAPI* GetAddrInfoExWFn)(PCWSTR, PCWSTR, DWORD, LPGUID, const ADDRINFOEXW*, PADDRINFOEXW*, timeval*,
                                       LPOVERLAPPED, LPLOOKUPSERVICE_COMPLETION_ROUTINE, LPHANDLE);
typedef void(WSAAPI* FreeAddrInfoExWFn)(PADDRINFOEXW);
typedef int(WSAAPI* GetAddrInfoExCancelFn)(LPHANDLE);
typedef SOCKET(WSAAPI* SocketFn)(int, int, int);
typedef int(WSAAPI* BindFn)(SOCKET, const sockaddr*, int);
typedef int(WSAAPI* CloseSocketFn)(SOCKET);
typedef int(WSAAPI* WsaGetLastErrorFn)();
typedef LONG(NTAPI* Ipv4StringToAddressFn)(PCWSTR, BOOLEAN, IN_ADDR*, PUSHORT);
typedef LONG(NTAPI* Ipv6StringToAddressFn)(PCWSTR, IN6_ADDR*, PULONG, PUSHORT);

// Each is null where Windows Sockets could not be loaded from Windows' own folder
// or does not export it; callers take that as a question not answered.
struct NetworkCalls
{
    WsaStartupFn startup;
    WsaCleanupFn cleanup;
    // The lookup that can be waited for with a deadline (Windows 8 and later),
    // and its cancel, which Wine does not carry out.
    GetAddrInfoExWFn getAddrInfoEx;
    FreeAddrInfoExWFn freeAddrInfoEx;
    GetAddrInfoExCancelFn cancelAddrInfoEx;
    SocketFn socket;
    BindFn bind;
    CloseSocketFn closeSocket;
    WsaGetLastErrorFn lastError;
    // ntdll's, which reads addresses as Windows' own name lookup does.
    Ipv4StringToAddressFn ipv4FromText;
    Ipv6StringToAddressFn ipv6FromText;
};

// Looked up once, on first use; Windows Sockets stays loaded until the program ends.
const NetworkCalls& Network();
