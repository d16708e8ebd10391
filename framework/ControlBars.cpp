#include "framework/ControlBars.h"

#include <QEvent>
#include <QIcon>
#include <QPixmap>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "framework/Frame.h"
#include "framework/MenuBuilder.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"

int KeyIndicatorState(unsigned indicatorId);  // KeyState.cpp

int (*CStatusBar::s_keyState)(unsigned) = &KeyIndicatorState;

CToolBar::CToolBar() {
    setObjectName(QStringLiteral("ToolBar"));
}

bool CToolBar::Create(CFrameWnd* frame, unsigned style, unsigned) {
    m_frame = dynamic_cast<CMDIFrameWnd*>(frame);
    if (!frame) return false;
    setParent(frame);
    setWindowTitle(QStringLiteral("ﾂｰﾙ ﾊﾞｰ"));
    frame->m_toolBar = this;
    frame->addToolBar((style & CBRS_BOTTOM) ? Qt::BottomToolBarArea : Qt::TopToolBarArea, this);
    SetBarStyle(style);
    return true;
}

namespace {

// 16-colour button images are drawn on the light grey of the button face: that grey
// becomes transparent.
QImage WithClearFace(QImage strip) {
    if (strip.hasAlphaChannel()) return strip;
    const qreal ratio = strip.devicePixelRatio();
    strip = strip.convertToFormat(QImage::Format_ARGB32);
    strip.setDevicePixelRatio(ratio);
    const QRgb face = qRgb(192, 192, 192);
    for (int y = 0; y < strip.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
        for (int x = 0; x < strip.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (face & 0xFFFFFF)) line[x] = 0;
    }
    return strip;
}

// The pixel ratios of today's screens (and of the frame's own screen), so that a button
// shows pictures drawn for its screen instead of scaled-up ones.
std::vector<qreal> PictureRatios(const QWidget* frame) {
    std::vector<qreal> ratios = {1, 1.25, 1.5, 1.75, 2, 2.5, 3};
    const qreal own = frame->devicePixelRatioF();
    if (std::find(ratios.begin(), ratios.end(), own) == ratios.end()) ratios.push_back(own);
    return ratios;
}

}  // namespace

bool CToolBar::LoadToolBar(unsigned id) {
    const ToolbarDef* def = FindToolbar(id);
    if (!def || ToolbarBitmap(id).isNull() || !m_frame) return false;
    std::vector<QImage> strips;
    for (qreal ratio : PictureRatios(m_frame))
        strips.push_back(WithClearFace(ToolbarBitmap(id, ratio)));
    setIconSize(QSize(def->imageWidth, def->imageHeight));
    int image = 0;
    for (int i = 0; i < def->count; ++i) {
        unsigned command = def->commands[i];
        m_commands.push_back(command);
        if (command == 0) {
            m_slots.push_back(addSeparator());
            continue;
        }
        QAction* action = m_frame->GetMenuBuilder().MakeCommandAction(QString(), command, this);
        QIcon icon;
        for (const QImage& strip : strips) {
            const qreal ratio = strip.devicePixelRatio();
            const QRect cell(qRound(image * def->imageWidth * ratio), 0,
                             qRound(def->imageWidth * ratio), qRound(def->imageHeight * ratio));
            QImage picture = strip.copy(cell);
            picture.setDevicePixelRatio(ratio);
            icon.addPixmap(QPixmap::fromImage(picture));
        }
        ++image;
        action->setIcon(icon);
        if (action->toolTip().isEmpty()) action->setToolTip(QString());
        addAction(action);
        // A screen reader says the button's tip, as a pointer over it shows.
        if (QWidget* button = widgetForAction(action))
            button->setAccessibleName(action->toolTip().isEmpty() ? action->statusTip()
                                                                  : action->toolTip());
        m_slots.push_back(action);
    }
    return true;
}

QAction* CToolBar::ButtonAction(int slot) const {
    return slot >= 0 && slot < static_cast<int>(m_slots.size()) ? m_slots[slot] : nullptr;
}

bool CToolBar::event(QEvent* event) {
    // Qt shows a bar that was dropped away from the frame as a frameless tool window
    // (while it is being dragged it also bypasses the window manager: left alone then).
    if (event->type() == QEvent::Show && isWindow()) {
        const Qt::WindowFlags flags = windowFlags();
        if ((flags & Qt::FramelessWindowHint) && !(flags & Qt::X11BypassWindowManagerHint))
            QTimer::singleShot(0, this, &CToolBar::DecorateFloating);
    }
    return QToolBar::event(event);
}

