#pragma once
// A scroll bar control as the original platform has it: the control never moves its
// own position. Each mouse or keyboard action is reported to the owner as a scroll code
// (SB_LINEUP ... SB_ENDSCROLL), and the owner sets the new position. While the thumb is
// dragged it follows the mouse at the track position; on release it is drawn at the
// position again, wherever the owner left it. When a modal window (a message box shown
// by the owner) blocks the dialog, a held arrow stops repeating, as the original loses
// the mouse capture then.
#include <QStyle>
#include <QWidget>
#include <functional>
#include <memory>

#include "framework/WindowTimer.h"

class QStyleOptionSlider;

// Scroll codes of WM_VSCROLL / WM_HSCROLL, with the values of the original platform.
enum : unsigned {
    SB_LINEUP = 0,
    SB_LINELEFT = 0,
    SB_LINEDOWN = 1,
    SB_LINERIGHT = 1,
    SB_PAGEUP = 2,
    SB_PAGELEFT = 2,
    SB_PAGEDOWN = 3,
    SB_PAGERIGHT = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_LEFT = 6,
    SB_BOTTOM = 7,
    SB_RIGHT = 7,
    SB_ENDSCROLL = 8,
};

class CScrollBar : public QWidget {
public:
    explicit CScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    void SetScrollRange(int minPos, int maxPos);
    void GetScrollRange(int* minPos, int* maxPos) const;
    // Sets the position (kept within the range) and returns the previous one.
    int SetScrollPos(int pos);
    int GetScrollPos() const { return m_pos; }
    // Where the thumb is while it is dragged (the position otherwise).
    int GetTrackPos() const { return m_tracking ? m_trackPos : m_pos; }
    Qt::Orientation Orientation() const { return m_orientation; }

    // Receives every scroll code with the thumb position for SB_THUMBTRACK and
    // SB_THUMBPOSITION (0 for the others).
    std::function<void(unsigned code, int pos)> onScroll;

    // Where a part of the bar lies (for tests that press it).
    QRect PartRect(QStyle::SubControl part) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitStyleOption(QStyleOptionSlider* option) const;
    QStyle::SubControl PartAt(const QPoint& point) const;
    void Send(unsigned code, int pos = 0);
    void RepeatPressedPart();  // the action of the pressed arrow or page area
    void OnRepeat();
    int TrackPosAt(const QPoint& point) const;
    void EndPress();
    void CancelPress();  // the press ends without more codes

    Qt::Orientation m_orientation;
    int m_min = 0, m_max = 0, m_pos = 0;  // a control starts with an empty range
    QStyle::SubControl m_pressed = QStyle::SC_None;
    bool m_tracking = false;
    int m_trackPos = 0;
    int m_grabOffset = 0;  // mouse offset into the thumb when the drag began
    QPoint m_mouse;
    std::unique_ptr<WindowTimer> m_repeat;
    bool m_keyHeld = false;
};
