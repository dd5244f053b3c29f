/*
 * Checks the wait-for-connection box against a simulated SQL server. A quick answer must let
 * TestConnect succeed without the box ever becoming visible, while a silent server keeps the box
 * up until its abort button is pressed. Each test polls the top-level widgets every 5 ms with a
 * QTimer that can only fire while TestConnect runs the Qt event loop. The second test therefore
 * relies on that loop running during the connect to read the labels and press the button.
 */
#include "db/TaxLogins.h"
#include "db/WaitConnect.h"
#include "support/platform/SimulatedServer.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// Matches by object name rather than by type, and only while visible, so a hidden form counts as
// absent; returns null when no such box is shown.
QWidget* ShownWaitConnect()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->objectName() == "frmWaitConnect") return widget;
    return nullptr;
}

TEST(QtWaitConnectTest, FastAnswerNeverShowsTheBox)
{
    test::SimulatedServer sim;
    bool seen = false;
    QTimer watch;
    // Latches: once any tick sees the box, seen stays true even after the box goes away.
    QObject::connect(&watch, &QTimer::timeout, [&] { seen = seen || ShownWaitConnect() != nullptr; });
    watch.start(5);
    TfrmWaitConnect form;
    EXPECT_TRUE(form.TestConnect("SRV01", "TaxMaster", TaxSoftUser, TaxSoftPassword, false));
    EXPECT_FALSE(seen);
}

TEST(QtWaitConnectTest, SilentServerShowsTheBoxUntilStop)
{
    test::SimulatedServer sim;
    sim->SetState(sql::sim::TServerState::Silent);
    QString server, database, time;
    QTimer watch;
    // On the first tick with the box visible, reads the three labels, then stops the timer so the
    // button is pressed only once.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* box = ShownWaitConnect();
        if (!box) return;
        server = box->findChild<QLabel*>("lblServer")->text();
        database = box->findChild<QLabel*>("lblDatabase")->text();
        time = box->findChild<QLabel*>("lblTime")->text();
        watch.stop();
        // STOP shows only late in a long wait; the test presses it at once.
        QMetaObject::invokeMethod(box->findChild<QPushButton*>("btnAbort"), "click");
    });
    watch.start(5);
    {
        // Scoped so the form is destroyed before the server state is changed and the captured
        // texts are compared.
        TfrmWaitConnect form;
        EXPECT_FALSE(form.TestConnect("SRV01", "TaxMaster", TaxSoftUser, TaxSoftPassword, false));
        EXPECT_EQ(form.FailReason(), "User stopped connection attempt.");
        // A stop by the user leaves the form reporting that the server did not respond.
        EXPECT_FALSE(form.Responsive());
    }
    sim->SetState(sql::sim::TServerState::Stopped);
    EXPECT_EQ(server, "SQL Server: SRV01");
    EXPECT_EQ(database, "Database: TaxMaster");
    EXPECT_EQ(time, "10");
}

} // namespace
} // namespace tarnwick
