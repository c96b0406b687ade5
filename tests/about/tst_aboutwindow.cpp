#include "Ink.h"
#include "TestMain.h"
#include "about/AboutWindow.h"
#include "about/CardView.h"
#include "about/LinkButton.h"
#include "about/StyledTextLabel.h"
#include "platform/InfoDictionary.h"
#include "platform/UserDefaults.h"

#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <memory>

namespace {

const QString shortName = QStringLiteral("Saldora Credit");
const QString shortCopyright = QStringLiteral("© 2026 Saldora");
const QString endpointKey = QStringLiteral("CreditEndpointURL");

// An undefined build leaves CFBundleVersion out of the dictionary; the version test expects that
// case to show as 0.
void setIdentity(const QString& name, const QString& copyright,
                 const QJsonValue& build = QStringLiteral("37"))
{
    QJsonObject info{{QStringLiteral("CFBundleName"), name},
                     {QStringLiteral("CFBundleShortVersionString"), QStringLiteral("1.4.2")},
                     {QStringLiteral("NSHumanReadableCopyright"), copyright}};
    if (!build.isUndefined())
        info.insert(QStringLiteral("CFBundleVersion"), build);
    platform::setInfoDictionaryForTesting(QJsonDocument(info).toJson());
}

// Distinct colours for the palette's roles, so that painted text tells which role it was drawn in.
const QColor windowColour(Qt::white);
const QColor baseColour(245, 245, 245);
const QColor labelColour(200, 0, 0);
const QColor secondaryColour(0, 150, 0);
const QColor tertiaryColour(0, 0, 220);
const QColor linkColour(200, 0, 200);

// Starting from the application palette keeps every other role. The disabled WindowText carries
// the tertiary colour and PlaceholderText the secondary one, so reading the painted colour back
// names the role used.
QPalette rolePalette()
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, windowColour);
    palette.setColor(QPalette::Base, baseColour);
    palette.setColor(QPalette::WindowText, labelColour);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, tertiaryColour);
    palette.setColor(QPalette::PlaceholderText, secondaryColour);
    palette.setColor(QPalette::Link, linkColour);
    return palette;
}

// Any name other than the first three maps to the link colour.
QColor colourByName(const QString& name)
{
    return name == QLatin1String("label")       ? labelColour
           : name == QLatin1String("secondary") ? secondaryColour
           : name == QLatin1String("tertiary")  ? tertiaryColour
                                                : linkColour;
}

// Stands in for the web browser while it exists: records the https URLs that the application opens.
class Browser : public QObject
{
    Q_OBJECT
public:
    // The handler covers only the https scheme and is called by method name, which is why open is
    // Q_INVOKABLE; the destructor unregisters it so later tests are unaffected.
    Browser() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~Browser() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    Q_INVOKABLE void open(const QUrl& url) { opened.append(url); }
    QList<QUrl> opened;
};

// The elements from top to bottom, with the space below each (the window's bottom margin below the last).
const QStringList elementOrder = {QStringLiteral("iconView"),      QStringLiteral("nameLabel"),
                                  QStringLiteral("versionLabel"),  QStringLiteral("descriptionLabel"),
                                  QStringLiteral("helpCard"),      QStringLiteral("homepageLink"),
                                  QStringLiteral("copyrightLabel")};

} // namespace

class TestAboutWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void isAFixedWindowWithACloseButton();
    void laysOutTheElements_data();
    void laysOutTheElements();
    void showsTheVersionAndBuild_data();
    void showsTheVersionAndBuild();
    void longTextsWrapAndMakeTheWindowTaller();
    void helpNamesTheEndpointInUseAndTheConfigurationFolder();
    void helpSentencesHangUnderTheirFirstLine();
    void linkOpensTheHomepageAndLeavesTheWindowOpen();
    void showCentresOnlyAHiddenWindow();
    void keysCloseTheWindow_data();
    void keysCloseTheWindow();
    void draggingTheBackgroundMovesTheWindow_data();
    void draggingTheBackgroundMovesTheWindow();
    void sharedIsBuiltOnce();

