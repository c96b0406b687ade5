#pragma once

#include <QByteArray>

#include <optional>

// The credit endpoint's reply: {"success": bool, "data": {"credit": number, "accurate_credit": number}}.
struct CreditResponse
{
    struct DataBlock
    {
        double credit = 0;
        double accurate_credit = 0;
    };

    DataBlock data;
    bool success = false;

    // Strict: every member present with its own type (a whole number counts as a number; a string, null
    // or a missing member does not); members of other names ignored.
    static std::optional<CreditResponse> decode(const QByteArray& json);
};
