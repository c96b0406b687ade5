/*
 * Runs the application against a local nginx that accepts one account, and counts the credit
 * requests it makes. A first start that only writes an example configuration sends none, the
 * configured credentials get one accepted reply, and a wrong key gets one refusal. A second start
 * in the same session must exit at once while the first keeps running. One server serves every
 * slot, so its request counts add up across slots, and later checks compare against a count taken
 * first.
 */
#include "PanelHarness.h"
#include "TestMain.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

using testsupport::AppProcess;
using testsupport::Nginx;
using testsupport::PanelHarness;

namespace {

const QString user = PanelHarness::user;

} // namespace

class TestCreditEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void firstStartWritesTheExampleAndStaysAlone();
    void theServerAcceptsTheConfiguredCredentials();
    void theServerRefusesWrongCredentials();

private:
    std::unique_ptr<Nginx> m_nginx;
};

void TestCreditEndToEnd::initTestCase()
{
    // The server accepts only this user and password; the shared configuration matches it, and
    // config("wrong") is expected to get a 401.
    m_nginx = std::make_unique<Nginx>(user, PanelHarness::password);
    QString why;
    QVERIFY2(m_nginx->start(&why), qPrintable(why));
}

void TestCreditEndToEnd::firstStartWritesTheExampleAndStaysAlone()
{
    AppProcess app;
    app.setUserDefault(QStringLiteral("CreditEndpointURL"), m_nginx->url(QStringLiteral("/credit")).toString());
    QProcess* first = app.start();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(app.configFile()), 10000);
    QFile file(app.configFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject example = QJsonDocument::fromJson(file.readAll()).object();
    // QJsonObject::keys() returns the keys sorted, so the expected list is in alphabetical order,
    // not file order.
    QCOMPARE(example.keys(), (QStringList{QStringLiteral("apiKey"), QStringLiteral("currencySymbol"),
                                          QStringLiteral("email"), QStringLiteral("refreshMinutes")}));
    // The example file must not be readable by group or others.
    QCOMPARE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

    // A second start in the same session leaves at once, and the first goes on.
    QProcess* second = app.start();
    QVERIFY(second->waitForFinished(10000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(first->state(), QProcess::Running);
    // Slots run in declaration order and this one comes first, so both counts must still be zero
    // here.
    QCOMPARE(m_nginx->countOf("/credit", 200) + m_nginx->countOf("/credit", 401), 0); // nothing to send yet
}

void TestCreditEndToEnd::theServerAcceptsTheConfiguredCredentials()
{
    AppProcess app;
    app.setUserDefault(QStringLiteral("CreditEndpointURL"), m_nginx->url(QStringLiteral("/credit")).toString());
    app.writeConfig(PanelHarness::config());
    // Counts carry over from earlier slots, so the check is this snapshot plus one.
    const int before = m_nginx->countOf("/credit", 200);
    app.start();
    QTRY_COMPARE_WITH_TIMEOUT(m_nginx->countOf("/credit", 200), before + 1, 10000);
    QVERIFY(m_nginx->accessLog().contains(user.toUtf8()));
}

void TestCreditEndToEnd::theServerRefusesWrongCredentials()
{
    AppProcess app;
    app.setUserDefault(QStringLiteral("CreditEndpointURL"), m_nginx->url(QStringLiteral("/credit")).toString());
    app.writeConfig(PanelHarness::config(QStringLiteral("wrong")));
    const int before = m_nginx->countOf("/credit", 401);
    app.start();
    QTRY_COMPARE_WITH_TIMEOUT(m_nginx->countOf("/credit", 401), before + 1, 10000);
}

SALDORA_TEST_MAIN(TestCreditEndToEnd)
#include "tst_credit_e2e.moc"
