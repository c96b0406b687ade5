#pragma once

#include <QObject>
#include <QUrl>
#include <memory>

class QWidget;

// The about window: the application's icon, name, version and build, a short description, four lines of
// help on a card, a link to the maker's homepage and the copyright. It is built once, with the identity the
// application has then; closing it only hides it, and `show()` brings the same window back.
class AboutWindowController : public QObject
{
    Q_OBJECT
public:
    // The application's one about window, built on first use and kept for the life of the process.
    static AboutWindowController& shared();

    AboutWindowController();
    ~AboutWindowController() override;
    AboutWindowController(const AboutWindowController&) = delete;
    AboutWindowController& operator=(const AboutWindowController&) = delete;

    // The maker's homepage, fixed when the application is built: an https URL.
    static QUrl homepage();

    // Brings the window to the front: centred on the screen if it was hidden, where it stands otherwise.
    void show();
    // The link's action: opens the homepage in the web browser and leaves the window open.
    void openHomepage();

    QWidget* window() const { return m_window.get(); }

private:
    void buildContentView();

    std::unique_ptr<QWidget> m_window;
};
