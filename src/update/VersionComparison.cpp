#include "update/UpdateChecker.h"

#include "config/AppInfo.h"
#include "platform/IntegerText.h"

#include <QList>

#include <algorithm>

namespace {

// The numbers of a dotted version: the pieces between dots, empty ones dropped, each read as a whole
// decimal number, or as 0 when it is not one.
QList<qint64> numbers(const QString& version)
{
    QList<qint64> result;
    for (const QStringView piece : QStringView(version).split(u'.', Qt::SkipEmptyParts))
        result.append(platform::integerFromText(piece).value_or(0));
    return result;
}

} // namespace

bool UpdateChecker::isNewer(const QString& version, qint64 build, const QString& thanVersion,
                            qint64 thanBuild)
{
    const QList<qint64> candidate = numbers(version);
    const QList<qint64> reference = numbers(thanVersion);
    const qsizetype length = std::max(candidate.size(), reference.size());
    for (qsizetype i = 0; i < length; ++i) {
        const qint64 mine = candidate.value(i, 0);
        const qint64 theirs = reference.value(i, 0);
        if (mine != theirs)
            return mine > theirs;
    }
    return build > thanBuild;
}

bool UpdateChecker::isNewer(const Release& release)
{
    return isNewer(release.version, release.build, AppInfo::version(), AppInfo::build());
}