private:
    QWidget* window() const { return m_about->window(); }
    template <typename T = QWidget> T* element(const QString& name) const
    {
        return window()->findChild<T*>(name);
    }

    // Rebuilt for each test in init() and destroyed in cleanup().
    std::unique_ptr<AboutWindowController> m_about;
};

void TestAboutWindow::init()
{
    setIdentity(shortName, shortCopyright);
    // Removed before the controller is built, so the help text names the built-in endpoint.
    platform::UserDefaults::remove(endpointKey);
    m_about = std::make_unique<AboutWindowController>();
}

void TestAboutWindow::cleanup()
{
    m_about.reset();
    platform::UserDefaults::remove(endpointKey);
}

void TestAboutWindow::isAFixedWindowWithACloseButton()
{
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    QCOMPARE(window()->width(), 388);
    QCOMPARE(window()->minimumSize(), window()->maximumSize());
    QCOMPARE(window()->windowTitle(), shortName);
    const Qt::WindowFlags flags = window()->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
}

void TestAboutWindow::laysOutTheElements_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width"); // 0: the element's natural width
    QTest::addColumn<int>("spaceAfter");
    QTest::addColumn<int>("fontPixels"); // 0: no text of its own
    QTest::addColumn<bool>("semibold");
    QTest::addColumn<QString>("colour");
    // The icon row has no text of its own, so its font and colour checks are skipped through 0 and
    // "".
    QTest::addRow("icon") << "iconView" << 112 << 14 << 0 << false << "";
    QTest::addRow("name") << "nameLabel" << 340 << 1 << 26 << true << "label";
    QTest::addRow("version") << "versionLabel" << 340 << 16 << 11 << false << "secondary";
    QTest::addRow("description") << "descriptionLabel" << 340 << 18 << 12 << false << "label";
    QTest::addRow("help card") << "helpCard" << 340 << 18 << 0 << false << "";
    // Width 0 means the link is checked against its sizeHint instead of the 340 text column.
    QTest::addRow("link") << "homepageLink" << 0 << 12 << 0 << false << "link";
    QTest::addRow("copyright") << "copyrightLabel" << 340 << 22 << 10 << false << "tertiary";
}

void TestAboutWindow::laysOutTheElements()
{
    QFETCH(QString, name);
    QFETCH(int, width);
    QFETCH(int, spaceAfter);
    QFETCH(int, fontPixels);
    QFETCH(bool, semibold);
    QFETCH(QString, colour);
    // Set before show so the first paint already uses the role colours.
    window()->setPalette(rolePalette());
    m_about->show();
    QVERIFY(QTest::qWaitForWindowExposed(window()));

    QWidget* item = element(name);
    QVERIFY(item);
    const QRect frame = item->geometry();
    QCOMPARE(frame.width(), width ? width : item->sizeHint().width());
    // QRect centre is (left+right)/2: a 340-wide label at left 24 has centre 193, and 193*2+1 =
    // 387 is within 1 of 388.
    QVERIFY(std::abs(frame.center().x() * 2 + 1 - window()->width()) <= 1); // centred
    const qsizetype index = elementOrder.indexOf(name);
    if (index == 0)
        QCOMPARE(frame.top(), 30);
    // QRect::bottom is inclusive, hence the -1; the last element is measured against the window's
    // height instead of the next element.
    if (index + 1 < elementOrder.size())
        QCOMPARE(element(elementOrder[index + 1])->geometry().top() - frame.bottom() - 1, spaceAfter);
    else
        QCOMPARE(window()->height() - frame.bottom() - 1, spaceAfter);

    if (fontPixels) {
        QCOMPARE(item->font().pixelSize(), fontPixels);
        QCOMPARE(item->font().weight(), semibold ? QFont::DemiBold : QFont::Normal);
    }
    if (!colour.isEmpty()) {
        // The strongest pixel must differ from white by more than 100 in summed channels before
        // its hue is matched to a role, so that blank frames fail.
        const QImage painted = window()->grab(frame).toImage();
        const QRgb strongest = ink::strongest(painted, windowColour);
        QVERIFY2(ink::distance(strongest, windowColour.rgb()) > 100, "no text painted");
        QCOMPARE(
            ink::closest(strongest, windowColour, {labelColour, secondaryColour, tertiaryColour, linkColour}),
            colourByName(colour));
    }
}

