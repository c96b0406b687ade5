#pragma once

#include <QString>
#include <QtGlobal>

// Who the running application is, from its information dictionary. Every read looks at the dictionary
// again; an entry that is missing or of the wrong kind yields its fixed fallback.
class AppInfo
{
public:
    AppInfo() = delete;

    // "CFBundleName", or "Saldora Credit".
    static QString name();
    // "CFBundleShortVersionString", or "0".
    static QString version();
    // "CFBundleVersion" read as a whole decimal integer, or 0.
    static qint64 build();
    // "NSHumanReadableCopyright", or "".
    static QString copyright();
};
