// CheckColours: the colour of each kind of check message, for its underline and its mark in the
// Messages list: a hue of its own for each kind (spelling red, errors magenta, warnings orange,
// accessibility blue, links violet), made light enough on a dark Base and dark enough on a light
// one that a thin wavy line stands out (3 to 1, what non-text marks need).
#pragma once

#include "CheckMessage.h"

#include <QColor>
#include <QList>

class QPalette;

namespace CheckColours {

QList<QColor> colours(const QPalette& palette); // by CheckMessage::Kind
QColor colour(CheckMessage::Kind kind, const QPalette& palette);

} // namespace CheckColours
