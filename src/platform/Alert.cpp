/*
 * Builds Qt message boxes from an AlertSpec and shows them in one of two ways:
 * application-modally, waiting for the answer, or as window-modal sheets that return at once.
 * build is shared by both paths. runModal keeps a stack of the boxes now running, so other code
 * can ask whether one runs and bring the innermost to the front. A test responder, when set,
 * answers runModal in place of any box while still counting as a running alert.
 */
#include "platform/Alert.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <memory>

namespace platform {

namespace {

// Empty by default; when set, runModal calls it instead of building a box.
std::function<int(const AlertSpec&)> responder;

// The application-modal alerts running now, innermost last; an empty pointer stands for an alert answered
// by the test responder.
QList<QPointer<QMessageBox>> running;

// A scoped guard that pushes on construction and pops on destruction, so the stack stays balanced
// even if exec or the responder throws. Nested alerts end innermost first, so popping the last
// entry always removes this guard's own entry.
class RunningAlert
{
public:
    explicit RunningAlert(QMessageBox* box) { running.append(box); }
    ~RunningAlert() { running.removeLast(); }
    RunningAlert(const RunningAlert&) = delete;
    RunningAlert& operator=(const RunningAlert&) = delete;
};

void bringToFront(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

// The caller owns the returned box. `buttons` receives the added buttons in the order given, which
// runModal uses to turn the clicked button into an index.
QMessageBox* build(const AlertSpec& alert, QWidget* parent, QList<QAbstractButton*>& buttons)
{
    auto* box = new QMessageBox(parent);
    box->setWindowTitle(QCoreApplication::applicationName());
    // Texts may come from outside (a release's notes): never read them as markup or links.
    box->setTextFormat(Qt::PlainText);
    box->setText(alert.messageText);
    box->setInformativeText(alert.informativeText);
    // setTextFormat covers only the main text. The informative label is found by Qt's internal
    // object name and set to plain text too, and is left as it is if no child has that name.
    if (auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    if (!alert.icon.isNull())
        box->setIconPixmap(alert.icon.pixmap(64, 64));
    else
        box->setIcon(alert.style == AlertStyle::critical        ? QMessageBox::Critical
                     : alert.style == AlertStyle::informational ? QMessageBox::Information
                                                                : QMessageBox::Warning);
    const QStringList titles = alert.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : alert.buttons;
    for (const QString& title : titles)
        // One role for all, so that Qt keeps the order given instead of sorting by role.
        buttons.append(box->addButton(title, QMessageBox::AcceptRole));
    // Return presses the first button, and Escape the second, or the first when there is only one:
    // buttons {"OK"} gives the same button for both keys.
    box->setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
    box->setEscapeButton(buttons.value(1, buttons.first()));
    if (alert.openedByItself)
        box->setWindowFlag(Qt::WindowStaysOnTopHint);
    return box;
}

} // namespace

int Alert::runModal(const AlertSpec& alert)
{
    if (responder) {
        const RunningAlert runningAlert(nullptr);
        return responder(alert);
    }
    QList<QAbstractButton*> buttons;
    // The box has no parent and is held by a unique_ptr, so it is deleted when runModal returns,
    // after its clicked button has been read.
    std::unique_ptr<QMessageBox> box(build(alert, nullptr, buttons));
    box->setWindowModality(Qt::ApplicationModal);
    const RunningAlert runningAlert(box.get());
    bringToFront(box.get());
    box->exec();
    // A close without a button gives index -1, which maps to secondButton (1001) when there are
    // two or more buttons and to firstButton (1000) when there is one. A click on the third button
    // gives 1000 + 2 = 1002.
    const qsizetype index = buttons.indexOf(box->clickedButton());
    if (index < 0)
        return buttons.size() > 1 ? secondButton : firstButton;
    return firstButton + int(index);
}

bool Alert::isRunning()
{
    return !running.isEmpty();
}

bool Alert::bringRunningToFront()
{
    if (running.isEmpty())
        return false;
    // A null entry is an alert answered by the responder, or a box already deleted. There is
    // nothing to raise, but an alert still runs, so the result is true.
    if (QMessageBox* box = running.last())
        bringToFront(box);
    return true;
}

void Alert::beginSheet(const AlertSpec& alert, QWidget* window)
{
    QList<QAbstractButton*> buttons;
    QMessageBox* box = build(alert, window, buttons);
    // Nothing keeps the sheet: it deletes itself when dismissed, and its answer is discarded.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

void Alert::setResponder(std::function<int(const AlertSpec&)> newResponder)
{
    responder = std::move(newResponder);
}

} // namespace platform
