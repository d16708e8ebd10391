#include "editor/HelpWindow.h"

#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

// The manual lives in the resource file help.qrc of this library; a static library
// registers its resources only when asked. Outside any namespace, as the macro needs.
static void InitHelpResource() {
    Q_INIT_RESOURCE(help);
}

namespace {

const QString kEmbeddedManual = QStringLiteral(":/help/MURMO.HLP");

QString& PathOverride() {
    static QString path;
    return path;
}

QPointer<QTextBrowser>& Window() {
    static QPointer<QTextBrowser> window;
    return window;
}

}  // namespace

QString HelpFilePath() {
    return PathOverride().isEmpty() ? kEmbeddedManual : PathOverride();
}

void SetHelpFilePath(const QString& path) {
    PathOverride() = path;
}

QTextBrowser* HelpWindow() {
    return Window().data();
}

bool ShowHelpManual(QWidget* owner) {
    static const bool registered = (InitHelpResource(), true);
    (void)registered;

    const QString path = HelpFilePath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray html = file.readAll();
    if (html.isEmpty()) return false;

    QPointer<QTextBrowser>& window = Window();
    if (!window) {
        window = new QTextBrowser(owner);
        window->setWindowFlag(Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setObjectName(QStringLiteral("HelpWindow"));
        window->setOpenExternalLinks(true);
        window->resize(720, 640);
    }
    // The source is set from a URL so that links between sections of the manual work.
    const QUrl url = path.startsWith(QLatin1Char(':')) ? QUrl(QStringLiteral("qrc") + path)
                                                       : QUrl::fromLocalFile(path);
    window->setSource(url, QTextDocument::HtmlResource);
    if (window->document()->isEmpty()) window->setHtml(QString::fromUtf8(html));
    window->setWindowTitle(window->documentTitle().isEmpty() ? QStringLiteral("MURMO ヘルプ")
                                                             : window->documentTitle());
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}
