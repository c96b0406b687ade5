/*
 * Tests the download progress panel through its window, its bar and its detail label. It checks
 * the panel's look and fixed size, and how the bar starts from an optional manifest size. It
 * checks how update turns bytes written and the server's announced length into text and bar state.
 * It checks that Cancel, Escape and a window-manager close only call the cancel callback, while
 * the owner's own close hides the panel.
 */
#include "TestMain.h"
#include "update/DownloadProgressWindow.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// The panel is expected to hold a single push button, so the first one found is Cancel.
QPushButton* cancelButton(const DownloadProgressWindow& window)
{
    return window.window()->findChild<QPushButton*>();
}

// The heading is the first label that is not the detail line.
QLabel* heading(const DownloadProgressWindow& window)
{
    for (QLabel* label : window.window()->findChildren<QLabel*>())
        if (label != window.detail())
            return label;
    return nullptr;
}

} // namespace

class TestDownloadProgressWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void isAFloatingUtilityPanel();
    void barStartsFromTheManifest_data();
    void barStartsFromTheManifest();
    void updatesFollowWhatTheServerAnnounced_data();
    void updatesFollowWhatTheServerAnnounced();
    void everyWayOutOnlyAsksToCancel_data();
    void everyWayOutOnlyAsksToCancel();
    void returnDoesNotCancel();
    void closingEndsIt();
};

void TestDownloadProgressWindow::initTestCase()
{
    // The window title is compared against this application name.
    QCoreApplication::setApplicationName(QStringLiteral("Saldora Credit"));
}

void TestDownloadProgressWindow::isAFloatingUtilityPanel()
{
    // Built with no size and an empty cancel callback, because only its appearance is checked.
    DownloadProgressWindow window(QStringLiteral("Download di Saldora Credit 1.5…"), std::nullopt, [] {});
    QVERIFY(!window.window()->isVisible()); // built hidden
    QCOMPARE(window.window()->windowTitle(), QStringLiteral("Saldora Credit"));
    const Qt::WindowFlags flags = window.window()->windowFlags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));

    QCOMPARE(heading(window)->text(), QStringLiteral("Download di Saldora Credit 1.5…"));
    QCOMPARE(heading(window)->font().weight(), QFont::DemiBold);
    QCOMPARE(window.detail()->text(), QStringLiteral("Connessione…"));
    QCOMPARE(cancelButton(window)->text(), QStringLiteral("Annulla"));

    window.show();
    QVERIFY(window.window()->isVisible());
    // The width is 16 on each side of the 328-wide bar, 360 in all.
    QCOMPARE(window.window()->width(), 16 + 328 + 16);
    QCOMPARE(window.bar()->width(), 328);
    QCOMPARE(window.window()->minimumSize(), window.window()->maximumSize()); // no resizing
}

void TestDownloadProgressWindow::barStartsFromTheManifest_data()
{
    QTest::addColumn<std::optional<qint64>>("size");
    QTest::addColumn<bool>("indeterminate");
    // A maximum of 0 is the bar's busy, indeterminate state.
    QTest::addRow("no size: indeterminate") << std::optional<qint64>() << true;
    QTest::addRow("a size: determinate at 0") << std::optional<qint64>(48'500'000) << false;
    QTest::addRow("size 0 is still a size") << std::optional<qint64>(0) << false;
}

void TestDownloadProgressWindow::barStartsFromTheManifest()
{
    QFETCH(std::optional<qint64>, size);
    QFETCH(bool, indeterminate);
    DownloadProgressWindow window(QStringLiteral("t"), size, [] {});
    QCOMPARE(window.bar()->maximum() == 0, indeterminate);
    QCOMPARE(window.bar()->value(), 0);
    QVERIFY(!window.bar()->isTextVisible());
}

