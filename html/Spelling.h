// Spelling: the words of a page's text looked up in a Hunspell dictionary (Debian's, in
// /usr/share/hunspell), with the user's own words beside it: those added ("Add to Dictionary")
// are kept in a personal word list, $XDG_DATA_HOME/kedo/words, one a line, and those ignored
// ("Ignore") for the rest of the run. One Spelling may be used from any thread; its calls take
// turns.
#pragma once

#include "CheckMessage.h"
#include "TextParts.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class CheckText;
class Hunspell;
class QStringDecoder;
class QStringEncoder;

class Spelling {
public:
    ~Spelling();
    Spelling(const Spelling&) = delete;
    Spelling& operator=(const Spelling&) = delete;

    // The folders searched for dictionaries (.aff and .dic of one name): /usr/share/hunspell,
    // unless tests set others.
    static QStringList dictionaryFolders();
    static void setDictionaryFoldersForTesting(const QStringList& folders);
    // The dictionary (the path of its .dic, without the extension) for a page in language (as
    // <html lang> gives it, "en-GB", "de"), when one is installed; else for the user's locale,
    // else en_US; empty when none of them is.
    static QString dictionaryFor(const QString& language, const QString& locale);
    // The spelling with that dictionary, loaded once and kept; nullptr when it cannot be read.
    static std::shared_ptr<Spelling> forDictionary(const QString& dictionary);

    // The personal word list's file; $XDG_DATA_HOME as QStandardPaths reads it.
    static QString personalListPath();

    QString dictionary() const { return m_dictionary; }

    bool isCorrect(const QString& word);
    // Up to max words Hunspell suggests in word's place, best first.
    QStringList suggestions(const QString& word, int max = 5);
    // Adds word to the personal list (for every dictionary, now and in later runs); false when
    // the list could not be written (the word is still taken for this run).
    static bool addToPersonal(const QString& word);
    // Takes word as correct until the program ends.
    static void ignore(const QString& word);
    // Changes each time a word is added or ignored, so that results kept from before can go.
    static int wordsGeneration();
    // Forgets the ignored words and the personal list as read, as a new run would.
    static void forgetWordsForTesting();

    // The misspelt words among the text parts of line, as messages of kind Spelling on line
    // number (their text is the word). Once *cancel is set, it stops where it is (a minified
    // page's one line may hold a hundred thousand words) with what it found so far.
    std::vector<CheckMessage> misspelt(int number, QStringView line,
                                       const std::vector<TextParts::Part>& parts,
                                       const std::atomic<bool>* cancel = nullptr);

private:
    explicit Spelling(QString dictionary);
    bool load();
    bool knownLocked(const QString& word);

    QString m_dictionary;
    std::unique_ptr<Hunspell> m_hunspell;
    std::unique_ptr<QStringEncoder> m_encoder;
    std::unique_ptr<QStringDecoder> m_decoder;
    int m_personalSeen = 0; // of the personal words, those given to Hunspell
    std::mutex m_mutex;
};
