/*
 * Gives each listed character a place on an otherwise spare keycode of an X server, then proves it
 * by reading the map again. bindTypedCharacters() owns the connection and lends it to bind(),
 * which fetches the keyboard and modifier maps before it changes anything. The outcome travels as
 * a string: empty means success, and a failure returns at once with its text.
 */
#include "Keymap.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace Desktop {

namespace {

// What windows-1252 holds in 0x80-0x9F, in its order.
constexpr char16_t kWindowsExtras[] = u"€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ";

// The keysym xdotool looks for when it types the character: Latin-1 keysyms are the code
// points themselves, every other character has the Unicode keysym.
xcb_keysym_t keysymOf(char16_t c) {
    // For example, é (U+00E9) gives 0xE9 and € (U+20AC) gives 0x010020AC.
    return c < 0x100 ? xcb_keysym_t(c) : xcb_keysym_t(0x01000000u | c);
}

// A keycode whose keysyms are all NoSymbol or vendor keysyms (0x1008xxxx: XF86Mail, …).
bool spare(const xcb_keysym_t* syms, int perKeycode) {
    return std::all_of(syms, syms + perKeycode,
                       [](xcb_keysym_t s) { return s == 0 || (s >> 16) == 0x1008; });
}

// xcb allocates replies and errors with malloc and leaves them to the caller, so they need free(),
// not delete.
struct Free {
    void operator()(void* p) const { std::free(p); }
};
using KeymapReply = std::unique_ptr<xcb_get_keyboard_mapping_reply_t, Free>;

KeymapReply readKeymap(xcb_connection_t* c, const xcb_setup_t* setup) {
    // Both ends are inclusive. X keycodes run from 8 to 255, so the count is at most 248 and fits
    // the request's uint8_t.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    return KeymapReply(xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, uint8_t(count)), nullptr));
}

QString bind(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const KeymapReply before = readKeymap(c, setup);
    using ModReply = std::unique_ptr<xcb_get_modifier_mapping_reply_t, Free>;
    const ModReply mods(xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
    // A failed request yields a null reply, which must not reach the accessors below.
    if (!before || !mods)
        return QStringLiteral("the keyboard map cannot be read");
    const xcb_keycode_t* modKeys = xcb_get_modifier_mapping_keycodes(mods.get());
    const int modCount = xcb_get_modifier_mapping_keycodes_length(mods.get());
    const int per = before->keysyms_per_keycode;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(before.get());

    const QString& chars = typedCharacters();
    qsizetype next = 0;
    // From the top, where the vendor keys are, so that the ordinary keys stay as they are.
    for (int code = setup->max_keycode; code >= setup->min_keycode && next < chars.size(); --code) {
        // The map is one flat array with per keysyms for each keycode, starting at min_keycode. A
        // keycode in the modifier map is passed over even when its keysyms look spare, since
        // typing a character on it would also act as a modifier.
        if (!spare(syms + (code - setup->min_keycode) * per, per) ||
            std::find(modKeys, modKeys + modCount, xcb_keycode_t(code)) != modKeys + modCount)
            continue;
        // An odd count leaves the last key's Shift place at NoSymbol: 96 Latin-1 characters and 27
        // extras make 123, which take 62 keys.
        xcb_keysym_t pair[2] = {0, 0};
        for (xcb_keysym_t& s : pair)
            if (next < chars.size())
                s = keysymOf(chars.at(next++).unicode());
        std::unique_ptr<xcb_generic_error_t, Free> error(xcb_request_check(
            c, xcb_change_keyboard_mapping_checked(c, 1, xcb_keycode_t(code), 2, pair)));
        if (error)
            return QStringLiteral("X error %1 binding keycode %2").arg(error->error_code).arg(code);
    }
    if (next < chars.size())
        return QStringLiteral("only %1 of the %2 characters found a spare key")
            .arg(next)
            .arg(chars.size());

    // Every character on a key of its own, without or with Shift.
    const KeymapReply after = readKeymap(c, setup);
    if (!after)
        return QStringLiteral("the keyboard map cannot be read back");
    // The server may answer with another row width than before, so the stride is taken from this
    // reply.
    const int perAfter = after->keysyms_per_keycode;
    const xcb_keysym_t* now = xcb_get_keyboard_mapping_keysyms(after.get());
    const int keys = setup->max_keycode - setup->min_keycode + 1;
    for (const QChar ch : chars) {
        const xcb_keysym_t want = keysymOf(ch.unicode());
        bool found = false;
        for (int k = 0; k < keys && !found; ++k)
            found = now[k * perAfter] == want || (perAfter > 1 && now[k * perAfter + 1] == want);
        if (!found)
            return QStringLiteral("U+%1 has no key after binding")
                .arg(ch.unicode(), 4, 16, QLatin1Char('0'));
    }
    return QString();
}

} // namespace

const QString& typedCharacters() {
    static const QString chars = [] {
        QString s;
        for (char16_t c = 0xA0; c <= 0xFF; ++c)
            s += QChar(c);
        s += QString::fromUtf16(kWindowsExtras);
        return s;
    }();
    return chars;
}

QString bindTypedCharacters(const QString& display) {
    xcb_connection_t* c = xcb_connect(display.toLatin1().constData(), nullptr);
    QString error = xcb_connection_has_error(c)
                        ? QStringLiteral("cannot connect to the display %1").arg(display)
                        : bind(c);
    // Needed after a failed connect too, as xcb_connect() returns an object even then.
    xcb_disconnect(c);
    return error;
}

} // namespace Desktop