void CToolBar::DecorateFloating() {
    const Qt::WindowFlags flags = windowFlags();
    if (!isWindow() || isHidden() || !(flags & Qt::FramelessWindowHint) ||
        (flags & Qt::X11BypassWindowManagerHint))
        return;
    const QPoint where = pos();
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    move(where);
    show();
}

void CToolBar::SetBarStyle(unsigned style) {
    m_barStyle = style;
    setFloatable((style & (CBRS_FLOAT_MULTI | CBRS_SIZE_DYNAMIC)) != 0);
    setMovable(true);
    // Tool tips and fly-by prompts are shown only with their style bits.
    for (QAction* action : m_slots) {
        if (!action || action->isSeparator()) continue;
        unsigned id = MenuBuilder::CommandOf(action);
        QString text = LoadString(id);
        action->setStatusTip((style & CBRS_FLYBY) ? text.section(QLatin1Char('\n'), 0, 0)
                                                  : QString());
        action->setToolTip((style & CBRS_TOOLTIPS) ? text.section(QLatin1Char('\n'), 1, 1)
                                                   : QString());
    }
}

void CToolBar::EnableDocking(unsigned style) {
    Qt::ToolBarAreas areas;
    if (style & CBRS_ALIGN_TOP) areas |= Qt::TopToolBarArea;
    if (style & CBRS_ALIGN_BOTTOM) areas |= Qt::BottomToolBarArea;
    if (style & CBRS_ALIGN_LEFT) areas |= Qt::LeftToolBarArea;
    if (style & CBRS_ALIGN_RIGHT) areas |= Qt::RightToolBarArea;
    setAllowedAreas(areas);
}

CStatusBar::CStatusBar() {
    setObjectName(QStringLiteral("StatusBar"));
}

bool CStatusBar::Create(CFrameWnd* frame, unsigned, unsigned) {
    if (!frame) return false;
    frame->m_statusBar = this;
    setAccessibleName(QStringLiteral("ｽﾃｰﾀｽ ﾊﾞｰ"));
    frame->setStatusBar(this);
    return true;
}

bool CStatusBar::SetIndicators(const unsigned* ids, int count) {
    for (int i = 0; i < count; ++i) {
        if (ids[i] == ID_SEPARATOR) {
            if (m_message) continue;
            m_message = new QLabel(this);
            m_message->setObjectName(QStringLiteral("MessagePane"));
            addWidget(m_message, 1);
            // The document's panes come first among the panes at the right.
            for (QLabel** pane : {&m_place, &m_encoding}) {
                *pane = new QLabel(this);
                (*pane)->setAlignment(Qt::AlignCenter);
                (*pane)->setContentsMargins(6, 0, 6, 0);
                addPermanentWidget(*pane);
            }
            m_place->setObjectName(QStringLiteral("PlacePane"));
            m_encoding->setObjectName(QStringLiteral("EncodingPane"));
            continue;
        }
        QString text = LoadString(ids[i]);
        if (text.isEmpty()) return false;
        auto* pane = new QLabel(this);
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        pane->setAlignment(Qt::AlignCenter);
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(text) + 12);
        pane->setObjectName(QStringLiteral("Indicator%1").arg(ids[i]));
        addPermanentWidget(pane);
        m_indicators.emplace_back(ids[i], pane);
    }
    ShowIdle();
    UpdateIndicators();
    return true;
}

// The idle text and every prompt are shown in the message pane itself, so that they
// all start at the same place.
void CStatusBar::SetMessage(const QString& text) {
    if (text.isEmpty())
        ShowIdle();
    else if (m_message)
        m_message->setText(text);
}

QString CStatusBar::MessageText() const {
    return m_message ? m_message->text() : QString();
}

void CStatusBar::ShowIdle() {
    if (m_message) m_message->setText(LoadString(AFX_IDS_IDLEMESSAGE));
}

void CStatusBar::UpdateIndicators() {
    for (auto& [id, pane] : m_indicators) {
        QString text = s_keyState && s_keyState(id) == 1 ? LoadString(id) : QString();
        if (pane->text() != text) pane->setText(text);
    }
}

void CStatusBar::SetDocumentPanes(const QString& place, const QString& encoding) {
    if (m_place && m_place->text() != place) m_place->setText(place);
    if (m_encoding && m_encoding->text() != encoding) m_encoding->setText(encoding);
}

QString CStatusBar::IndicatorText(unsigned id) const {
    for (const auto& [paneId, pane] : m_indicators)
        if (paneId == id) return pane->text();
    return QString();
}
