// The frame's document windows as recovery copies see them (RecoveryPages): each page by its
// text control, added as the frame shows it and closed through its close query.
#pragma once

#include "RecoveryPages.h"

class RecoveryCopies;
class TMDIEdit;
class TMDIMain;

// The frame's status line says, for as long as it lasts, that copies cannot be kept.
void showRecoveryProblems(TMDIMain& frame, const RecoveryCopies& copies);

class FramePages : public RecoveryPages {
    Q_OBJECT
public:
    explicit FramePages(TMDIMain& frame, QObject* parent = nullptr);

    QList<Memo*> pages() const override;
    QString pathOf(const Memo& page) const override;
    PageFile::Encoding encodingOf(const Memo& page) const override;
    PageFile::LineBreak lineBreakOf(const Memo& page) const override;
    QString overruledOf(const Memo& page) const override;
    Memo& openRecovered(const QString& text, const QString& path, PageFile::Encoding encoding,
                        PageFile::LineBreak lineBreak, const QString& overruled) override;
    QWidget* window() const override;

private:
    void follow(TMDIEdit* doc);
    TMDIEdit* documentOf(const Memo& page) const;

    TMDIMain& m_frame;
};
