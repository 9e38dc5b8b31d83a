#include "StatusLine.h"

#include "Child.h"
#include "Memo.h"
#include "PageFile.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

QLabel* figure(QStatusBar* bar, const char* name) {
    auto* label = new QLabel(bar);
    label->setObjectName(QString::fromLatin1(name));
    label->setContentsMargins(6, 0, 6, 0);
    label->hide();
    // Permanent: the tips of menu items, which the frame shows in its status line, never
    // cover the figures.
    bar->addPermanentWidget(label);
    return label;
}

void showFigure(QLabel* label, const QString& text) {
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

} // namespace

StatusLine::StatusLine(QWidget* parent) : QStatusBar(parent) {
    setObjectName(QStringLiteral("StatusLine"));
    lblCaret = figure(this, "lblCaret");
    lblSelection = figure(this, "lblSelection");
    lblEncoding = figure(this, "lblEncoding");
    lblChanged = figure(this, "lblChanged");
}

void StatusLine::forget() {
    for (const QMetaObject::Connection& c : m_followed)
        disconnect(c);
    m_followed.clear();
    m_doc = nullptr;
}

void StatusLine::setDocument(TMDIEdit* doc) {
    if (doc == m_doc && doc)
        return;
    forget();
    m_doc = doc;
    if (!doc) {
        for (QLabel* l : {lblCaret, lblSelection, lblEncoding, lblChanged})
            showFigure(l, QString());
        return;
    }
    QPlainTextEdit* edit = doc->page().widget();
    QTextDocument* text = edit->document();
    m_followed = {
        connect(edit, &QPlainTextEdit::cursorPositionChanged, this, &StatusLine::showCaret),
        connect(edit, &QPlainTextEdit::selectionChanged, this, &StatusLine::showCaret),
        // The declaration lies in the page's beginning: an edit further on cannot change it.
        connect(text, &QTextDocument::contentsChange, this,
                [this](int position, int, int) {
                    if (position < PageFile::kPrescanBytes)
                        showEncoding();
                }),
        // A save writes in the encoding it settled, and clears the changed flag; Save As also
        // gives the page another caption.
        connect(text, &QTextDocument::modificationChanged, this,
                [this] {
                    showChanged();
                    showEncoding();
                }),
        connect(doc, &QWidget::windowTitleChanged, this, &StatusLine::showEncoding),
        connect(doc, &QObject::destroyed, this, [this] { setDocument(nullptr); }),
    };
    showCaret();
    showEncoding();
    showChanged();
}

void StatusLine::showCaret() {
    if (!m_doc)
        return;
    const QPlainTextEdit* edit = m_doc->page().widget();
    const QTextCursor c = edit->textCursor();
    showFigure(
        lblCaret,
        QStringLiteral("Line %1, Col %2").arg(c.blockNumber() + 1).arg(c.positionInBlock() + 1));
    if (!c.hasSelection()) {
        showFigure(lblSelection, QString());
        return;
    }
    // Each line break between the two ends is the two positions CR LF in the page.
    const QTextDocument* text = edit->document();
    const int breaks = text->findBlock(c.selectionEnd()).blockNumber() -
                       text->findBlock(c.selectionStart()).blockNumber();
    showFigure(lblSelection,
               QStringLiteral("%1 selected").arg(c.selectionEnd() - c.selectionStart() + breaks));
}

void StatusLine::showEncoding() {
    if (m_doc)
        showFigure(lblEncoding, m_doc->encodingName());
}

void StatusLine::showChanged() {
    if (m_doc)
        showFigure(lblChanged, m_doc->page().modified() ? QStringLiteral("Changed") : QString());
}