void TestAboutWindow::showsTheVersionAndBuild_data()
{
    QTest::addColumn<QJsonValue>("build");
    QTest::addColumn<QString>("expected");
    // The build is given as JSON text; a missing one shows as 0 and a negative one is shown as it
    // is.
    QTest::addRow("a build") << QJsonValue(QStringLiteral("37")) << "Versione 1.4.2 (37)";
    QTest::addRow("no build") << QJsonValue(QJsonValue::Undefined) << "Versione 1.4.2 (0)";
    QTest::addRow("a negative build") << QJsonValue(QStringLiteral("-3")) << "Versione 1.4.2 (-3)";
}

void TestAboutWindow::showsTheVersionAndBuild()
{
    QFETCH(QJsonValue, build);
    QFETCH(QString, expected);
    setIdentity(shortName, shortCopyright, build);
    // Built after setIdentity so it reads the new build; the shared m_about still holds the old
    // identity.
    AboutWindowController about;
    QCOMPARE(about.window()->findChild<QLabel*>(QStringLiteral("versionLabel"))->text(), expected);
}

void TestAboutWindow::longTextsWrapAndMakeTheWindowTaller()
{
    const auto height = [](const AboutWindowController& about, const QString& name) {
        return about.window()->findChild<QWidget*>(name)->height();
    };
    m_about->show();
    QVERIFY(QTest::qWaitForWindowExposed(window()));
    const int shortHeight = window()->height();
    const int shortNameHeight = height(*m_about, QStringLiteral("nameLabel"));
    const int shortCopyrightHeight = height(*m_about, QStringLiteral("copyrightLabel"));

    setIdentity(QStringLiteral("Saldora Credit per tenere d'occhio il credito di molti account insieme"),
                QStringLiteral("© 2026 Saldora S.r.l. e i suoi collaboratori. Tutti i diritti riservati, "
                               "in Italia e in ogni altro paese del mondo."));
    AboutWindowController about;
    QWidget* longWindow = about.window();
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(longWindow));
    const int longNameHeight = height(about, QStringLiteral("nameLabel"));
    const int longCopyrightHeight = height(about, QStringLiteral("copyrightLabel"));

    QCOMPARE(longWindow->width(), 388);
    // More than one and a half times the short height shows that the text wrapped onto further
    // lines.
    QVERIFY(longNameHeight > shortNameHeight * 3 / 2);
    QVERIFY(longCopyrightHeight > shortCopyrightHeight * 3 / 2);
    // The window grows by exactly the growth of the two labels, so no other element changes
    // height.
    QCOMPARE(longWindow->height(),
             shortHeight + longNameHeight - shortNameHeight + longCopyrightHeight - shortCopyrightHeight);
    for (const QString& name : {QStringLiteral("nameLabel"), QStringLiteral("copyrightLabel")}) {
        auto* label = longWindow->findChild<QLabel*>(name);
        QCOMPARE(label->width(), 340);
        QCOMPARE(label->height(), label->heightForWidth(340)); // every line shows
    }
    const QRect copyright = longWindow->findChild<QWidget*>(QStringLiteral("copyrightLabel"))->geometry();
    // The bottom margin stays 22 even with wrapped text.
    QCOMPARE(longWindow->height() - copyright.bottom() - 1, 22);
}

