/*
 * Runs one update download from start to end. download() opens the progress window and starts a
 * platform::Download, whose finish comes back through arrived(). keep() then checks the HTTP
 * status and any published SHA-256 digest, places the file under a free name in the Downloads
 * folder, and the file is opened; any failure instead raises an alert that offers the browser.
 * m_task, m_pending and m_progress are set together in download() and cleared together by
 * finishDownload(). abandon() drops them, with no callback, at quit or on destruction.
 */
#include "update/UpdateDownload.h"

#include "platform/Alert.h"
#include "platform/Download.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Resources.h"
#include "platform/Sha256.h"
#include "platform/Workspace.h"
#include "update/DownloadProgressWindow.h"

#include <QApplication>
#include <QPointer>

namespace {

// Owner may read and write the placed image; group and others may only read it.
constexpr mode_t placedFileMode = 0644;

// A name of a single path component: whatever the release says, the file lands in the folder itself.
QString singleComponent(QString name)
{
    // For example "a/b.dmg" becomes "a_b.dmg"; NUL characters are replaced the same way, so the
    // result holds no separator.
    return name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QChar(0), QLatin1Char('_'));
}

// The extension begins after the last dot, unless that dot starts or ends the name.
qsizetype extensionDot(const QString& name)
{
    // Examples: "App.tar.gz" gives the dot before "gz", ".profile" (dot at 0) and "name." (dot
    // last) give -1, as does a name with no dot.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 && dot < name.size() - 1 ? dot : -1;
}

} // namespace

UpdateDownload& UpdateDownload::shared()
{
    static auto* instance = new UpdateDownload; // kept for the life of the process
    return *instance;
}

UpdateDownload::UpdateDownload(QObject* parent) : QObject(parent)
{
    // "Esci" ends the event loop at once: a download in the middle leaves nothing behind.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &UpdateDownload::abandon);
}

UpdateDownload::~UpdateDownload()
{
    abandon();
}

void UpdateDownload::download(const Release& release)
{
    // A second request while one runs is dropped with no error; the caller can test
    // isDownloading() first.
    if (m_task)
        return;
    m_pending = release;

    const QString title = QStringLiteral("Download di ") + QCoreApplication::applicationName() +
                          QLatin1Char(' ') + release.version + QStringLiteral("…");
    // The cancel callback lives in the window, so it checks through the QPointer that this object
    // still exists and that a task is running before cancelling.
    QPointer<UpdateDownload> self(this);
    m_progress = std::make_unique<DownloadProgressWindow>(title, release.size, [self] {
        if (self && self->m_task)
            self->m_task->cancel();
    });
    m_progress->show();

    // The task is parented to this object; it writes into the Downloads folder and fails after
    // m_transferTimeout without data, 30 seconds unless setTransferTimeout changed it.
    m_task = new platform::Download(
        {.url = release.url, .folder = platform::downloadsFolder(), .transferTimeout = m_transferTimeout},
        this);
    // Progress that arrives after the window was closed is dropped by the m_progress check.
    m_task->onProgress = [this](qint64 written, qint64 expected) {
        if (m_progress)
            m_progress->update(written, expected);
    };
    // The result goes by non-const reference so that keep() can take ownership of its file.
    m_task->onFinished = [this](platform::DownloadResult& result) { arrived(result); };
    m_task->start();
}

void UpdateDownload::arrived(platform::DownloadResult& result)
{
    // A finish that comes after finishDownload() or abandon() has cleared m_pending is ignored.
    if (!m_pending)
        return;
    // Copied because finishDownload() resets m_pending before the alert or the open below use the
    // release.
    const Release release = *m_pending;
    // A user cancel closes the window silently, with no alert.
    if (result.cancelled) {
        finishDownload();
        return;
    }
    QString destination;
    // A transfer error skips keep() entirely; destination is filled in only when keep() runs, and
    // it is used only when no failure came back.
    const std::optional<QString> failure = result.error ? result.error : keep(release, result, &destination);
    // State is cleared before the modal alert, so isDownloading() is already false while the alert
    // is shown.
    finishDownload();
    if (failure)
        downloadFailed(release, *failure);
    else
        platform::openURL(QUrl::fromLocalFile(destination));
}

std::optional<QString> UpdateDownload::keep(const Release& release, platform::DownloadResult& result,
                                            QString* destination)
{
    // Whatever happens here, the file is gone or in place on return.
    const std::unique_ptr<platform::PendingFile> file = std::move(result.file);
    // A reply with no status passes; only an HTTP status other than 200 fails, e.g. 404 gives the
    // message with 404 in it.
    if (result.status && *result.status != 200)
        return QStringLiteral("Il server ha risposto HTTP %1.").arg(*result.status);

    // An absent or empty published digest skips verification; otherwise the lowered digest must
    // equal the computed text exactly.
    const QString published = release.sha256.value_or(QString()).toLower();
    if (!published.isEmpty()) {
        const std::optional<QString> digest = platform::sha256HexOfFile(file->handle());
        if (!digest)
            return QStringLiteral("Il file scaricato non è leggibile.");
        if (*digest != published)
            return QStringLiteral(
                "Il checksum del file non corrisponde a quello pubblicato, quindi è stato scartato.");
    }

    *destination = freeDownloadsPath(fileName(release));
    QString error;
    // The failure text from place() is returned as it is.
    if (!file->place(*destination, placedFileMode, &error))
        return error;
    return std::nullopt;
}

void UpdateDownload::finishDownload()
{
    if (m_progress) {
        m_progress->close();
        m_progress.reset();
    }
    if (m_task) {
        m_task->deleteLater(); // we may be inside one of its calls
        m_task = nullptr;
    }
    // Clearing m_pending turns any later arrived() call into a no-op.
    m_pending.reset();
}

void UpdateDownload::abandon()
{
    // The callback is cleared before the delete so that the aborting transfer cannot reach
    // arrived().
    if (m_task)
        m_task->onFinished = nullptr;
    delete m_task; // aborts the transfer and removes the partial file
    m_task = nullptr;
    finishDownload();
}

void UpdateDownload::downloadFailed(const Release& release, const QString& message)
{
    // Only the first button opens the release URL in the browser; the other does nothing more.
    const int answer = platform::Alert::runModal({
        .messageText = QStringLiteral("Il download non è stato completato"),
        .informativeText = message + QStringLiteral("\n\nPuoi scaricare l'immagine disco con il browser."),
        .icon = platform::applicationIcon(),
        .buttons = {QStringLiteral("Apri nel browser"), QStringLiteral("Annulla")},
        .openedByItself = true,
    });
    if (answer == platform::Alert::firstButton)
        platform::openURL(release.url);
}

QString UpdateDownload::fileName(const Release& release)
{
    const QString last = release.url.fileName();
    // An empty name, "." or ".." would name a folder, not a file, so the version-based name is
    // used instead.
    if (last.isEmpty() || last == QLatin1String(".") || last == QLatin1String(".."))
        return singleComponent(QStringLiteral("saldora-credit-") + release.version);
    return singleComponent(last);
}

QString UpdateDownload::freeDownloadsPath(const QString& name)
{
    const QString folder = platform::downloadsFolder() + QLatin1Char('/');
    // Example: "App.dmg" and "App-2.dmg" both exist, so the loop returns "App-3.dmg"; "notes" with
    // no extension gives "notes-2".
    const qsizetype dot = extensionDot(name);
    const QString base = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot); // with its dot
    QString candidate = folder + name;
    for (qint64 n = 2; platform::exists(candidate); ++n)
        candidate = folder + base + QLatin1Char('-') + QString::number(n) + extension;
    return candidate;
}
