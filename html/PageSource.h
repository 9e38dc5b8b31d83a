// PageSource: a page's text as the HTML room reads it while the user types: its length and any
// stretch of it, each line break as the two characters CR LF, so that positions are the page
// positions of the text control. A large page is never read whole for one key.
#pragma once

#include <QString>
#include <QStringView>

class PageSource {
public:
    virtual ~PageSource() = default;
    virtual int length() const = 0;
    // The characters [start, start + count), clipped to the page.
    virtual QString read(int start, int count) const = 0;
};

// A page held in a string.
class TextSource : public PageSource {
public:
    explicit TextSource(QString text) : m_text(std::move(text)) {}
    int length() const override { return int(m_text.size()); }
    QString read(int start, int count) const override {
        start = qBound(0, start, length());
        count = qBound(0, count, length() - start);
        return m_text.sliced(start, count);
    }
    const QString& text() const { return m_text; }

private:
    QString m_text;
};
