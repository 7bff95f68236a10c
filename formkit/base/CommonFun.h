#pragma once

// Skin paths, style sheets, the process-wide texts set at start-up, and a few
// helpers on configuration files and byte-limited strings.
#include <formkit/FormkitExport.h>

#include <QString>

class QWidget;

namespace NXGUI {

enum E_SKIN_TYPE {
    SKIN_TYPE_DEFAULT = 0,
    SKIN_TYPE_DARK = 1
};

// Process-wide texts; written once at start-up on the GUI thread.
FORMKIT_EXPORT void SetSkinVersion(const QString& version);
FORMKIT_EXPORT QString GetSkinVersion();
FORMKIT_EXPORT void SetLanguage(const QString& language);
FORMKIT_EXPORT QString GetLanguage();
FORMKIT_EXPORT void SetHttpsEnable(const QString& text);
FORMKIT_EXPORT bool GetHttpsEnable();

class FORMKIT_EXPORT CommonFun {
public:
    // "./Skin/<SkinStyle/SkinFolder>", or "./Skin/DustyBlue" when unset.
    static QString GetSkinFolderPath();
    static E_SKIN_TYPE GetSkinType();
    // "<current path>/Skin/<skin version>/<module>/<file>"; existence not checked.
    static QString GetSkinPath(const QString& module, const QString& file);
    static QString GetSkinPathEx(const QString& subPath);
    // Reads one style-sheet file of the skin tree and applies it when not empty.
    // An empty file name means "<class name without namespace>.css".
    static void SetStyleSheet(QWidget* widget, const QString& folder, const QString& file = QString(),
                              const QString& module = QString());
    static void SetStyleSheetEx(QWidget* widget, const QString& file, const QString& subPath);
    static bool GetHttpsEnableStatus();
    // True when the text holds nothing but ASCII and ideographic spaces.
    static bool IsQStrEmpty(const QString& text);
    // True when one of the first ten bytes of the file's first line is above 0x01.
    static bool CheckFileHasData(const QString& path);
    // Keeps "<path>.usertmp" as a copy of a file that holds data.
    static void BackupConfigFile(const QString& path);
    // Restores a file without data from its ".usertmp" copy; returns path.
    static QString GetHasBackupConfigFileName(const QString& path);
    // Longest prefix (whole characters) whose encoded form fits in maxBytes.
    static QString GetUtf8ValidByteLenString(const QString& text, int maxBytes);
    static QString GetLocal8BitValidByteLenString(const QString& text, int maxBytes);
};

} // namespace NXGUI
