/*
 * Places a LinkButton centred in a window with 20-pixel margins and a palette whose background,
 * text and link colours all differ, then checks it through grabbed images of the button alone.
 * Hovering must add an underline, and leaving must restore the exact plain image; both states may
 * use only the link colour over the background. A mouse click or the space bar must call the
 * target's follow exactly once. The pointing-hand cursor must cover the whole button, and focus
 * must not change how it looks. init builds a new window for each test, and cleanup destroys it
 * together with the button.
 */
#include "Ink.h"
#include "TestMain.h"
#include "about/LinkButton.h"

#include <QVBoxLayout>

namespace {

const QColor background(Qt::white);
const QColor linkColour(200, 0, 0);
// The text colour differs from the link colour, so a label drawn in the text colour would fail the
// blend check.
const QColor textColour(0, 0, 200);

// Counts the actions a link sends.
class Target : public QObject
{
public:
    void follow() { ++followed; }
    int followed = 0;
};

} // namespace

class TestLinkButton : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void underlinesWhileThePointerIsOver();
    void showsAPointingHandOverTheWholeButton();
    void clickSendsTheActionOnce_data();
    void clickSendsTheActionOnce();
    void drawsNoBorderNorFocusRing();

private:
    QImage image() const { return m_link->grab().toImage(); }
    bool underlined(const QImage& image) const;

    std::unique_ptr<QWidget> m_window;
    Target m_target;
    // The window owns this as its child, so it is never deleted here and is left dangling once
    // cleanup resets the window.
    LinkButton* m_link = nullptr;
};

void TestLinkButton::init()
{
    m_window = std::make_unique<QWidget>();
    QPalette palette = m_window->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Button, background);
    palette.setColor(QPalette::WindowText, textColour);
    palette.setColor(QPalette::ButtonText, textColour);
    palette.setColor(QPalette::Link, linkColour);
    m_window->setPalette(palette);
    m_window->setAutoFillBackground(true);
    // The target outlives each test, so its counter is reset before every new button is made.
    m_target.followed = 0;
    m_link =
        new LinkButton(QStringLiteral("www.saldora.example"), &m_target, &Target::follow, m_window.get());
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(m_link, 0, Qt::AlignCenter);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestLinkButton::cleanup()
{
    m_window.reset();
}

bool TestLinkButton::underlined(const QImage& image) const
{
    // Letters leave gaps in every row; only a line under the text fills one almost from end to end.
    const auto [left, right] = ink::paintedColumns(image, background);
    return left >= 0 && !ink::fullRows(image, background, left, right, 0.9).isEmpty();
}

void TestLinkButton::underlinesWhileThePointerIsOver()
{
    // (2, 2) lies in the 20-pixel margin outside the button, so the pointer is not over it.
    QTest::mouseMove(m_window.get(), QPoint(2, 2));
    const QImage plain = image();
    QVERIFY(!m_link->isHovering());
    QVERIFY(!underlined(plain));

    QTest::mouseMove(m_link, m_link->rect().center());
    QTRY_VERIFY(m_link->isHovering());
    const QImage hovering = image();
    QVERIFY(underlined(hovering));

    QTest::mouseMove(m_window.get(), QPoint(2, 2));
    QTRY_VERIFY(!m_link->isHovering());
    // The hover look must be undone pixel for pixel.
    QCOMPARE(image(), plain);

    // Text and underline in the link colour alone, in both states.
    for (const QImage& state : {plain, hovering}) {
        // The strongest ink must be more than 200 away from the background, so the text is plainly
        // drawn and not faint.
        QVERIFY(ink::distance(ink::strongest(state, background), background.rgb()) > 200);
        QVERIFY(ink::onlyBlendsOf(state, background, linkColour));
    }
}

void TestLinkButton::showsAPointingHandOverTheWholeButton()
{
    QCOMPARE(m_link->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(m_link->findChildren<QWidget*>().isEmpty()); // nothing inside with a cursor of its own
    // Growing the button past its text checks that the empty extra area keeps the same cursor,
    // while the window around it keeps the arrow.
    m_link->setFixedSize(m_link->width() + 40, m_link->height() + 10);
    QCOMPARE(m_link->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(m_window->cursor().shape(), Qt::ArrowCursor);
}

void TestLinkButton::clickSendsTheActionOnce_data()
{
    QTest::addColumn<bool>("byKeyboard");
    QTest::addRow("mouse") << false;
    QTest::addRow("space bar") << true;
}

void TestLinkButton::clickSendsTheActionOnce()
{
    QFETCH(bool, byKeyboard);
    if (byKeyboard) {
        // Keys reach the button only when its window is active and the button has focus.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_link->setFocus(Qt::TabFocusReason);
        QTest::keyClick(m_link, Qt::Key_Space);
    } else {
        QTest::mouseClick(m_link, Qt::LeftButton, {}, m_link->rect().center());
    }
    // The count must be exactly one: the action must be neither missed nor sent twice.
    QCOMPARE(m_target.followed, 1);
}

void TestLinkButton::drawsNoBorderNorFocusRing()
{
    const QImage unfocused = image();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_link->setFocus(Qt::TabFocusReason);
    QVERIFY(m_link->hasFocus());
    QCOMPARE(image(), unfocused);

    // Nothing but the text: a border or a bezel would fill whole rows.
    QVERIFY(ink::paintedColumns(unfocused, background).first >= 0);
    // No row across the whole grab may be 90% painted, which a frame or bezel would cause.
    QVERIFY(ink::fullRows(unfocused, background, 0, unfocused.width() - 1, 0.9).isEmpty());
}

SALDORA_TEST_MAIN(TestLinkButton)
#include "tst_linkbutton.moc"
