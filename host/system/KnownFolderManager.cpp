// The shell and the known-folder manager, asked where known folders are.
#include "host/system/KnownFolderManager.h"

#include <knownfolders.h>

namespace
{

// A COM object, released once.
template <typename Interface>
class ComRef
{
public:
    ComRef() = default;
    ~ComRef()
    {
        if (m_object)
            m_object->Release();
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;

    Interface* Get() const { return m_object; }
    Interface** Receive() { return &m_object; }

private:
    Interface* m_object = nullptr;
};

} // namespace

KnownFolderManager::KnownFolderManager()
{
    // A multithreaded apartment needs no window (under Wine a first window
    // brings up the desktop, and a process's exit waits for it); the
    // in-process manager works in either kind.
    m_initialised = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (FAILED(CoCreateInstance(CLSID_KnownFolderManager, nullptr, CLSCTX_INPROC_SERVER, IID_IKnownFolderManager,
                                reinterpret_cast<void**>(&m_manager))))
        m_manager = nullptr;
}

KnownFolderManager::~KnownFolderManager()
{
    if (m_manager)
        m_manager->Release();
    if (SUCCEEDED(m_initialised))
        CoUninitialize();
}

bool KnownFolderManager::ListIds(GrowingList<KNOWNFOLDERID>& ids) const
{
    ids.clear();
    KNOWNFOLDERID* listed = nullptr;
    UINT count = 0;
    const bool read = m_manager && SUCCEEDED(m_manager->GetFolderIds(&listed, &count)) && listed;
    for (UINT i = 0; read && i < count; ++i)
        ids.push_back(listed[i]);
    CoTaskMemFree(listed);
    return read;
}

Answer<CString> KnownFolderManager::AskShell(REFKNOWNFOLDERID id, KnownFolderUser user) const
{
    const HANDLE kDefaultUser = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-1));
    PWSTR named = nullptr;
    const HRESULT shell =
        SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, user == KnownFolderUser::New ? kDefaultUser : nullptr, &named);
    const CString path = SUCCEEDED(shell) && named ? CString(named) : CString();
    CoTaskMemFree(named);
    if (FAILED(shell))
        return Answer<CString>::Unknown();
    return path.IsEmpty() ? Answer<CString>::None() : Answer<CString>::Of(path);
}

KnownDefinition::Kind JudgeFolderRefusal(HRESULT refusal)
{
    switch (refusal)
    {
    case HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND):
    case HRESULT_FROM_WIN32(ERROR_NOT_FOUND):
    case E_INVALIDARG:
        return KnownDefinition::Kind::NotDefined;
    default:
        return KnownDefinition::Kind::Unread;
    }
}

KnownDefinition KnownFolderManager::ReadDefinition(REFKNOWNFOLDERID id) const
{
    KnownDefinition read;
    if (!m_manager)
        return read;
    ComRef<IKnownFolder> folder;
    const HRESULT handed = m_manager->GetFolder(id, folder.Receive());
    if (FAILED(handed) || !folder.Get())
    {
        // Wine hands out a folder it could not set up along with the failure:
        // it is let go, and never asked anything.
        read.kind = FAILED(handed) ? JudgeFolderRefusal(handed) : KnownDefinition::Kind::Unread;
        return read;
    }
    KF_CATEGORY category;
    KNOWNFOLDER_DEFINITION definition = {};
    if (SUCCEEDED(folder.Get()->GetCategory(&category)) && category == KF_CATEGORY_VIRTUAL)
        read.kind = KnownDefinition::Kind::Virtual;
    else if (SUCCEEDED(folder.Get()->GetFolderDefinition(&definition)))
    {
        read.kind = KnownDefinition::Kind::Defined;
        read.parent = definition.fidParent;
        read.relative = definition.pszRelativePath ? CString(definition.pszRelativePath) : CString();
        read.parsing = definition.pszParsingName ? CString(definition.pszParsingName) : CString();
        FreeKnownFolderDefinitionFields(&definition);
    }
    return read;
}
