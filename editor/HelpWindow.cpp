#include "editor/HelpWindow.h"

#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <algorithm>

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

// Closes the window it watches when Escape reaches it unused.
class CloseOnEscape : public QObject {
public:
    explicit CloseOnEscape(QWidget* window) : QObject(window), m_window(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
            m_window->close();
            return true;
        }
        return false;
    }

private:
    QWidget* m_window;
};

QPointer<QTextBrowser>& Window() {
    static QPointer<QTextBrowser> window;
    return window;
}

// A new window: at most 720 × 640, whole on the screen of its owner (or the primary one),
// centred over the owner. A window of its own is otherwise put where the platform likes,
// which may be off the screen or half beyond its edge.
void PlaceOnScreen(QWidget& window, QWidget* owner) {
    QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 720, 640);
    // Room for the window's frame, which the desktop adds around it.
    constexpr int kFrame = 40;
    const QSize size(std::min(720, area.width() - kFrame), std::min(640, area.height() - kFrame));
    window.resize(size);
    const QPoint centre =
        owner && owner->isVisible() ? owner->frameGeometry().center() : area.center();
    QRect placed(QPoint(), size);
    placed.moveCenter(centre);
    placed.moveLeft(
        std::clamp(placed.left(), area.left(), area.right() - size.width() - kFrame / 2));
    placed.moveTop(std::clamp(placed.top(), area.top(), area.bottom() - size.height() - kFrame));
    window.move(placed.topLeft());
}

}  // namespace

QString ReadHelpResource(const QString& name) {
    static const bool registered = (InitHelpResource(), true);
    (void)registered;
    QFile file(QStringLiteral(":/help/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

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
        PlaceOnScreen(*window, owner);
        // Escape closes the window, as it closes the program's dialogs.
        window->installEventFilter(new CloseOnEscape(window));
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
