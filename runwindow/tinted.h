#pragma once

#include <QColor>

// base moved a share of the way to tint: a palette's own colour, light or
// dark, with a hint of a signal colour, on which the palette's text keeps
// its contrast.
inline QColor tinted(const QColor &base, const QColor &tint, double share)
{
    return QColor::fromRgbF(base.redF() + (tint.redF() - base.redF()) * share,
                            base.greenF() + (tint.greenF() - base.greenF()) * share,
                            base.blueF() + (tint.blueF() - base.blueF()) * share);
}
