// A widget owned by a C++ object and parented by Qt goes exactly once, whichever of the
// two goes first.
#include <gtest/gtest.h>

#include <QPointer>
#include <QWidget>
#include <memory>

#include "framework/OwnedWidget.h"

TEST(OwnedWidgetTest, GoesWithItsOwnerOrItsParentButOnlyOnce) {
    {
        SCOPED_TRACE("owner first");
        QWidget parent;
        QPointer<QWidget> watch;
        {
            OwnedWidget<QWidget> owned;
            owned.reset(new QWidget(&parent));
            watch = owned.get();
        }
        EXPECT_TRUE(watch.isNull());
        EXPECT_TRUE(parent.children().isEmpty());
    }
    {
        SCOPED_TRACE("parent first");
        OwnedWidget<QWidget> owned;
        auto parent = std::make_unique<QWidget>();
        owned.reset(new QWidget(parent.get()));
        parent.reset();
        EXPECT_EQ(owned.get(), nullptr);
    }  // the owner goes with nothing left to destroy
    {
        SCOPED_TRACE("replaced, then released");
        QWidget parent;
        OwnedWidget<QWidget> owned;
        owned.reset(new QWidget(&parent));
        QPointer<QWidget> first = owned.get();
        owned.reset(new QWidget(&parent));
        EXPECT_TRUE(first.isNull());
        QPointer<QWidget> kept = owned.release();
        EXPECT_EQ(owned.get(), nullptr);
        owned.reset();
        EXPECT_FALSE(kept.isNull());
    }
}