void TestAboutWindow::helpNamesTheEndpointInUseAndTheConfigurationFolder()
{
    // The endpoint has a port and a path; the help text is expected to name only its host.
    platform::UserDefaults::setString(endpointKey,
                                      QStringLiteral("https://credito.test.example:8443/v2/credit"));
    AboutWindowController about;
    auto* help = about.window()->findChild<StyledTextLabel*>(QStringLiteral("helpLabel"));
    // The private home of the tests has its configuration folder at ~/config.
    QCOMPARE(help->text(),
             QStringLiteral(
                 "•\tIl credito viene letto da credito.test.example con le credenziali di Impostazioni…\n"
                 "•\tAggiorna ora (Ctrl+R) forza una lettura immediata, senza aspettare il refresh.\n"
                 "•\tLa configurazione è in ~/config/Saldora Credit/.\n"
                 "•\tControlla aggiornamenti… scarica la nuova versione in Download."));
    QCOMPARE(help->document().defaultFont().pixelSize(), 11);
}

void TestAboutWindow::helpSentencesHangUnderTheirFirstLine()
{
    window()->setPalette(rolePalette());
    m_about->show();
    QVERIFY(QTest::qWaitForWindowExposed(window()));
    auto* card = element<CardView>(QStringLiteral("helpCard"));
    auto* help = element<StyledTextLabel>(QStringLiteral("helpLabel"));
    QCOMPARE(help->parentWidget(), card);
    // The card is 340 wide, so 14 + 312 + 14 fills it; 13 pixels top and bottom account for the 26
    // taken from its height.
    QCOMPARE(help->geometry(), QRect(14, 13, 312, card->height() - 26));

    int wrapped = 0;
    for (QTextBlock block = help->document().begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        QCOMPARE(layout->lineAt(0).x(), 0.0);           // the bullet at the edge
        QCOMPARE(layout->lineAt(0).cursorToX(2), 13.0); // the sentence after the tab
        for (int line = 1; line < layout->lineCount(); ++line)
            QCOMPARE(layout->lineAt(line).x(), 13.0); // under the sentence, not under the bullet
        // Counts blocks that wrapped, so that the loop above proves the hanging indent rather than
        // passing vacuously.
        wrapped += layout->lineCount() > 1;
    }
    QVERIFY2(wrapped > 0, "no help sentence wraps, so nothing was checked");

    // The help label's geometry is in card coordinates; translating by the card's position gives
    // window coordinates. On the card's Base background the text must come out in the secondary
    // colour.
    const QImage painted = window()->grab(help->geometry().translated(card->pos())).toImage();
    QCOMPARE(ink::closest(ink::strongest(painted, baseColour), baseColour,
                          {labelColour, secondaryColour, tertiaryColour, linkColour}),
             secondaryColour);
}

void TestAboutWindow::linkOpensTheHomepageAndLeavesTheWindowOpen()
{
    const QUrl homepage(QStringLiteral(SALDORA_EXPECTED_HOMEPAGE));
    QCOMPARE(AboutWindowController::homepage(), homepage);
    Browser browser;
    m_about->show();
    QVERIFY(QTest::qWaitForWindowExposed(window()));

    auto* link = element<LinkButton>(QStringLiteral("homepageLink"));
    // The link shows only the homepage's host and keeps the full URL in its tooltip.
    QCOMPARE(link->text(), homepage.host());
    QCOMPARE(link->toolTip(), homepage.toString());
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    QCOMPARE(browser.opened, QList<QUrl>{homepage});
    QVERIFY(window()->isVisible());
}

