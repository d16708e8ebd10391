#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>
#include <cstring>

#include "app/MURMOApp.h"
#include "app/cli/TerminalModes.h"
#include "resources/Resources.h"

namespace {

int PrintVersion() {
    const VersionInfoDef& info = VersionInfo();
    std::printf("murmo %s\n", info.fileVersion);
    for (const auto& entry : info.strings)
        if (entry[0] && entry[1] && *entry[1]) std::printf("%s: %s\n", entry[0], entry[1]);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) return PrintVersion();
    int status = RunTerminalMode(argc, argv);
    if (status >= 0) return status;
    QApplication app(argc, argv);
    // Qt's own dialogs (files, fonts, printing) and context menus in Japanese, like the rest.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_ja"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTexts);
    return theApp.Run(argc, argv);
}
