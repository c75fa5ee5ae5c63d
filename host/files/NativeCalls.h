// The ntdll entry points the program calls: Win32 has no way to open a file or
// a key relative to a handle, to read a folder's listing with file ids, or to
// name a key by a counted name.
#pragma once

#include <windows.h>
#include <winternl.h>

typedef NTSTATUS(NTAPI* NtCreateFileFn)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES, PIO_STATUS_BLOCK, PLARGE_INTEGER,
                                         ULONG, ULONG, ULONG, ULONG, PVOID, ULONG);
typedef NTSTATUS(NTAPI* NtQueryInformationFileFn)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG, FILE_INFORMATION_CLASS);
typedef NTSTATUS(NTAPI* NtQueryDirectoryFileFn)(HANDLE, HANDLE, PVOID, PVOID, PIO_STATUS_BLOCK, PVOID, ULONG,
                                                 FILE_INFORMATION_CLASS, BOOLEAN, PUNICODE_STRING, BOOLEAN);
typedef NTSTATUS(NTAPI* NtOpenKeyFn)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES);
typedef NTSTATUS(NTAPI* NtEnumerateKeyFn)(HANDLE, ULONG, ULONG, PVOID, ULONG, PULONG);
typedef NTSTATUS(NTAPI* NtDeleteKeyFn)(HANDLE);

// Each is null where ntdll does not export it; callers check before use.
struct NativeCalls
{
    NtCreateFileFn createFile;
    NtQueryInformationFileFn queryInformationFile;
    NtQueryDirectoryFileFn queryDirectoryFile;
    NtOpenKeyFn openKey;
    NtEnumerateKeyFn enumerateKey;
    NtDeleteKeyFn deleteKey;
};

// Looked up once, on first use.
const NativeCalls& Native();
