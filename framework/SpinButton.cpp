#include "framework/SpinButton.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <algorithm>

#include "resources/DialogStyles.h"

CSpinButtonCtrl::CSpinButtonCtrl(unsigned style, QWidget* parent)
    : QWidget(parent),
      m_style(style),
      m_accel{{0, 1}, {2, 5}, {5, 20}},
      m_repeat(WindowTimer::Make([this] { OnRepeat(); })) {}

void CSpinButtonCtrl::SetRange(int lower, int upper) {
    m_lower = lower;
    m_upper = upper;
    SetPos(m_pos);
}

int CSpinButtonCtrl::SetPos(int pos) {
    const int previous = m_pos;
    m_pos = std::clamp(pos, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
    WriteBuddy();
    return previous;
}

int CSpinButtonCtrl::GetPos() const {
    return m_pos;
}

void CSpinButtonCtrl::SetBuddy(QWidget* buddy) {
    if (m_buddy) m_buddy->removeEventFilter(this);
    m_buddy = buddy;
    if (m_buddy && (m_style & UDS_ARROWKEYS)) m_buddy->installEventFilter(this);
    WriteBuddy();
}

void CSpinButtonCtrl::SetAccel(std::vector<UDACCEL> accel) {
    if (!accel.empty()) m_accel = std::move(accel);
}

void CSpinButtonCtrl::SetRepeatDelays(int firstMs, int repeatMs) {
    m_firstDelayMs = firstMs;
    m_repeatDelayMs = repeatMs;
}

int CSpinButtonCtrl::IncrementAfter(qint64 heldMs) const {
    int increment = static_cast<int>(m_accel.front().nInc);
    for (const UDACCEL& step : m_accel)
        if (heldMs >= static_cast<qint64>(step.nSec) * 1000)
            increment = static_cast<int>(step.nInc);
    return increment;
}

void CSpinButtonCtrl::ReadBuddy() {
    if (!(m_style & UDS_SETBUDDYINT)) return;
    auto* edit = qobject_cast<QLineEdit*>(m_buddy);
    if (!edit) return;
    bool ok = false;
    const int shown = edit->text().trimmed().toInt(&ok);
    if (ok) m_pos = std::clamp(shown, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
}

void CSpinButtonCtrl::WriteBuddy() {
    if (!(m_style & UDS_SETBUDDYINT)) return;
    if (auto* edit = qobject_cast<QLineEdit*>(m_buddy)) edit->setText(QString::number(m_pos));
}

void CSpinButtonCtrl::Step(bool up, int increment) {
    if (!isEnabled()) return;
    ReadBuddy();
    NMUPDOWN nm;
    nm.hdr.hwndFrom = this;
    nm.hdr.code = UDN_DELTAPOS;
    nm.iPos = m_pos;
    // The up arrow moves towards the upper value, whichever way the range runs.
    nm.iDelta = (up == (m_upper >= m_lower)) ? increment : -increment;
    if (onDeltaPos && onDeltaPos(nm) != 0) return;
    const int lo = std::min(m_lower, m_upper), hi = std::max(m_lower, m_upper);
    int target = m_pos + nm.iDelta;
    if (target < lo || target > hi) {
        if (m_style & UDS_WRAP)
            target = target < lo ? hi : lo;
        else
            target = std::clamp(target, lo, hi);
    }
    if (target == m_pos) return;
    m_pos = target;
    WriteBuddy();
}

QSize CSpinButtonCtrl::sizeHint() const {
    return QSize(16, 22);
}

bool CSpinButtonCtrl::IsUpAt(const QPoint& point) const {
    if (m_style & UDS_HORZ) return point.x() >= width() / 2;
    return point.y() < height() / 2;
}

void CSpinButtonCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool horizontal = (m_style & UDS_HORZ) != 0;
    const QRect whole = rect();
    const QRect first = horizontal ? QRect(0, 0, whole.width() / 2, whole.height())
                                   : QRect(0, 0, whole.width(), whole.height() / 2);
    const QRect second =
        horizontal ? QRect(first.right() + 1, 0, whole.width() - first.width(), whole.height())
                   : QRect(0, first.bottom() + 1, whole.width(), whole.height() - first.height());
    // Vertical: up on top; horizontal: down (left) first.
    const QRect upRect = horizontal ? second : first;
    const QRect downRect = horizontal ? first : second;
    for (int direction : {+1, -1}) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = direction > 0 ? upRect : downRect;
        button.state |= m_held == direction ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, &painter, this);
        QStyleOption arrow = button;
        arrow.rect = button.rect.adjusted(2, 2, -2, -2);
        const QStyle::PrimitiveElement element =
            horizontal
                ? (direction > 0 ? QStyle::PE_IndicatorArrowRight : QStyle::PE_IndicatorArrowLeft)
                : (direction > 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown);
        style()->drawPrimitive(element, &arrow, &painter, this);
    }
}

void CSpinButtonCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_held) {
        event->ignore();
        return;
    }
    if (focusPolicy() & Qt::ClickFocus) setFocus(Qt::MouseFocusReason);
    const bool up = IsUpAt(event->position().toPoint());
    m_held = up ? +1 : -1;
    m_heldSinceMs = WindowTimer::NowMs();
    window()->installEventFilter(this);
    m_repeat->Start(m_firstDelayMs);
    update();
    Step(up, IncrementAfter(0));
}

void CSpinButtonCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) EndHold();
}

void CSpinButtonCtrl::EndHold() {
    m_repeat->Stop();
    if (m_held) window()->removeEventFilter(this);
    m_held = 0;
    update();
}

void CSpinButtonCtrl::OnRepeat() {
    if (!m_held) return;
    m_repeat->Start(m_repeatDelayMs);
    Step(m_held > 0, IncrementAfter(WindowTimer::NowMs() - m_heldSinceMs));
}

void CSpinButtonCtrl::hideEvent(QHideEvent* event) {
    EndHold();
    QWidget::hideEvent(event);
}

bool CSpinButtonCtrl::ArrowKey(int key, bool& up) const {
    const bool horizontal = (m_style & UDS_HORZ) != 0;
    if (key == (horizontal ? Qt::Key_Right : Qt::Key_Up)) {
        up = true;
        return true;
    }
    if (key == (horizontal ? Qt::Key_Left : Qt::Key_Down)) {
        up = false;
        return true;
    }
    return false;
}

void CSpinButtonCtrl::keyPressEvent(QKeyEvent* event) {
    bool up = false;
    if ((m_style & UDS_ARROWKEYS) && ArrowKey(event->key(), up)) {
        Step(up, IncrementAfter(0));
        return;
    }
    QWidget::keyPressEvent(event);
}

bool CSpinButtonCtrl::eventFilter(QObject* watched, QEvent* event) {
    // The hold ends when a modal window blocks the dialog, as the original loses the
    // mouse capture to a message box: no stream of steps (and boxes) follows.
    if (event->type() == QEvent::WindowBlocked && m_held) EndHold();
    if (watched == m_buddy && event->type() == QEvent::KeyPress) {
        bool up = false;
        if (ArrowKey(static_cast<QKeyEvent*>(event)->key(), up)) {
            Step(up, IncrementAfter(0));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
