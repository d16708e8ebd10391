#include "framework/ScrollBar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>
#include <algorithm>

namespace {

// The platform's repeat timing for a held arrow or page area.
constexpr int kFirstDelayMs = 200;
constexpr int kRepeatDelayMs = 50;

}  // namespace

CScrollBar::CScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent),
      m_orientation(orientation),
      m_repeat(WindowTimer::Make([this] { OnRepeat(); })) {
    setAttribute(Qt::WA_Hover);
}

void CScrollBar::SetScrollRange(int minPos, int maxPos) {
    m_min = minPos;
    m_max = maxPos;
    m_pos = std::clamp(m_pos, std::min(m_min, m_max), std::max(m_min, m_max));
    update();
}

void CScrollBar::GetScrollRange(int* minPos, int* maxPos) const {
    if (minPos) *minPos = m_min;
    if (maxPos) *maxPos = m_max;
}

int CScrollBar::SetScrollPos(int pos) {
    const int previous = m_pos;
    m_pos = std::clamp(pos, std::min(m_min, m_max), std::max(m_min, m_max));
    update();
    return previous;
}

QSize CScrollBar::sizeHint() const {
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return m_orientation == Qt::Vertical ? QSize(extent, 4 * extent) : QSize(4 * extent, extent);
}

void CScrollBar::InitStyleOption(QStyleOptionSlider* option) const {
    option->initFrom(this);
    option->subControls = QStyle::SC_All;
    option->orientation = m_orientation;
    if (m_orientation == Qt::Horizontal) option->state |= QStyle::State_Horizontal;
    option->minimum = std::min(m_min, m_max);
    option->maximum = std::max(m_min, m_max);
    option->sliderValue = m_pos;
    option->sliderPosition = GetTrackPos();
    option->singleStep = 1;
    option->pageStep = 0;  // no page size: the style's smallest thumb
    option->upsideDown = false;
    option->activeSubControls = m_pressed;
    if (m_pressed != QStyle::SC_None) option->state |= QStyle::State_Sunken;
}

QRect CScrollBar::PartRect(QStyle::SubControl part) const {
    QStyleOptionSlider option;
    InitStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, part, this);
}

QStyle::SubControl CScrollBar::PartAt(const QPoint& point) const {
    QStyleOptionSlider option;
    InitStyleOption(&option);
    return style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, point, this);
}

void CScrollBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionSlider option;
    InitStyleOption(&option);
    style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
}

void CScrollBar::Send(unsigned code, int pos) {
    if (onScroll) onScroll(code, pos);
}

int CScrollBar::TrackPosAt(const QPoint& point) const {
    const QRect groove = PartRect(QStyle::SC_ScrollBarGroove);
    const QRect thumb = PartRect(QStyle::SC_ScrollBarSlider);
    const bool vertical = m_orientation == Qt::Vertical;
    const int start =
        (vertical ? point.y() - groove.top() : point.x() - groove.left()) - m_grabOffset;
    const int span = vertical ? groove.height() - thumb.height() : groove.width() - thumb.width();
    return QStyle::sliderValueFromPosition(std::min(m_min, m_max), std::max(m_min, m_max), start,
                                           std::max(span, 0));
}

void CScrollBar::RepeatPressedPart() {
    // The page areas repeat only while the mouse is still on the same side of the thumb,
    // which moves as the owner sets new positions.
    if (PartAt(m_mouse) != m_pressed) return;
    switch (m_pressed) {
        case QStyle::SC_ScrollBarSubLine:
            Send(SB_LINEUP);
            break;
        case QStyle::SC_ScrollBarAddLine:
            Send(SB_LINEDOWN);
            break;
        case QStyle::SC_ScrollBarSubPage:
            Send(SB_PAGEUP);
            break;
        case QStyle::SC_ScrollBarAddPage:
            Send(SB_PAGEDOWN);
            break;
        default:
            break;
    }
}

void CScrollBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_pressed != QStyle::SC_None) {
        event->ignore();
        return;
    }
    if (focusPolicy() & Qt::ClickFocus) setFocus(Qt::MouseFocusReason);
    m_mouse = event->position().toPoint();
    m_pressed = PartAt(m_mouse);
    if (m_pressed == QStyle::SC_ScrollBarSlider) {
        const QRect thumb = PartRect(QStyle::SC_ScrollBarSlider);
        m_grabOffset =
            m_orientation == Qt::Vertical ? m_mouse.y() - thumb.top() : m_mouse.x() - thumb.left();
        m_tracking = true;
        m_trackPos = m_pos;
        window()->installEventFilter(this);
    } else if (m_pressed == QStyle::SC_ScrollBarSubLine ||
               m_pressed == QStyle::SC_ScrollBarAddLine ||
               m_pressed == QStyle::SC_ScrollBarSubPage ||
               m_pressed == QStyle::SC_ScrollBarAddPage) {
        window()->installEventFilter(this);
        m_repeat->Start(kFirstDelayMs);
        RepeatPressedPart();
    } else {
        m_pressed = QStyle::SC_None;
    }
    update();
}

void CScrollBar::mouseMoveEvent(QMouseEvent* event) {
    m_mouse = event->position().toPoint();
    if (!m_tracking) return;
    const int pos = TrackPosAt(m_mouse);
    if (pos == m_trackPos) return;
    m_trackPos = pos;
    update();
    Send(SB_THUMBTRACK, pos);
}

void CScrollBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_pressed == QStyle::SC_None) return;
    m_mouse = event->position().toPoint();
    EndPress();
}

void CScrollBar::EndPress() {
    const bool tracking = m_tracking;
    const int trackPos = m_trackPos;
    CancelPress();
    if (tracking) Send(SB_THUMBPOSITION, trackPos);
    Send(SB_ENDSCROLL);
}

void CScrollBar::OnRepeat() {
    m_repeat->Start(kRepeatDelayMs);
    RepeatPressedPart();
}

void CScrollBar::CancelPress() {
    m_repeat->Stop();
    m_pressed = QStyle::SC_None;
    m_tracking = false;
    window()->removeEventFilter(this);
    update();
}

void CScrollBar::hideEvent(QHideEvent* event) {
    CancelPress();
    QWidget::hideEvent(event);
}

bool CScrollBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowBlocked && m_pressed != QStyle::SC_None) CancelPress();
    return QWidget::eventFilter(watched, event);
}

namespace {

// The scroll code of a key, or -1 for a key the bar does not take.
int KeyCode(int key) {
    switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Left:
            return SB_LINEUP;
        case Qt::Key_Down:
        case Qt::Key_Right:
            return SB_LINEDOWN;
        case Qt::Key_PageUp:
            return SB_PAGEUP;
        case Qt::Key_PageDown:
            return SB_PAGEDOWN;
        case Qt::Key_Home:
            return SB_TOP;
        case Qt::Key_End:
            return SB_BOTTOM;
        default:
            return -1;
    }
}

}  // namespace

void CScrollBar::keyPressEvent(QKeyEvent* event) {
    const int code = KeyCode(event->key());
    if (code < 0 || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    m_keyHeld = true;
    Send(static_cast<unsigned>(code));
}

void CScrollBar::keyReleaseEvent(QKeyEvent* event) {
    if (KeyCode(event->key()) < 0 || event->isAutoRepeat() || !m_keyHeld) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    m_keyHeld = false;
    Send(SB_ENDSCROLL);
}
