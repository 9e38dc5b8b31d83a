// Keys for the characters that tests type and a US keyboard lacks.
//
// xdotool types a character that has no key by binding it to a spare keycode for the moment of
// the key press and unbinding it right after. Every client then has to re-read the keyboard
// map, and a program that gets the key press before it has done so reads the old map: the
// character is lost or becomes another. So each session binds these characters to keys of
// their own once, right after its display starts and before any other client connects; xdotool
// then finds them in the map and never changes it, and every program reads the map once, whole.
//
// The characters are the printable ones of ISO-8859-1 and those windows-1252 adds, two on a key
// (the second with Shift, as on a real keyboard). They go on keycodes that hold nothing or only
// the vendor keys of multimedia keyboards (XF86…), which no test presses.
#pragma once

#include <QString>

namespace Desktop {

// Binds every character of typedCharacters() to a key on display (":7"), and reads the map
// back. Empty when it is in place; otherwise what went wrong.
QString bindTypedCharacters(const QString& display);

// The characters beyond ASCII that type() can type.
const QString& typedCharacters();

} // namespace Desktop
