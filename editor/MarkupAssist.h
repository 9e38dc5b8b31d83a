// MarkupAssist: the help a page gives while HTML is typed into it. The completion list beside
// the caret (MarkupCompletion's entries), which never takes the keyboard: the page's keys move
// through it, Enter or Tab choose, Escape closes it, and any key that cannot go on with the
// name closes it and does what it always does. The end tag written after the caret when a
// start tag's ">" is typed. The marks on a tag and its partner while the caret is in its name,
// and the partner's name changed with it as the user types in one of them. And the commands
// of the Search and HTML menus that work on tags and references.
//
// Only keys typed into the page set any of it off: text a dialog inserts, Find and Replace,
// paste, drops and undo never do. Every change goes through Memo, each as one undo step.
#pragma once

#include "MarkupCompletion.h"
#include "PageEdit.h"

#include <QObject>
#include <QTimer>
#include <memory>

class CompletionList;
class Memo;
struct ConvertedPage;

class MarkupAssist : public QObject, public PageKeys {
    Q_OBJECT
public:
    // The Edit menu's choices.
    struct Choices {
        bool complete = true;
        bool closeTags = false;
        bool markPairs = true;
        bool renamePairs = true;
    };

    // Helps on page, whose text memo reaches; both must outlive it (it is made a child of page).
    MarkupAssist(PageEdit* page, Memo* memo);
    ~MarkupAssist() override;

    void setChoices(const Choices& choices);
    const Choices& choices() const { return m_choices; }

    // Search > Matching Tag: from a tag to its partner (the caret at the same place of its
    // name), from inside an element to its start tag. False when there is none to go to.
    bool goToMatchingTag();
    // Search > Select Element: the element of the tag the caret is in, or the one around the
    // caret, from its start tag to its end.
    bool selectElement();
    // HTML > Characters to References and References to Characters, of the selection or, with
    // nothing selected, of the page's text; one undo step each. False when nothing changed.
    bool charactersToReferences();
    bool referencesToCharacters();

    // Ctrl+Space: shows the list where completion applies. False when nothing applies there.
    bool openList();
    bool listShown() const;
    QStringList listEntries() const;

    // PageKeys
    bool keyBefore(QKeyEvent* event) override;
    void keyAfter(QKeyEvent* event) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The list for the caret's place as it is now: shown, refiltered, or closed.
    bool showListHere();
    void closeList();
    void choose(int row);
    // A '"' typed right before the closing quote an attribute was written with steps over it.
    bool overtypeQuote(const QKeyEvent* event, const QString& typed);
    // After a key that typed c: opens the list where c begins a name completion offers.
    void openAfter(QChar c);
    // After a typed ">": the end tag of the start tag it ended, when it has none.
    void closeTag();
    // A key typed into the name of a tag that has a partner: both names changed in one undo
    // step, and true; false when the key is not such a one.
    bool renamePair(QKeyEvent* event);
    void updateMarks();
    // A conversion of the selection, or with nothing selected of the page, as one undo step.
    bool convert(QString (*selection)(QStringView), ConvertedPage (*page)(QStringView));
    // The caret's line before the caret, its last kQuickLook characters: what the quick looks
    // read, never the page around it.
    QString lineBeforeCaret() const;
    // Whether the caret may stand in a tag's name: a quick look at the characters before it.
    bool maybeInTagName() const;

    PageEdit* m_page;
    Memo* m_memo;
    std::unique_ptr<PageSource> m_source;
    CompletionList* m_list;
    Completion m_completion;
    Choices m_choices;
    QTimer m_marks;          // marks looked for once the caret stops, after the event at hand
    bool m_inKey = false;    // between keyBefore and keyAfter, and while writing an entry
    int m_dismissed = -1;    // where the name starts whose list Escape closed
    int m_quoteFromEnd = -1; // the closing quote to type over, counted from the page's end
};
