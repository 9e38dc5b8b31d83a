/*
 * Names a line break and picks one by searching a file's bytes.
 */
#include "LineBreak.h"

#include <cstring>

namespace PageFile {

QString lineBreakName(LineBreak lineBreak) {
    return lineBreak == LineBreak::Lf ? QStringLiteral("LF") : QStringLiteral("CRLF");
}

LineBreak lineBreakOf(QByteArrayView bytes) {
    const size_t n = size_t(bytes.size());
    // The length test keeps an empty view's null data pointer away from memchr.
    return n > 0 && std::memchr(bytes.data(), '\r', n) == nullptr &&
                   std::memchr(bytes.data(), '\n', n) != nullptr
               ? LineBreak::Lf
               : LineBreak::CrLf;
}

} // namespace PageFile