void TestAboutWindow::showCentresOnlyAHiddenWindow()
{
    // Kept from before the first show so that the later checks can prove the same window and
    // labels are reused.
    QWidget* shown = window();
    QLabel* name = element<QLabel>(QStringLiteral("nameLabel"));
    m_about->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    const QRect screen = shown->screen()->availableGeometry();
    const auto offCentre = [&] {
        const QPoint off = shown->frameGeometry().center() - screen.center();
        return std::max(std::abs(off.x()), std::abs(off.y()));
    };
    // The first time, the frame's size is not known yet: the window is centred, the frame nearly.
    const QMargins frame(shown->geometry().left() - shown->frameGeometry().left(),
                         shown->geometry().top() - shown->frameGeometry().top(),
                         shown->frameGeometry().right() - shown->geometry().right(),
                         shown->frameGeometry().bottom() - shown->geometry().bottom());
    QVERIFY(offCentre() <= std::max({frame.left(), frame.top(), frame.right(), frame.bottom(), 1}));

    // Shown again while open: it stays where the user put it.
    const QPoint moved = screen.topLeft() + QPoint(15, 25);
    shown->move(moved);
    QTRY_COMPARE(shown->pos(), moved);
    m_about->show();
    QVERIFY(shown->isVisible());
    // A show while visible keeps the position the user gave the window.
    QCOMPARE(shown->pos(), moved);

    // Closed, it is only hidden; shown again, it is the same window, centred again.
    QVERIFY(shown->close());
    QVERIFY(!shown->isVisible());
    m_about->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    QCOMPARE(window(), shown);
    QCOMPARE(element<QLabel>(QStringLiteral("nameLabel")), name);
    // Once the frame is known, the second centring is exact to within 1 pixel.
    QVERIFY(offCentre() <= 1);
}

void TestAboutWindow::keysCloseTheWindow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addRow("Escape") << int(Qt::Key_Escape) << Qt::KeyboardModifiers();
    QTest::addRow("Ctrl+W") << int(Qt::Key_W) << Qt::KeyboardModifiers(Qt::ControlModifier);
}

void TestAboutWindow::keysCloseTheWindow()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    m_about->show();
    // Waiting for the window to be active, not just exposed, so that the key event reaches it.
    QVERIFY(QTest::qWaitForWindowActive(window()));
    QTest::keyClick(window(), Qt::Key(key), modifiers);
    // Polled because the hide may need the event loop to run.
    QTRY_VERIFY(!window()->isVisible());
}

void TestAboutWindow::draggingTheBackgroundMovesTheWindow_data()
{
    QTest::addColumn<QString>("grabbed");
    // An empty name means pressing the window itself at (5, 5), outside every element.
    QTest::addRow("the background") << "";
    QTest::addRow("a label") << "descriptionLabel";
    QTest::addRow("the icon") << "iconView";
    // The help label sits inside the card, so dragging must also work through nested children.
    QTest::addRow("the help card") << "helpLabel";
}

void TestAboutWindow::draggingTheBackgroundMovesTheWindow()
{
    QFETCH(QString, grabbed);
    m_about->show();
    QVERIFY(QTest::qWaitForWindowExposed(window()));
    const QPoint start = window()->pos();
    QWidget* where = grabbed.isEmpty() ? window() : element(grabbed);
    const QPoint from = grabbed.isEmpty() ? QPoint(5, 5) : where->rect().center();

    QTest::mousePress(where, Qt::LeftButton, {}, from);
    QTest::mouseMove(where, from + QPoint(40, 25));
    QTest::mouseRelease(where, Qt::LeftButton, {}, from + QPoint(40, 25));
    // The window must move by exactly the drag's offset of 40 by 25 pixels.
    QTRY_COMPARE(window()->pos(), start + QPoint(40, 25));
}

void TestAboutWindow::sharedIsBuiltOnce()
{
    AboutWindowController& first = AboutWindowController::shared();
    QCOMPARE(&AboutWindowController::shared(), &first);
    QVERIFY(first.window());
    // The shared controller builds its window at once but does not show it.
    QVERIFY(!first.window()->isVisible());
}

SALDORA_TEST_MAIN(TestAboutWindow)
#include "tst_aboutwindow.moc"
