#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <cmath>

// Reading what was painted: text and lines drawn in one colour over a plain background blend the two, so
// every painted pixel lies between the background and that colour.
namespace ink {

inline int distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// The pixel that differs most from `background`, or the background itself where nothing was painted.
inline QRgb strongest(const QImage& image, QColor background)
{
    QRgb best = background.rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (distance(image.pixel(x, y), background.rgb()) > distance(best, background.rgb()))
                best = image.pixel(x, y);
    return best;
}

// Of `candidates`, the colour whose blend with `background` the pixel `painted` is most likely part of.
inline QColor closest(QRgb painted, QColor background, const QList<QColor>& candidates)
{
    const auto direction = [&](QRgb colour) {
        const double d[] = {double(qRed(colour)) - background.red(),
                            double(qGreen(colour)) - background.green(),
                            double(qBlue(colour)) - background.blue()};
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        return std::array<double, 3>{d[0] / length, d[1] / length, d[2] / length};
    };
    const auto ink = direction(painted);
    QColor best;
    double bestCosine = -2;
    for (const QColor& candidate : candidates) {
        const auto c = direction(candidate.rgb());
        const double cosine = ink[0] * c[0] + ink[1] * c[1] + ink[2] * c[2];
        if (cosine > bestCosine) {
            bestCosine = cosine;
            best = candidate;
        }
    }
    return best;
}

// True when every pixel is a blend of `background` and `colour` (within a small tolerance for rounding).
inline bool onlyBlendsOf(const QImage& image, QColor background, QColor colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            const double channels[][2] = {
                {double(qRed(p)) - background.red(), double(colour.red()) - background.red()},
                {double(qGreen(p)) - background.green(), double(colour.green()) - background.green()},
                {double(qBlue(p)) - background.blue(), double(colour.blue()) - background.blue()}};
            // One share t of the colour for all three channels: p = background + t (colour - background).
            double t = -1;
            for (const auto& [seen, full] : channels)
                if (std::abs(full) > 0)
                    t = std::max(t, seen / full);
            for (const auto& [seen, full] : channels)
                if (std::abs(seen - t * full) > 6)
                    return false;
        }
    return true;
}

// The rows in which at least `share` of the pixels between `left` and `right` are painted.
inline QList<int> fullRows(const QImage& image, QColor background, int left, int right, double share)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        int painted = 0;
        for (int x = left; x <= right; ++x)
            painted += distance(image.pixel(x, y), background.rgb()) > 60;
        if (painted >= share * (right - left + 1))
            rows.append(y);
    }
    return rows;
}

// The columns from the first to the last one with any paint, or an invalid span.
inline std::pair<int, int> paintedColumns(const QImage& image, QColor background)
{
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (distance(image.pixel(x, y), background.rgb()) > 60) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

} // namespace ink
