/*
 * Parses a JSON object whose whole numbers must stay exact. JsonObject::parse first lets
 * QJsonDocument validate the bytes, then MemberScanner walks the same bytes again to keep the
 * literal text of every top-level member whose value is a number. integer() checks the QJsonObject
 * for a number and reads its literal with integerFromText, so a value that a double would round
 * still comes back exact. The scanner relies on the prior validation: it skips values without
 * checking them.
 */
#include "platform/JsonObject.h"

#include "platform/IntegerText.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace platform {

namespace {

// Walks the members of an object that QJsonDocument has already accepted, to find the text of each
// member whose value is a number. Anything unexpected makes the walk fail rather than guess.
class MemberScanner
{
public:
    explicit MemberScanner(const QByteArray& text) : m_text(text) {}

    std::optional<QHash<QString, QByteArray>> numberLiterals()
    {
        // Skipping the mark keeps the scanner's first byte in step with what QJsonDocument parsed.
        if (m_text.startsWith("\xEF\xBB\xBF"))
            m_pos = 3; // a byte-order mark, which QJsonDocument skips too
        skipSpace();
        if (!take('{'))
            return std::nullopt;
        QHash<QString, QByteArray> literals;
        skipSpace();
        if (take('}'))
            return literals;
        for (;;) {
            skipSpace();
            const qsizetype keyStart = m_pos;
            if (!skipString())
                return std::nullopt;
            // The key token keeps its quotes and escapes; decodedString resolves them later.
            const QByteArray keyToken = m_text.sliced(keyStart, m_pos - keyStart);
            skipSpace();
            if (!take(':'))
                return std::nullopt;
            skipSpace();
            const qsizetype valueStart = m_pos;
            if (!skipValue())
                return std::nullopt;
            const char first = m_text.at(valueStart);
            // Only numbers start with "-" or a digit, so true, false, null, strings and nested
            // values are not recorded. Nested numbers are never recorded either.
            if (first == '-' || (first >= '0' && first <= '9'))
                literals.insert(decodedString(keyToken), m_text.sliced(valueStart, m_pos - valueStart));
            skipSpace();
            if (take('}'))
                return literals;
            if (!take(','))
                return std::nullopt;
        }
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }

    bool take(char c)
    {
        if (atEnd() || m_text.at(m_pos) != c)
            return false;
        ++m_pos;
        return true;
    }

    void skipSpace()
    {
        while (!atEnd() && (m_text.at(m_pos) == ' ' || m_text.at(m_pos) == '\t' || m_text.at(m_pos) == '\n'
                            || m_text.at(m_pos) == '\r'))
            ++m_pos;
    }

    bool skipString()
    {
        if (!take('"'))
            return false;
        while (!atEnd()) {
            const char c = m_text.at(m_pos++);
            if (c == '"')
                return true;
            // The escaped character is skipped, so an escaped quote does not end the string.
            if (c == '\\')
                ++m_pos;
        }
        return false;
    }

    // One value of any kind, nested objects and arrays included.
    bool skipValue()
    {
        if (atEnd())
            return false;
        const char first = m_text.at(m_pos);
        if (first == '"')
            return skipString();
        if (first == '{' || first == '[') {
            // Strings inside are skipped whole, so brackets within them do not change the depth;
            // the value ends when the depth returns to zero.
            int depth = 0;
            while (!atEnd()) {
                const char c = m_text.at(m_pos);
                if (c == '"') {
                    if (!skipString())
                        return false;
                    continue;
                }
                ++m_pos;
                if (c == '{' || c == '[')
                    ++depth;
                else if ((c == '}' || c == ']') && --depth == 0)
                    return true;
            }
            return false;
        }
        const qsizetype start = m_pos;
        // A number, true, false or null runs until the next delimiter or blank.
        while (!atEnd() && !QByteArrayView(",}] \t\n\r").contains(m_text.at(m_pos)))
            ++m_pos;
        return m_pos > start;
    }

    // A member name as QJsonObject stores it, escapes resolved.
    static QString decodedString(const QByteArray& token)
    {
        // Wrapping the token in brackets makes it a one-element array, which QJsonDocument decodes
        // with every escape resolved.
        return QJsonDocument::fromJson('[' + token + ']').array().at(0).toString();
    }

    const QByteArray& m_text;
    qsizetype m_pos = 0;
};

} // namespace

std::optional<JsonObject> JsonObject::parse(const QByteArray& document)
{
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(document, &error);
    if (error.error != QJsonParseError::NoError || !parsed.isObject())
        return std::nullopt;
    // A scan failure rejects the document even though QJsonDocument accepted it.
    std::optional<QHash<QString, QByteArray>> literals = MemberScanner(document).numberLiterals();
    if (!literals)
        return std::nullopt;
    JsonObject object;
    object.m_object = parsed.object();
    object.m_numberLiterals = std::move(*literals);
    return object;
}

std::optional<qint64> JsonObject::integer(const QString& key) const
{
    // A member that is not a number, or is missing, gives nothing. For {"n": 9007199254740993} the
    // double rounds to 9007199254740992, but the literal still reads as 9007199254740993.
    if (!m_object.value(key).isDouble())
        return std::nullopt;
    // A literal with a fraction or an exponent, or out of range, does not read as a whole number.
    return integerFromText(QString::fromLatin1(m_numberLiterals.value(key)));
}

} // namespace platform
