#pragma once
// The application list of the home page ("Config/Apps.xml", "Config/Apps_Dark.xml"):
// one child element of the root per application, its nine attributes taken by
// position, whatever their names.
#include <QString>

#include <vector>

struct tagAppInfo {
    QString strName; // element name
    int index = 0;   // page of the main window
    QString iconPath;
    int iconWith = 0;
    int iconHeigth = 0;
    int btnWith = 0;
    int btnHeigth = 0;
    QString btnText;
    int btnFontSize = 0;
    QString logoPath;
};

// The list file of the current skin: the dark skin reads "Apps_Dark.xml" beside the
// given file, whatever its name.
QString AppsFileForSkin(const QString& path, bool darkSkin);

// Parses a whole application list. A document that cannot be read, is not
// well-formed or has no root element gives false with the reason in error. An
// element with fewer than nine attributes is skipped with a log line naming it;
// an attribute that is not a number reads as 0.
bool ParseAppsText(const char* text, size_t size, std::vector<tagAppInfo>* apps, QString* error);
bool ReadAppsFile(const QString& path, std::vector<tagAppInfo>* apps, QString* error);
