#pragma once

// The module loader: loads module libraries from the module directory, hands
// each the bus context, and can clear and release them again. It creates the
// service bus on first use and owns it.

#include <QString>
#include <QStringList>
#include <QVector>

#include <foundation/ModuleExport.h>

namespace nsPlatSvrMgr {

class CSvrBus;

// One loaded module library.
struct SvrModule {
    QString strFileName;     // as found in the directory
    void* hModule = nullptr; // dlopen handle
    Foundation::CheckModuleFn pfnCheckModule = nullptr;
    Foundation::LoadImplObjectsFn pfnLoadImplObjects = nullptr;
    Foundation::ClearModuleFn pfnClearModule = nullptr;
};

// Maps a module name as the program names it ("Nodolink.dll", "Nodolink")
// to this platform's file name ("Nodolink.so"). Directories in the name are
// kept; wildcards pass through ("*.dll" -> "*.so").
QString ModuleFileName(const QString& strModuleName);

class CPlatSvrMgr {
public:
    explicit CPlatSvrMgr(const QString& strSvrDir);
    // Clears and releases every loaded module (UnloadAll).
    virtual ~CPlatSvrMgr();
    CPlatSvrMgr(const CPlatSvrMgr&) = delete;
    CPlatSvrMgr& operator=(const CPlatSvrMgr&) = delete;

    void SetSvrDir(const QString& strSvrDir);
    QString SvrDir() const { return m_strSvrDir; }

    bool HasSvrBus() const { return m_pSvrBus != nullptr; }
    // The bus, created on first call; null when it cannot be created.
    CSvrBus* GetSvrBus();

    // Loads one module by name from the module directory.
    bool LoadSvr(const QString& strFileName);
    // Loads every file of the directory matching the pattern; stops at the
    // first failure (modules loaded before stay loaded).
    bool LoadByPattern(const QString& strDirWithSeparator, const QString& strPattern);
    // Loads one library, checks its three exports, runs CheckModule and
    // LoadImplObjects. A library lacking an export makes the loader clear and
    // release everything loaded so far and start over with a new, empty bus.
    // A file already loaded, under this name or any other, is refused.
    bool LoadModule(const QString& strPath, const QString& strFileName);
    // ClearModule of every module in load order, bus teardown, then release
    // of every library in load order.
    void UnloadAll();
    bool LoadSvrList(const QStringList& svrNameList);
    // Reads a module list file: one element per module, named after the
    // module's file, with the attributes "enable" (1 loads it) and "path"
    // (the library). Every element that is not loaded is logged.
    bool LoadSvrXml(const QString& strXmlPath);

    const QVector<SvrModule>& Modules() const { return m_modules; }

private:
    QString m_strSvrDir;
    CSvrBus* m_pSvrBus;
    QVector<SvrModule> m_modules;
};

} // namespace nsPlatSvrMgr
