/*
 * Renders a CardView into an image pre-filled with a backdrop colour and checks single pixels: the
 * edges must be in the palette's Mid colour, the inside in Base, and the rounded corners must
 * leave the backdrop showing. The pixel table is worked out for a 120×60 card with an 8-pixel
 * corner radius, and the test checks that radius first. A second test shows the card, swaps the
 * application palette back and forth, and reads the repainted colours. cleanup restores the
 * default application palette so that later tests start from it.
 */
#include "TestMain.h"
#include "about/CardView.h"

#include <QImage>
#include <QPainter>

namespace {

const QColor behind(0, 160, 0); // whatever lies under the card
const QSize cardSize(120, 60);

struct Look
{
    QColor fill;
    QColor border;
};

// Starts from the current application palette and changes only Base and Mid, the two roles the
// tests read back as the card's fill and border.
QPalette paletteWith(const Look& look)
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Base, look.fill);
    palette.setColor(QPalette::Mid, look.border);
    return palette;
}

QImage paint(CardView& card)
{
    QImage image(card.size(), QImage::Format_ARGB32);
    image.fill(behind);
    // With empty flags the widget's own background is not drawn, so any pixel the card does not
    // paint keeps the backdrop fill.
    card.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

} // namespace

class TestCardView : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { QApplication::setPalette(QPalette()); }

    void paintsTheCardInsideItsBounds_data();
    void paintsTheCardInsideItsBounds();
    void followsTheApplicationPalette();
};

void TestCardView::paintsTheCardInsideItsBounds_data()
{
    // For the 120×60 card, right is 119, bottom is 59 and the middle point is (60, 30).
    const int right = cardSize.width() - 1;
    const int bottom = cardSize.height() - 1;
    const int middleX = cardSize.width() / 2;
    const int middleY = cardSize.height() / 2;
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QString>("expected");
    QTest::addRow("top edge") << QPoint(middleX, 0) << "border";
    QTest::addRow("bottom edge") << QPoint(middleX, bottom) << "border";
    QTest::addRow("left edge") << QPoint(0, middleY) << "border";
    QTest::addRow("right edge") << QPoint(right, middleY) << "border";
    QTest::addRow("just inside the top edge") << QPoint(middleX, 1) << "fill";
    QTest::addRow("just inside the right edge") << QPoint(right - 1, middleY) << "fill";
    QTest::addRow("middle") << QPoint(middleX, middleY) << "fill";
    // Corners of radius 8: the curve leaves the outermost pixels of each corner uncovered, and reaches
    // (4, 4) from the corner only with a radius of 11 or more.
    QTest::addRow("top-left corner") << QPoint(0, 0) << "behind";
    QTest::addRow("one in from the top-left corner") << QPoint(1, 1) << "behind";
    QTest::addRow("bottom-right corner") << QPoint(right, bottom) << "behind";
    QTest::addRow("one in from the bottom-right corner") << QPoint(right - 1, bottom - 1) << "behind";
    QTest::addRow("inside the top-left curve") << QPoint(4, 4) << "fill";
    QTest::addRow("inside the bottom-right curve") << QPoint(right - 4, bottom - 4) << "fill";
}

void TestCardView::paintsTheCardInsideItsBounds()
{
    QFETCH(QPoint, pixel);
    QFETCH(QString, expected);
    const Look look{.fill = QColor(250, 250, 250), .border = QColor(40, 40, 200)};
    CardView card;
    // Checks the radius the corner rows were worked out for, so a different radius fails here
    // rather than on a puzzling pixel.
    QCOMPARE(CardView::cornerRadius, 8.0);
    card.setPalette(paletteWith(look));
    card.resize(cardSize);
    // Any label other than border or fill means the pixel must keep the backdrop.
    const QColor colour = expected == QLatin1String("border") ? look.border
                          : expected == QLatin1String("fill") ? look.fill
                                                              : behind;
    QCOMPARE(QColor(paint(card).pixel(pixel)), colour);
}

void TestCardView::followsTheApplicationPalette()
{
    const Look light{.fill = QColor(255, 255, 255), .border = QColor(200, 200, 200)};
    const Look dark{.fill = QColor(30, 30, 30), .border = QColor(80, 80, 80)};
    CardView card;
    card.resize(cardSize);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    // Going back to light after dark shows that the card follows every change, not only the first
    // one.
    for (const Look& look : {light, dark, light}) {
        // The application hands a new palette to its widgets once control returns to the event loop.
        QApplication::setPalette(paletteWith(look));
        QTRY_COMPARE(QColor(paint(card).pixel(cardSize.width() / 2, 0)), look.border);
        // A plain compare is enough here, because the fill comes from the same palette update that
        // the border wait has already seen.
        QCOMPARE(QColor(paint(card).pixel(cardSize.width() / 2, cardSize.height() / 2)), look.fill);
    }
}

SALDORA_TEST_MAIN(TestCardView)
#include "tst_cardview.moc"
