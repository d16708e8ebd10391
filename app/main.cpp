#include <strings.h>

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/MURMOApp.h"
#include "app/cli/TerminalModes.h"
#include "core/MessageBox.h"
#include "dictionary/DictionaryLocation.h"
#include "framework/Font.h"
#include "framework/WinApp.h"
#include "reading/MorphAnalyzer.h"
#include "resources/Resources.h"

namespace {

// As GNU tools have it: the program's name and version, then the libraries it uses.
int PrintVersion(const std::string& mecabDictionary) {
    std::printf("murmo (ミュルモ) %s\n", VersionInfo().fileVersion);
    std::printf("Qt %s\n", qVersion());
    for (const std::string& line : LibraryVersionLines(mecabDictionary))
        std::printf("%s\n", line.c_str());
    return FinishOutput();
}

// The options QApplication takes from the command line itself (with one dash or two).
bool IsQtOption(const QString& option) {
    static const char* const kQtOptions[] = {"platform",      "platformpluginpath",
                                             "platformtheme", "plugin",
                                             "qmljsdebugger", "qwindowgeometry",
                                             "qwindowicon",   "qwindowtitle",
                                             "reverse",       "session",
                                             "style",         "stylesheet",
                                             "widgetcount",   "display",
                                             "geometry",      "title",
                                             "icon",          "name",
                                             "visual",        "ncols",
                                             "cmap",          "nograb",
                                             "dograb",        "sync",
                                             "dialogs",       "fontengine",
                                             "testability"};
    QString name = option.mid(option.startsWith(QLatin1String("--")) ? 2 : 1);
    name = name.left(name.indexOf(QLatin1Char('=')));
    for (const char* known : kQtOptions)
        if (name == QLatin1String(known)) return true;
    return false;
}

// The first switch of the command line that the window does not know, or empty.
QString UnknownSwitch(int argc, char** argv) {
    CCommandLineInfo parsed;
    CWinApp::ParseArguments(CWinApp::Arguments(argc, argv), parsed);
    return parsed.m_strUnknownSwitch;
}

bool HasPrintSwitch(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--") == 0) break;
        if ((arg[0] == '/' || arg[0] == '-') &&
            (strcasecmp(arg + 1, "p") == 0 || strcasecmp(arg + 1, "pt") == 0))
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mecabDictionary;
    if (!TakePathOption(argc, argv, kMecabDictionaryOption, &mecabDictionary)) {
        std::fputs("murmo: --mecab-dictionary には MeCab の辞書のフォルダを続けます\n", stderr);
        return 2;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) return PrintVersion(mecabDictionary);
    std::string dictionaryOption;
    if (!TakeDictionaryOption(argc, argv, &dictionaryOption)) {
        std::fputs("murmo: --dictionary には辞書ファイルのパスを続けます\n", stderr);
        return 2;
    }
    const DictionaryLocation dictionary = LocateDictionary(dictionaryOption);
    int status = RunTerminalMode(argc, argv, dictionary, mecabDictionary);
    if (status >= 0) return status;
    theApp.SetDictionaryLocation(dictionary);
    theApp.SetMecabDictionary(mecabDictionary);
    // The print switches open no window: without a display they still print, on the
    // offscreen platform. There, or on any platform that shows nothing (offscreen,
    // minimal), a message box would wait for an answer nobody can give: the messages go
    // to standard error, the question takes the answer that loses nothing, and the exit
    // status tells how it went.
    const bool printing = HasPrintSwitch(argc, argv);
    if (printing && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A switch that is neither the window's nor Qt's is refused before Qt needs a display;
    // what Qt leaves of its own options is looked at again below.
    if (const QString unknown = UnknownSwitch(argc, argv);
        !unknown.isEmpty() && !IsQtOption(unknown))
        return UnknownOptionError(unknown.toStdString());
    QApplication app(argc, argv);
    StandardErrorMessages standardError;
    const QString platform = QGuiApplication::platformName();
    if (printing &&
        (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")))
        SetMessageBoxHandler(&standardError);
    // What is left after Qt took its own options: a switch the window does not know is
    // refused, as the terminal modes refuse theirs.
    if (const QString unknown = UnknownSwitch(argc, argv); !unknown.isEmpty())
        return UnknownOptionError(unknown.toStdString());
    // Qt's own dialogs (files, fonts, printing) and context menus in Japanese, like the rest.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_ja"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTexts);
    InstallFontStyleNames();  // after Qt's texts, so that it is asked first
    return theApp.Run(argc, argv);
}
