#pragma once
// The up-down control of the original platform. Its range runs from a lower to an upper
// value, and the up arrow moves towards the upper one; the default range is 100 to 0,
// so by default the up arrow proposes -1 and the down arrow +1. Every step is first
// proposed to the owner (UDN_DELTAPOS with the position and the change), which may
// alter or refuse it; only then does the control move its position, kept within the
// range. While an arrow is held the steps repeat and grow (acceleration); a modal
// window that blocks the dialog (a message box shown by the owner) ends the hold.
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/WindowTimer.h"

// Notification header and the up-down notification, as the platform passes them.
struct NMHDR {
    QWidget* hwndFrom = nullptr;
    unsigned idFrom = 0;
    unsigned code = 0;
};
struct NMUPDOWN {
    NMHDR hdr;
    int iPos = 0;    // the position before the step
    int iDelta = 0;  // the proposed change; the owner may alter it
};
constexpr unsigned UDN_DELTAPOS = 0u - 722u;  // UDN_FIRST - 1

// One acceleration step: from nSec seconds of holding on, each step is nInc.
struct UDACCEL {
    unsigned nSec;
    unsigned nInc;
};

class CSpinButtonCtrl : public QWidget {
public:
    CSpinButtonCtrl(unsigned style, QWidget* parent = nullptr);

    void SetRange(int lower, int upper);
    // Sets the position (kept within the range) and returns the previous one.
    int SetPos(int pos);
    int GetPos() const;
    void SetBuddy(QWidget* buddy);
    void SetAccel(std::vector<UDACCEL> accel);

    // The change of one step after an arrow has been held for heldMs milliseconds.
    int IncrementAfter(qint64 heldMs) const;
    // What one press of an arrow (or an arrow key) does: propose, then move.
    void Step(bool up, int increment = 1);

    // The owner's answer to a proposed step: 0 accepts (with nm.iDelta as the change),
    // anything else refuses.
    std::function<int(NMUPDOWN& nm)> onDeltaPos;

    // Repeat timing of a held arrow: first repeat after firstMs, then every repeatMs.
    void SetRepeatDelays(int firstMs, int repeatMs);
    bool IsHeld() const { return m_held != 0; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsUpAt(const QPoint& point) const;
    void EndHold();
    void OnRepeat();
    bool ArrowKey(int key, bool& up) const;
    void ReadBuddy();
    void WriteBuddy();

    unsigned m_style;
    int m_lower = 100, m_upper = 0, m_pos = 0;
    QWidget* m_buddy = nullptr;
    std::vector<UDACCEL> m_accel;
    int m_held = 0;  // +1 up arrow held, -1 down arrow held, 0 none
    int64_t m_heldSinceMs = 0;
    std::unique_ptr<WindowTimer> m_repeat;
    int m_firstDelayMs = 500, m_repeatDelayMs = 50;
};
