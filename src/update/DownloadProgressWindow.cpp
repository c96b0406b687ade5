#include "update/DownloadProgressWindow.h"

#include "platform/NumberFormat.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int barSteps = 1000; // QProgressBar counts in int: the fraction in thousandths
constexpr int barWidth = 328;

// A panel that stays open while its owner wants it: Escape, the window manager's close and any other
// rejection only report that the user wants out.
class Panel : public QDialog
{
public:
    explicit Panel(std::function<void()> onReject) : m_onReject(std::move(onReject)) {}

    void reject() override { m_onReject(); }

private:
    std::function<void()> m_onReject;
};

} // namespace

DownloadProgressWindow::DownloadProgressWindow(const QString& title, std::optional<qint64> expectedBytes,
                                               std::function<void()> onCancel)
    : m_onCancel(std::move(onCancel))
{
    m_bar = new QProgressBar;
    m_detail = new QLabel;

    m_window = std::make_unique<Panel>([this] { cancelPressed(); });
    // A floating utility panel with a title bar and no close, minimise or resize control.
    m_window->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowStaysOnTopHint);
    m_window->setWindowTitle(QCoreApplication::applicationName());

    auto* heading = new QLabel(title);
    QFont headingFont = heading->font();
    headingFont.setPixelSize(13);
    headingFont.setWeight(QFont::DemiBold);
    heading->setFont(headingFont);

    m_bar->setTextVisible(false);
    m_bar->setFixedWidth(barWidth);
    if (expectedBytes)
        m_bar->setRange(0, barSteps);
    else
        m_bar->setRange(0, 0); // indeterminate: the style animates it from the first moment
    m_bar->setValue(0);

    QFont detailFont = m_detail->font();
    detailFont.setPixelSize(11);
    m_detail->setFont(detailFont);
    QPalette detailPalette = m_detail->palette();
    detailPalette.setColor(QPalette::WindowText, detailPalette.color(QPalette::PlaceholderText));
    m_detail->setPalette(detailPalette);
    m_detail->setText(QStringLiteral("Connessione…"));

    auto* cancel = new QPushButton(QStringLiteral("Annulla"));
    cancel->setAutoDefault(false); // Return presses nothing; Escape is the panel's rejection
    QObject::connect(cancel, &QPushButton::clicked, m_window.get(), [this] { cancelPressed(); });

    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(8);
    rowLayout->addWidget(m_detail, 1);
    rowLayout->addWidget(cancel);
    row->setFixedWidth(barWidth);

    auto* column = new QVBoxLayout(m_window.get());
    column->setSpacing(8);
    column->setContentsMargins(16, 14, 16, 12);
    column->addWidget(heading, 0, Qt::AlignLeft);
    column->addWidget(m_bar, 0, Qt::AlignLeft);
    column->addWidget(row, 0, Qt::AlignLeft);
    column->setSizeConstraint(QLayout::SetFixedSize); // the size follows the content and cannot change
}

DownloadProgressWindow::~DownloadProgressWindow() = default;

void DownloadProgressWindow::update(qint64 written, qint64 expected)
{
    if (expected < 1) {
        m_detail->setText(platform::formatByteCount(written));
        return;
    }
    m_bar->setRange(0, barSteps);
    const double fraction = std::clamp(double(written) / double(expected), 0.0, 1.0);
    m_bar->setValue(int(std::lround(fraction * barSteps)));
    m_detail->setText(platform::formatByteCount(written) + QStringLiteral(" di ") +
                      platform::formatByteCount(expected));
}

void DownloadProgressWindow::cancelPressed()
{
    if (m_onCancel)
        m_onCancel();
}

void DownloadProgressWindow::show()
{
    m_window->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = m_window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void DownloadProgressWindow::close()
{
    // A bar at rest no longer animates; hiding bypasses the panel's refusal to close.
    m_bar->setRange(0, barSteps);
    m_window->hide();
}
