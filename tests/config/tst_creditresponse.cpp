/*
 * Checks CreditResponse::decode on raw response bodies. A value comes back only when the top level
 * has a boolean "success" and a "data" object with numeric "credit" and "accurate_credit"; every
 * other body gives std::nullopt. Extra members at either level are ignored, and a false success
 * still decodes. Refused rows carry zeros only to fill the columns, because decodes returns before
 * reading them.
 */
#include "TestMain.h"
#include "config/CreditResponse.h"

class TestCreditResponse : public QObject
{
    Q_OBJECT
private slots:
    void decodes_data();
    void decodes();
};

void TestCreditResponse::decodes_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("success");
    QTest::addColumn<double>("credit");
    QTest::addColumn<double>("accurate");
    // credit and accurate_credit are kept as two separate doubles, each with its own digits.
    QTest::addRow("complete") << QByteArray(R"({"success":true,"data":{"credit":12.3456,"accurate_credit":12.345678}})")
                              << true << true << 12.3456 << 12.345678;
    QTest::addRow("whole numbers") << QByteArray(R"({"success":true,"data":{"credit":5,"accurate_credit":-2}})")
                                   << true << true << 5.0 << -2.0;
    // success false with full data still decodes, so decode checks the shape of the body, not
    // whether the request succeeded.
    QTest::addRow("extra members at both levels")
        << QByteArray(R"({"success":false,"x":[1],"data":{"credit":1,"accurate_credit":1,"currency":"EUR"}})")
        << true << false << 1.0 << 1.0;
    // A numeric string is not converted, so credit given as text rejects the whole response.
    QTest::addRow("credit as a string")
        << QByteArray(R"({"success":true,"data":{"credit":"12.3","accurate_credit":12.3}})") << false << false << 0.0 << 0.0;
    QTest::addRow("accurate credit missing")
        << QByteArray(R"({"success":true,"data":{"credit":12.3}})") << false << false << 0.0 << 0.0;
    QTest::addRow("null data") << QByteArray(R"({"success":true,"data":null})") << false << false << 0.0 << 0.0;
    // An error body without data is refused outright, not returned with success set to false.
    QTest::addRow("no data") << QByteArray(R"({"success":false,"error":"Unauthorized"})") << false << false << 0.0 << 0.0;
    QTest::addRow("success as a number")
        << QByteArray(R"({"success":1,"data":{"credit":1,"accurate_credit":1}})") << false << false << 0.0 << 0.0;
    QTest::addRow("success missing") << QByteArray(R"({"data":{"credit":1,"accurate_credit":1}})") << false << false
                                     << 0.0 << 0.0;
    QTest::addRow("names are case-sensitive")
        << QByteArray(R"({"Success":true,"data":{"credit":1,"accurate_credit":1}})") << false << false << 0.0 << 0.0;
    // A non-JSON body, such as an HTML error page, decodes to std::nullopt like any other
    // malformed input.
    QTest::addRow("HTML") << QByteArray("<html><body>401 Authorization Required</body></html>") << false << false
                          << 0.0 << 0.0;
    QTest::addRow("empty body") << QByteArray() << false << false << 0.0 << 0.0;
}

void TestCreditResponse::decodes()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, valid);
    const std::optional<CreditResponse> response = CreditResponse::decode(json);
    QCOMPARE(response.has_value(), valid);
    // A refused body has no fields to check.
    if (!valid)
        return;
    QTEST(response->success, "success");
    QTEST(response->data.credit, "credit");
    QTEST(response->data.accurate_credit, "accurate");
}

SALDORA_TEST_MAIN(TestCreditResponse)
#include "tst_creditresponse.moc"
