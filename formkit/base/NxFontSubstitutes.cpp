#include "NxFontSubstitutes.h"

#include <QCoreApplication>
#include <QFont>
#include <QStringList>

namespace NXGUI {

void InstallFontSubstitutes()
{
    const QStringList sans{"WenQuanYi Zen Hei", "Noto Sans CJK SC", "DejaVu Sans"};
    const QStringList mono{"WenQuanYi Zen Hei Mono", "DejaVu Sans Mono", "WenQuanYi Zen Hei"};
    const char* const sansNames[] = {
        "Microsoft YaHei",
        "MicrosoftYaHei",
        "Microsoft YaHei UI",
        "\xe5\xbe\xae\xe8\xbd\xaf\xe9\x9b\x85\xe9\xbb\x91",
        "SimSun",
        "simSun",
        "simsun",
        "NSimSun",
        "\xe5\xae\x8b\xe4\xbd\x93",
        "SimHei",
        "simHei",
        "\xe9\xbb\x91\xe4\xbd\x93",
        "simKai",
        "KaiTi",
        "\xe6\xa5\xb7\xe4\xbd\x93",
        "FZHTJW",
        "FZKTJW",
        "Agency FB",
        "Segoe UI",
        "Tahoma",
        "Arial",
    };
    for (const char* name : sansNames)
        QFont::insertSubstitutions(QString::fromUtf8(name), sans);
    for (const char* name : {"Monaco", "Consolas", "Courier New"})
        QFont::insertSubstitutions(QString::fromLatin1(name), mono);
}

// Every program that links the kit gets the mapping as soon as its
// application object exists; calling the function again adds nothing.
Q_COREAPP_STARTUP_FUNCTION(InstallFontSubstitutes)

} // namespace NXGUI
