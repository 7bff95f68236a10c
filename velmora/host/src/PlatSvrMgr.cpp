/*
 * Loads module libraries with dlopen and connects each to one lazily created service bus. LoadSvr
 * and LoadSvrList turn names into patterns for LoadByPattern, while LoadSvrXml takes paths from a
 * file; these routes meet in LoadModule, which refuses duplicates, resolves the exports and lets
 * the module register through the bus context. m_modules keeps load order and holds only modules
 * whose LoadImplObjects has returned. UnloadAll reverses the state in a fixed sequence, since the
 * bus holds objects whose code lives in the libraries.
 */
#include <host/PlatSvrMgr.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <new>

#include <dlfcn.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <tinyxml2.h>

#include <foundation/Log.h>
#include <host/SvrBus.h>

namespace nsPlatSvrMgr {

using Foundation::Log;
using Foundation::LogLevel;

namespace {

QByteArray Local8(const QString& strText)
{
    // Callers take constData() from this temporary, which lives until the end of the full logging
    // call, so the pointer must not be stored.
    return strText.toLocal8Bit();
}

// dlopen searches the library path for a bare name; a module is always a file.
QByteArray LibraryPathArgument(const QString& strPath)
{
    if (strPath.contains(QLatin1Char('/')))
        return QFile::encodeName(strPath);
    // "Nodolink.so" becomes "./Nodolink.so", which dlopen takes as a path relative to the working
    // directory.
    return QFile::encodeName(QStringLiteral("./") + strPath);
}

void LogDlError()
{
    // dlerror hands out the pending message once and clears it, so a second call in a row logs
    // nothing.
    if (const char* pszError = dlerror())
        Log(LogLevel::Error, "dlerror: %s", pszError);
}

} // namespace

QString ModuleFileName(const QString& strModuleName)
{
    QString strName = strModuleName;
    // The ".dll" test ignores case, so "Nodolink.DLL" loses four characters and becomes
    // "Nodolink.so"; the ".so" test is exact.
    if (strName.endsWith(QStringLiteral(".dll"), Qt::CaseInsensitive))
        strName.chop(4);
    else if (strName.endsWith(QStringLiteral(".so")))
        return strName;
    return strName + QStringLiteral(".so");
}

CPlatSvrMgr::CPlatSvrMgr(const QString& strSvrDir) : m_strSvrDir(strSvrDir), m_pSvrBus(nullptr) {}

CPlatSvrMgr::~CPlatSvrMgr()
{
    UnloadAll();
}

void CPlatSvrMgr::SetSvrDir(const QString& strSvrDir)
{
    // Affects later LoadSvr and LoadSvrList calls only; loaded modules stay, and LoadSvrXml does
    // not use this directory.
    m_strSvrDir = strSvrDir;
}

CSvrBus* CPlatSvrMgr::GetSvrBus()
{
    // UnloadAll resets the pointer, so the next call builds a fresh bus. Pointers handed out
    // earlier are invalid by then.
    if (m_pSvrBus == nullptr)
        m_pSvrBus = new (std::nothrow) CSvrBus();
    return m_pSvrBus;
}

bool CPlatSvrMgr::LoadSvr(const QString& strFileName)
{
    if (strFileName.isEmpty()) {
        Log(LogLevel::Error, "strModuleName is empty!");
        return false;
    }
    const QString strDir = m_strSvrDir + QLatin1Char('/');
    const QString strPattern = strDir + ModuleFileName(strFileName);
    if (!QDir(m_strSvrDir).exists()) {
        Log(LogLevel::Error, "%s is not exist", Local8(m_strSvrDir).constData());
        return false;
    }
    if (GetSvrBus() == nullptr) {
        Log(LogLevel::Error, "CreateSvrBus failed!");
        return false;
    }
    return LoadByPattern(strDir, strPattern);
}

bool CPlatSvrMgr::LoadByPattern(const QString& strDirWithSeparator, const QString& strPattern)
{
    if (strDirWithSeparator.isEmpty() || strPattern.isEmpty()) {
        Log(LogLevel::Error, "Param is empty");
        return false;
    }
    const QFileInfo patternInfo(strPattern);
    const QString strNamePattern = patternInfo.fileName();
    QStringList matches;
    if (!strNamePattern.isEmpty()) {
        // Wildcards count only in the file name, not in the directory part. Sorting by name makes
        // the load order of a pattern such as "*.so" repeatable.
        matches = QDir(patternInfo.path())
                      .entryList(QStringList(strNamePattern), QDir::Files | QDir::CaseSensitive, QDir::Name);
    }
    if (matches.isEmpty()) {
        Log(LogLevel::Error, "Invalid Handle Value");
        return false;
    }
    for (const QString& strFound : matches) {
        if (!LoadModule(strDirWithSeparator + strFound, strFound))
            return false;
    }
    return true;
}

bool CPlatSvrMgr::LoadModule(const QString& strPath, const QString& strFileName)
{
    if (strPath.isEmpty() || strFileName.isEmpty()) {
        Log(LogLevel::Error, "input param is empty!");
        return false;
    }
    // The name check comes before dlopen, so a known name is refused without running any library
    // code.
    for (const SvrModule& module : m_modules) {
        if (module.strFileName == strFileName) {
            Log(LogLevel::Error, "%s is already exist!!!", Local8(strFileName).constData());
            return false;
        }
    }
    if (!QFileInfo(strPath).isFile()) {
        Log(LogLevel::Error, "%s is not exist", Local8(strPath).constData());
        return false;
    }
    Log(LogLevel::Info, "DLL is :%s", Local8(strPath).constData());

    // Clears an older message, so that LogDlError reports the failure of this dlopen.
    dlerror();
    // RTLD_NOW makes unresolved functions fail here rather than at their first call. RTLD_LOCAL
    // keeps a module's symbols, among them the like-named exports, from serving libraries loaded
    // later.
    void* hModule = dlopen(LibraryPathArgument(strPath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (hModule == nullptr) {
        const int nError = errno;
        Log(LogLevel::Error, "Svr LoadFailed: %d, %s", nError, Local8(strPath).constData());
        LogDlError();
        return false;
    }

    // Two names can lead to one file (a copy of the list, a link): the loader
    // hands back the library already loaded, whose creators must not run twice.
    for (const SvrModule& loaded : m_modules) {
        if (loaded.hModule == hModule) {
            Log(LogLevel::Error, "%s is already exist!!!", Local8(strPath).constData());
            // The second dlopen raised the library's reference count; this gives back only that
            // reference, and the module loaded first stays in place.
            dlclose(hModule);
            return false;
        }
    }

    SvrModule module;
    module.strFileName = strFileName;
    module.hModule = hModule;
    module.pfnCheckModule = reinterpret_cast<Foundation::CheckModuleFn>(dlsym(hModule, "CheckModule"));
    module.pfnLoadImplObjects = reinterpret_cast<Foundation::LoadImplObjectsFn>(dlsym(hModule, "LoadImplObjects"));
    module.pfnClearModule = reinterpret_cast<Foundation::ClearModuleFn>(dlsym(hModule, "ClearModule"));
    if (module.pfnCheckModule == nullptr || module.pfnLoadImplObjects == nullptr || module.pfnClearModule == nullptr) {
        const int nError = errno;
        Log(LogLevel::Error, "GetProcAddress CheckModule or LoadImplObjects failed:%d, %s", nError,
            Local8(strPath).constData());
        LogDlError();
        // Nothing of this library ran beyond its static initialisers; release it.
        dlclose(hModule);
        // The rejected library is not in m_modules yet, which is why it needed its own dlclose.
        // This call also destroys the bus, so callers must not keep using an earlier GetSvrBus
        // result.
        UnloadAll();
        return false;
    }

    // LoadModule can be called directly, without the bus check of the other entry points, so the
    // bus may be created here.
    CSvrBus* pBus = GetSvrBus();
    if (pBus == nullptr) {
        Log(LogLevel::Error, "CreateSvrBus failed!");
        dlclose(hModule);
        return false;
    }
    module.pfnCheckModule();
    module.pfnLoadImplObjects(pBus->GetContext(), 0);
    // Listed only now, so UnloadAll calls ClearModule just for modules that went through
    // LoadImplObjects.
    m_modules.append(module);
    return true;
}

void CPlatSvrMgr::UnloadAll()
{
    for (const SvrModule& module : m_modules) {
        if (module.pfnClearModule != nullptr)
            module.pfnClearModule();
    }
    // The bus holds code of the modules (invokers, objects, callbacks, tasks):
    // it goes before any library is released.
    try {
        delete m_pSvrBus;
    } catch (const std::exception& e) {
        Log(LogLevel::Error, "[CSvrBus] teardown failed: %s", e.what());
    }
    m_pSvrBus = nullptr;
    for (SvrModule& module : m_modules) {
        // A failed release is logged and the loop goes on, so one library cannot keep the others
        // from being released.
        if (module.hModule != nullptr && dlclose(module.hModule) != 0) {
            Log(LogLevel::Error, "FreeLibrary failed: %s", Local8(module.strFileName).constData());
            LogDlError();
        }
        module.hModule = nullptr;
    }
    // With the list empty and the bus pointer null, a second call does nothing, as when the
    // destructor follows an explicit UnloadAll. The same names can then be loaded again.
    m_modules.clear();
}

bool CPlatSvrMgr::LoadSvrList(const QStringList& svrNameList)
{
    if (svrNameList.isEmpty()) {
        Log(LogLevel::Error, "strSvrNameList is empty!");
        return false;
    }
    const QString strDir = m_strSvrDir + QLatin1Char('/');
    if (!QDir(m_strSvrDir).exists()) {
        Log(LogLevel::Error, "%s is not exist", Local8(strDir).constData());
        return false;
    }
    if (GetSvrBus() == nullptr) {
        Log(LogLevel::Error, "CreateSvrBus failed!");
        return false;
    }
    for (const QString& strName : svrNameList) {
        // List order is load order, and the first failure ends the run. Earlier modules stay
        // loaded unless the failure was a missing export, which unloads them too.
        if (!LoadByPattern(strDir, strDir + ModuleFileName(strName)))
            return false;
    }
    return true;
}

bool CPlatSvrMgr::LoadSvrXml(const QString& strXmlPath)
{
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(QFile::encodeName(strXmlPath).constData()) != tinyxml2::XML_SUCCESS ||
        doc.RootElement() == nullptr) {
        Log(LogLevel::Error, "Load Failed :%s", Local8(strXmlPath).constData());
        return false;
    }
    // Modules loaded before stay listed, so a name already loaded is refused
    // instead of being loaded and registered a second time.
    if (GetSvrBus() == nullptr) {
        Log(LogLevel::Error, "CreateSvrBus failed!");
        return false;
    }
    // Only direct children of the root count, and they load in file order.
    for (const tinyxml2::XMLElement* pElement = doc.RootElement()->FirstChildElement(); pElement != nullptr;
         pElement = pElement->NextSiblingElement()) {
        // By name: attributes may come in any order, and others are ignored.
        const char* pszEnable = pElement->Attribute("enable");
        const char* pszPath = pElement->Attribute("path");
        if (pszEnable == nullptr || pszPath == nullptr) {
            Log(LogLevel::Error, "Load Svr %s skipped: no \"enable\" or no \"path\" attribute", pElement->Name());
            continue;
        }
        bool bOk = false;
        // toInt sets bOk before it is tested. " 1 " is trimmed and loads the module; "true" does
        // not parse, gives 0 and is skipped.
        if (QString::fromUtf8(pszEnable).trimmed().toInt(&bOk) != 1 || !bOk) {
            Log(LogLevel::Info, "Load Svr %s skipped: enable=\"%s\"", pElement->Name(), pszEnable);
            continue;
        }
        // The path is not joined to the module directory: "mods/Nodolink.dll" becomes
        // "mods/Nodolink.so", relative to the working directory.
        const QString strPath = ModuleFileName(QString::fromLocal8Bit(pszPath));
        // The element name becomes the duplicate key: an element called Nodolink gives
        // "Nodolink.so", the same key LoadSvr stores for that file.
        const QString strName = ModuleFileName(QString::fromLocal8Bit(pElement->Name()));
        // Unlike a skipped element, a failed load ends the whole file, and the elements after it
        // are not tried.
        if (!LoadModule(strPath, strName)) {
            Log(LogLevel::Error, "Load Svr %s failed Error:%d\n", Local8(strPath).constData(), errno);
            return false;
        }
        Log(LogLevel::Info, "Load Svr %s success\n", Local8(strPath).constData());
    }
    return true;
}

} // namespace nsPlatSvrMgr
