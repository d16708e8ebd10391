#pragma once
// A widget that a C++ object owns while a Qt parent places it on the screen: the owner
// decides when it goes, and if the parent destroys it first the owner is left holding
// nothing rather than a dangling pointer.
#include <QPointer>
#include <memory>

template <class T>
class OwnedWidget {
public:
    OwnedWidget() = default;
    OwnedWidget(const OwnedWidget&) = delete;
    OwnedWidget& operator=(const OwnedWidget&) = delete;
    ~OwnedWidget() { reset(); }

    // Takes widget and destroys the one held before.
    void reset(T* widget = nullptr) {
        std::unique_ptr<T> old(m_widget.data());
        m_widget = widget;
    }
    // Gives the widget up without destroying it.
    T* release() {
        T* widget = m_widget.data();
        m_widget.clear();
        return widget;
    }
    T* get() const { return m_widget.data(); }
    T* operator->() const { return get(); }
    operator T*() const { return get(); }

private:
    QPointer<T> m_widget;
};
