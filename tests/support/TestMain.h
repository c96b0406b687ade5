#pragma once

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <QTest>

#include <cstdlib>

namespace testsupport {

// A private home for one test process: HOME and the XDG folders point into a temporary folder before
// anything reads them, so no test ever touches the real user's files.
class PrivateHome
{
public:
    PrivateHome()
    {
        const QByteArray root = QFile::encodeName(m_dir.path());
        ::setenv("HOME", root.constData(), 1);
        ::setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
        ::setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
        ::setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
        ::setenv("XDG_RUNTIME_DIR", (root + "/runtime").constData(), 1);
        QDir().mkpath(m_dir.path() + QStringLiteral("/runtime"));
        // An update check in a test reads a manifest that is not there, never the real release server;
        // tests of updates set a manifest of their own.
        QSettings(m_dir.path() + QStringLiteral("/config/Saldora/Saldora Credit.conf"), QSettings::IniFormat)
            .setValue(QStringLiteral("UpdateManifestURL"),
                      QUrl::fromLocalFile(m_dir.path() + QStringLiteral("/no-manifest.json")).toString());
        QFile::setPermissions(m_dir.path() + QStringLiteral("/runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

} // namespace testsupport

// Like QTEST_MAIN, with a private home and the offscreen platform.
#define SALDORA_TEST_MAIN(TestClass)                                                                         \
    int main(int argc, char* argv[])                                                                         \
    {                                                                                                        \
        testsupport::PrivateHome home;                                                                       \
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);                                                         \
        QApplication app(argc, argv);                                                                        \
        TestClass test;                                                                                      \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
