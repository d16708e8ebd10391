#pragma once
// The toolbar and the status bar of the main frame.
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <vector>

#include "resources/ResourceIds.h"

class CFrameWnd;
class CMDIFrameWnd;

// Bar style bits used by the frame's create handler.
constexpr unsigned CBRS_TOOLTIPS = 0x0010;
constexpr unsigned CBRS_FLYBY = 0x0020;
constexpr unsigned CBRS_FLOAT_MULTI = 0x0040;
constexpr unsigned CBRS_SIZE_DYNAMIC = 0x0004;
constexpr unsigned CBRS_ALIGN_LEFT = 0x1000;
constexpr unsigned CBRS_ALIGN_TOP = 0x2000;
constexpr unsigned CBRS_ALIGN_RIGHT = 0x4000;
constexpr unsigned CBRS_ALIGN_BOTTOM = 0x8000;
constexpr unsigned CBRS_ALIGN_ANY = 0xF000;
constexpr unsigned CBRS_TOP = CBRS_ALIGN_TOP;
constexpr unsigned CBRS_BOTTOM = CBRS_ALIGN_BOTTOM;

class CToolBar : public QToolBar {
public:
    CToolBar();
    // Creates the bar as a child of frame with control id (the main toolbar's id is also
    // its show/hide command).
    bool Create(CFrameWnd* frame, unsigned style = CBRS_TOP, unsigned id = AFX_IDW_TOOLBAR);
    // Loads the buttons of toolbar resource id: one action per slot sending its command,
    // images cut from the strip, prompts and tool tips from the string table.
    bool LoadToolBar(unsigned id);
    unsigned GetBarStyle() const { return m_barStyle; }
    void SetBarStyle(unsigned style);
    void EnableDocking(unsigned style);

    // The command of each slot, 0 for separators.
    const std::vector<unsigned>& Commands() const { return m_commands; }
    QAction* ButtonAction(int slot) const;

protected:
    bool event(QEvent* event) override;

private:
    // A floating bar gets the desktop's caption with its title and a close box; Qt makes
    // floating bars bare windows.
    void DecorateFloating();

    CMDIFrameWnd* m_frame = nullptr;
    unsigned m_barStyle = 0;
    std::vector<unsigned> m_commands;
    std::vector<QAction*> m_slots;
};

class CStatusBar : public QStatusBar {
public:
    CStatusBar();
    bool Create(CFrameWnd* frame, unsigned style = CBRS_BOTTOM, unsigned id = AFX_IDW_STATUS_BAR);
    // Panes: the message pane for ID_SEPARATOR, an indicator for every other id (its
    // text from the string table, shown while the key state is on).
    bool SetIndicators(const unsigned* ids, int count);

    void SetMessage(const QString& text);
    QString MessageText() const;
    // The idle text "ﾚﾃﾞｨ".
    void ShowIdle();
    // Reads the lock keys and shows or blanks the indicators.
    void UpdateIndicators();
    QString IndicatorText(unsigned id) const;  // what the pane shows now ("" when off)
    // The panes of the active document: the caret's place and the text's encoding
    // (both empty while no document is active).
    void SetDocumentPanes(const QString& place, const QString& encoding);
    QString PlaceText() const { return m_place ? m_place->text() : QString(); }
    QString EncodingText() const { return m_encoding ? m_encoding->text() : QString(); }

    // Key state of an indicator: 1 on, 0 off, -1 when the platform cannot tell. Tests
    // may replace it.
    static int (*s_keyState)(unsigned indicatorId);

private:
    QLabel* m_message = nullptr;
    QLabel* m_place = nullptr;
    QLabel* m_encoding = nullptr;
    std::vector<std::pair<unsigned, QLabel*>> m_indicators;
};
