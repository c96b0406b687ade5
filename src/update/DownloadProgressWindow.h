#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QLabel;
class QProgressBar;

// The small floating panel shown while an update downloads: a heading, a bar, the bytes received so far
// and "Annulla". It knows nothing of downloads: its owner feeds it byte counts and closes it, and
// "Annulla", Escape or any attempt to close the panel only run the cancel action.
class DownloadProgressWindow
{
public:
    // Builds the panel, not yet shown. The bar is indeterminate exactly when `expectedBytes` is absent.
    DownloadProgressWindow(const QString& title, std::optional<qint64> expectedBytes,
                           std::function<void()> onCancel);
    ~DownloadProgressWindow();
    DownloadProgressWindow(const DownloadProgressWindow&) = delete;
    DownloadProgressWindow& operator=(const DownloadProgressWindow&) = delete;

    // `expected` below 1 means the server announced no length.
    void update(qint64 written, qint64 expected);
    void cancelPressed();

    // Brings the panel to the front, centred on the screen, as the active window.
    void show();
    // Stops the bar and closes the panel for good.
    void close();

    QDialog* window() const { return m_window.get(); }
    QProgressBar* bar() const { return m_bar; }
    QLabel* detail() const { return m_detail; }

private:
    std::unique_ptr<QDialog> m_window;
    QProgressBar* m_bar = nullptr;
    QLabel* m_detail = nullptr;
    std::function<void()> m_onCancel;
};
