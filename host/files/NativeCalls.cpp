// The ntdll entry points the program uses, looked up once.
#include "host/files/NativeCalls.h"

#include "host/base/ProcAddress.h"

namespace
{

// Gathers the program's ntdll entry points into one table, which Native fills on its first call
// and hands out by reference from then on.
NativeCalls LookUp()
{
    NativeCalls calls;
    calls.createFile = NtdllProc<NtCreateFileFn>("NtCreateFile");
    calls.queryInformationFile = NtdllProc<NtQueryInformationFileFn>("NtQueryInformationFile");
    calls.queryDirectoryFile = NtdllProc<NtQueryDirectoryFileFn>("NtQueryDirectoryFile");
    calls.openKey = NtdllProc<NtOpenKeyFn>("NtOpenKey");
    calls.enumerateKey = NtdllProc<NtEnumerateKeyFn>("NtEnumerateKey");
    calls.deleteKey = NtdllProc<NtDeleteKeyFn>("NtDeleteKey");
    return calls;
}

} // namespace

const NativeCalls& Native()
{
    // A function-local static is initialised once, even when several threads make the first call
    // together.
    static const NativeCalls calls = LookUp();
    return calls;
}
