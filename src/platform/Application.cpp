#include "platform/Application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QMetaObject>
#include <QTranslator>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

ActivationPolicy currentPolicy = ActivationPolicy::accessory;

} // namespace

void Application::configure(QApplication& app)
{
    app.setQuitOnLastWindowClosed(false);
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

ActivationPolicy Application::activationPolicy()
{
    return currentPolicy;
}

void Application::setActivationPolicy(ActivationPolicy policy)
{
    currentPolicy = policy;
}

void Application::terminate()
{
    // Queued, so that whatever asked (a click coming over the bus) gets its answer first. exit() rather
    // than quit(): quit() asks every window to close first, and an open alert would keep us alive.
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

SingleInstance::SingleInstance(const QString& folder)
{
    QDir().mkpath(folder);
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/saldora-credit.lock"));
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0)
        return;
    // The kernel drops the lock with the process, however it ends: no stale lock is ever left.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        m_heldElsewhere = errno == EWOULDBLOCK;
        ::close(m_fd);
        m_fd = -1;
    }
}

SingleInstance::~SingleInstance()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace platform