void TestDownloadProgressWindow::updatesFollowWhatTheServerAnnounced_data()
{
    QTest::addColumn<std::optional<qint64>>("size");
    QTest::addColumn<qint64>("written");
    QTest::addColumn<qint64>("expected");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("maximum"); // 0: still indeterminate
    QTest::addColumn<int>("value");
    const std::optional<qint64> none;
    const std::optional<qint64> manifestSize(48'500'000);
    // An expected length of -1 means the server announced none, so the line shows only the bytes
    // received. It uses a decimal comma and powers of 1000, so 1500 bytes read as 1,5 kB.
    QTest::addRow("no length, no size") << none << qint64(3'200'000) << qint64(-1) << "3,2 MB" << 0 << 0;
    // A manifest size makes the bar determinate but does not move it; only an announced length
    // sets the value.
    QTest::addRow("no length, a size stays at 0")
        << manifestSize << qint64(3'200'000) << qint64(-1) << "3,2 MB" << 1000 << 0;
    QTest::addRow("length 0 counts as none") << none << qint64(1'500) << qint64(0) << "1,5 kB" << 0 << 0;
    // The value is the written bytes in thousandths of the expected length, rounded: 3 200 000 of
    // 48 500 000 is 65.98, shown as 66.
    QTest::addRow("a length, no size")
        << none << qint64(3'200'000) << qint64(48'500'000) << "3,2 MB di 48,5 MB" << 1000 << 66;
    // Here the manifest size of 1 byte is ignored in favour of the announced length.
    QTest::addRow("a length beats the size") << std::optional<qint64>(1) << qint64(3'200'000)
                                             << qint64(48'500'000) << "3,2 MB di 48,5 MB" << 1000 << 66;
    QTest::addRow("all bytes in") << none << qint64(48'500'000) << qint64(48'500'000) << "48,5 MB di 48,5 MB"
                                  << 1000 << 1000;
}

void TestDownloadProgressWindow::updatesFollowWhatTheServerAnnounced()
{
    QFETCH(std::optional<qint64>, size);
    QFETCH(qint64, written);
    QFETCH(qint64, expected);
    QFETCH(QString, line);
    QFETCH(int, maximum);
    QFETCH(int, value);
    // Each row starts a fresh window, so the bar's state comes from a single update.
    DownloadProgressWindow window(QStringLiteral("t"), size, [] {});
    window.update(written, expected);
    QCOMPARE(window.detail()->text(), line);
    QCOMPARE(window.bar()->maximum(), maximum);
    QCOMPARE(window.bar()->value(), value);
}

void TestDownloadProgressWindow::everyWayOutOnlyAsksToCancel_data()
{
    QTest::addColumn<QString>("way");
    QTest::addRow("Annulla") << "button";
    QTest::addRow("Escape") << "escape";
    QTest::addRow("closed by the window manager") << "close";
}

void TestDownloadProgressWindow::everyWayOutOnlyAsksToCancel()
{
    QFETCH(QString, way);
    int cancels = 0;
    DownloadProgressWindow window(QStringLiteral("t"), std::nullopt, [&] { ++cancels; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(window.window()));
    if (way == QLatin1String("button"))
        QTest::mouseClick(cancelButton(window), Qt::LeftButton);
    else if (way == QLatin1String("escape"))
        QTest::keyClick(window.window(), Qt::Key_Escape);
    else
        window.window()->close();
    QCOMPARE(cancels, 1);
    // The panel stays until its owner closes it.
    QVERIFY(window.window()->isVisible());
    // Events are processed once more so that a deferred close would show up as a hidden window.
    QCoreApplication::processEvents();
    QVERIFY(window.window()->isVisible());
}

void TestDownloadProgressWindow::returnDoesNotCancel()
{
    int cancels = 0;
    DownloadProgressWindow window(QStringLiteral("t"), std::nullopt, [&] { ++cancels; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(window.window()));
    // Return and Enter are both sent, and neither one may reach the cancel callback.
    QTest::keyClick(window.window(), Qt::Key_Return);
    QTest::keyClick(window.window(), Qt::Key_Enter);
    QCOMPARE(cancels, 0);
}

void TestDownloadProgressWindow::closingEndsIt()
{
    int cancels = 0;
    DownloadProgressWindow window(QStringLiteral("t"), std::nullopt, [&] { ++cancels; });
    window.show();
    // Closing through the object itself hides the panel without calling the cancel callback,
    // unlike a close of its window.
    window.close();
    QVERIFY(!window.window()->isVisible());
    QCOMPARE(window.bar()->maximum(), 1000); // at rest, no longer animated
    QCOMPARE(cancels, 0);
}

SALDORA_TEST_MAIN(TestDownloadProgressWindow)
#include "tst_downloadprogresswindow.moc"
