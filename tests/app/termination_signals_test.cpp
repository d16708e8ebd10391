// SIGTERM and SIGHUP reach the program in its event loop, never inside the handler; a
// second signal of a kind gets the default handling (the test checks that the handler
// was reset, without dying by it).
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <vector>

#include "app/TerminationSignals.h"

namespace {

TEST(TerminationSignals, EachSignalIsDeliveredFromTheEventLoopOnce) {
    std::vector<int> delivered;
    TerminationSignals handlers([&](int signal) { delivered.push_back(signal); });
    ASSERT_TRUE(handlers.Installed());
    TerminationSignals second([](int) {});
    EXPECT_FALSE(second.Installed()) << "one set of handlers per process";

    for (int signal : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(signal);
        delivered.clear();
        ASSERT_EQ(raise(signal), 0);
        EXPECT_TRUE(delivered.empty()) << "handled inside the signal handler";
        QElapsedTimer waited;
        waited.start();
        while (delivered.empty() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(delivered, std::vector<int>{signal});
        struct sigaction now {};
        sigaction(signal, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << "a second signal would be ignored";
    }
}

}  // namespace
