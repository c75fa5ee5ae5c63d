// Owners for the Windows handles the program acquires: each closes or frees its
// handle exactly once, on every path. Move-only, since a copy would free twice.
#pragma once

#include <windows.h>
#include <shlobj.h>

template <typename Traits>
class ScopedHandle
{
public:
    using Type = typename Traits::Type;

    ScopedHandle() = default;
    explicit ScopedHandle(Type handle) : m_handle(handle) {}
    ~ScopedHandle() { Reset(); }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    ScopedHandle(ScopedHandle&& other) noexcept : m_handle(other.Release()) {}
    ScopedHandle& operator=(ScopedHandle&& other) noexcept
    {
        if (this != &other)
        {
            Reset();
            m_handle = other.Release();
        }
        return *this;
    }

    Type Get() const { return m_handle; }
    bool IsValid() const { return m_handle != Traits::Invalid(); }
    // For APIs that return the handle through an out-parameter.
    Type* Receive()
    {
        Reset();
        return &m_handle;
    }
    Type Release()
    {
        Type handle = m_handle;
        m_handle = Traits::Invalid();
        return handle;
    }
    void Reset()
    {
        if (IsValid())
            Traits::Close(m_handle);
        m_handle = Traits::Invalid();
    }

private:
    Type m_handle = Traits::Invalid();
};

struct RegKeyTraits
{
    using Type = HKEY;
    static Type Invalid() { return nullptr; }
    static void Close(Type key) { RegCloseKey(key); }
};

struct KernelHandleTraits
{
    using Type = HANDLE;
    static Type Invalid() { return nullptr; }
    static void Close(Type handle) { CloseHandle(handle); }
};

struct FindHandleTraits
{
    using Type = HANDLE;
    static Type Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(Type handle) { FindClose(handle); }
};

struct SidTraits
{
    using Type = PSID;
    static Type Invalid() { return nullptr; }
    static void Close(Type sid) { FreeSid(sid); }
};

// Item lists come from the shell's allocator and go back to it.
struct ItemListTraits
{
    using Type = LPITEMIDLIST;
    static Type Invalid() { return nullptr; }
    static void Close(Type list)
    {
        IMalloc* allocator = nullptr;
        if (SUCCEEDED(SHGetMalloc(&allocator)))
        {
            allocator->Free(list);
            allocator->Release();
        }
    }
};

using ScopedRegKey = ScopedHandle<RegKeyTraits>;
using ScopedKernelHandle = ScopedHandle<KernelHandleTraits>;
using ScopedFindHandle = ScopedHandle<FindHandleTraits>;
using ScopedSid = ScopedHandle<SidTraits>;
using ScopedItemList = ScopedHandle<ItemListTraits>;

// File and folder handles: CreateFileW reports failure as INVALID_HANDLE_VALUE.
struct FileHandleTraits
{
    using Type = HANDLE;
    static Type Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(Type handle) { CloseHandle(handle); }
};

using ScopedFileHandle = ScopedHandle<FileHandleTraits>;
