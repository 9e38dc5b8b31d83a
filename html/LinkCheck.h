// LinkCheck: the links and images of a page against the files beside it. A link or image
// (any element's href or src) relative to the page's folder must name a file or folder that
// exists; a link to "#name" must find an element of that id (or an <a name>) in the page; an
// <img> whose width or height is given must give the image file's own size, which Qt's image
// reader reads without decoding the picture. Addresses with a scheme (http:, mailto:, data:,
// javascript:, ...), those for another host (//host/...) and those from the site's root
// (/...) are not the page's folder's to judge, nor is anything after a <base href>.
#pragma once

#include "CheckMessage.h"

#include <QString>
#include <atomic>
#include <vector>

class CheckText;

namespace LinkCheck {

// The faults of page, whose file is in folder (empty for a page never saved: then only the
// fragments are checked). Stops early, with what it found so far, once cancel is true.
std::vector<CheckMessage> check(const CheckText& page, const QString& folder,
                                const std::atomic<bool>* cancel = nullptr);

} // namespace LinkCheck
