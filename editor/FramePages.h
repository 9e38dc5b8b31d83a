// The frame's document windows as recovery copies see them (RecoveryPages): each page by its
// text control, added as the frame shows it and closed through its close query.
#pragma once

#include "RecoveryPages.h"

class TMDIEdit;
class TMDIMain;

class FramePages : public RecoveryPages {
    Q_OBJECT
public:
    explicit FramePages(TMDIMain& frame, QObject* parent = nullptr);

    QList<Memo*> pages() const override;
    QString pathOf(const Memo& page) const override;
    PageFile::Encoding encodingOf(const Memo& page) const override;
    Memo& openRecovered(const QString& text, const QString& path,
                        PageFile::Encoding encoding) override;
    QWidget* window() const override;

private:
    void follow(TMDIEdit* doc);
    TMDIEdit* documentOf(const Memo& page) const;

    TMDIMain& m_frame;
};
