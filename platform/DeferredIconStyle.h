// The application's style, drawn exactly as the desktop's own: it only puts off reading the
// picture files of the icons that a first frame never draws (the overflow buttons of menu and
// tool bars) until they are drawn. The first picture file read loads every image-format
// plug-in, which would otherwise hold back the first frame for a button that stays hidden
// unless the menu bar runs out of room.
#pragma once

#include <QProxyStyle>

class DeferredIconStyle : public QProxyStyle {
public:
    // The style of that name (QStyleFactory) is the one drawn.
    explicit DeferredIconStyle(const QString& key);
    // Draws `base`, which it takes over.
    explicit DeferredIconStyle(QStyle* base);

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
