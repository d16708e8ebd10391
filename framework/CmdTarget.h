#pragma once
// Command maps: every menu item, toolbar button and accelerator sends a command id;
// each class on the route names the ids it handles and, separately, update handlers
// that enable, check or retitle the item. Entries are added in constructors, so a
// derived class's entry replaces its base's entry for the same id.
#include <QString>
#include <functional>
#include <map>

class QAction;

// The state of one user-interface item while update handlers run.
class CCmdUI {
public:
    explicit CCmdUI(unsigned id) : m_nID(id) {}
    virtual ~CCmdUI() = default;

    virtual void Enable(bool on = true) {
        m_enabled = on;
        m_enableChanged = true;
    }
    virtual void SetCheck(int check = 1) {
        m_check = check;
        m_checkChanged = true;
    }

    unsigned m_nID;
    bool m_enabled = false;
    bool m_enableChanged = false;
    int m_check = 0;
    bool m_checkChanged = false;
};

class CCmdTarget {
public:
    using Handler = std::function<void()>;
    using UpdateHandler = std::function<void(CCmdUI*)>;

    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    // With pUpdate == nullptr: runs the handler of id, true when there is one.
    // With pUpdate: fills in the item's state, true when this target knows id (an id
    // with a handler and no update handler is enabled).
    virtual bool OnCmdMsg(unsigned id, CCmdUI* pUpdate);

    bool HasCommand(unsigned id) const { return m_commands.count(id) != 0; }

protected:
    // Message-map entries.
    void OnCommand(unsigned id, Handler handler);
    void OnCommandRange(unsigned first, unsigned last, std::function<void(unsigned)> handler);
    void OnUpdateCommandUI(unsigned id, UpdateHandler handler);
    void OnUpdateCommandUIRange(unsigned first, unsigned last, UpdateHandler handler);

    // Member-function shorthands: OnCommand(id, this, &CMyView::OnSomething).
    template <class T>
    void OnCommand(unsigned id, T* self, void (T::*fn)()) {
        OnCommand(id, [self, fn] { (self->*fn)(); });
    }
    template <class T>
    void OnUpdateCommandUI(unsigned id, T* self, void (T::*fn)(CCmdUI*)) {
        OnUpdateCommandUI(id, [self, fn](CCmdUI* ui) { (self->*fn)(ui); });
    }

private:
    std::map<unsigned, Handler> m_commands;
    std::map<unsigned, UpdateHandler> m_updates;
};
