// MarkupPalette: the colour of each kind of mark-up on a palette. Each kind gets a hue of its
// own, taken from the palette's link colours and made dark enough on a light Base and light
// enough on a dark one to be read, so that a dark scheme reads as well as a light one. Apart
// from the scanner, which only says what a character is.
#pragma once

#include "MarkupColours.h"

#include <QColor>
#include <QList>

class QPalette;

class MarkupPalette {
public:
    // One colour for each MarkupColours::Kind, at its index: text the palette's own.
    static QList<QColor> colours(const QPalette& palette);
    // The colour of kind on palette's Base.
    static QColor colour(MarkupColours::Kind kind, const QPalette& palette);
};
