#include "framework/View.h"

#include <algorithm>
#include <cstdint>

#include "core/TimerInterval.h"
#include "framework/Document.h"
#include "framework/Frame.h"
#include "framework/Printing.h"
#include "resources/ResourceIds.h"

CView::CView() {
    // The program never splits its windows: the pane keys have nothing to move to.
    for (unsigned id : {ID_NEXT_PANE, ID_PREV_PANE}) {
        OnCommand(id, [] {});
        OnUpdateCommandUI(id, [](CCmdUI* ui) { ui->Enable(false); });
    }
}

CView::~CView() {
    m_preview.reset();
    m_timers.clear();
    if (m_pDocument) m_pDocument->RemoveView(this);
    m_widget.reset();
}

bool CView::PreCreateWindow(CREATESTRUCT&) {
    return true;
}

QWidget* CView::CreateWidget(const CREATESTRUCT&, QWidget* parent) {
    return new QWidget(parent);
}

int CView::OnCreate(const CREATESTRUCT&) {
    return 0;
}

bool CView::Create(CMDIChildWnd* frame, CDocument* doc) {
    m_pFrame = frame;
    CREATESTRUCT cs;
    if (!PreCreateWindow(cs)) return false;
    QWidget* widget = CreateWidget(cs, frame);
    if (!widget) return false;
    m_widget.reset(widget);
    if (doc) doc->AddView(this);
    if (OnCreate(cs) != 0) {
        if (doc) doc->RemoveView(this);
        m_widget.reset();
        return false;
    }
    return true;
}

void CView::OnActivateView(bool, CView*, CView*) {}

unsigned CView::SetTimer(unsigned id, unsigned elapseMs) {
    auto& timer = m_timers[id];
    if (!timer) timer = WindowTimer::Make([this, id] { OnTimer(id); });
    timer->Start(TimerInterval(static_cast<int32_t>(std::min<unsigned>(elapseMs, INT32_MAX))));
    return id;
}

int CView::TimerIntervalMs(unsigned id) const {
    auto it = m_timers.find(id);
    return it != m_timers.end() && it->second->IsActive() ? it->second->IntervalMs() : -1;
}

bool CView::KillTimer(unsigned id) {
    auto it = m_timers.find(id);
    if (it == m_timers.end()) return false;
    // A tick handler may kill its own timer; delete it once control is back in the loop.
    WindowTimer* timer = it->second.release();
    timer->Stop();
    timer->deleteLater();
    m_timers.erase(it);
    return true;
}
