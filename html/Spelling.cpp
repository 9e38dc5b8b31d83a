/*
 * Looks words up in Hunspell dictionaries and in word lists that the whole process shares.
 * dictionaryFor turns a language tag into a dictionary's path, forDictionary loads that path and
 * hands out the shared object, and misspelt cuts a line's text parts into words and asks
 * knownLocked about them. An object's m_mutex guards its Hunspell and converters, while the shared
 * mutex guards the folders, the loaded dictionaries and the personal and ignored words. Where both
 * are held, m_mutex is taken first; the other order could deadlock.
 */
#include "Spelling.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <atomic>
#include <hunspell.hxx>

namespace {

struct Shared {
    std::mutex mutex;
    QStringList folders{QStringLiteral("/usr/share/hunspell")};
    // Loading a dictionary takes a tenth of a second: each one asked for stays loaded.
    QHash<QString, std::shared_ptr<Spelling>> loaded;
    // Apart from the tests' reset, words are only appended, so a Spelling can remember by an index
    // how many it has given to Hunspell.
    QStringList personal; // in the order added; read from the file when first needed
    QSet<QString> personalSet;
    bool personalRead = false;
    QSet<QString> ignored;
    // Atomic, so that wordsGeneration can read it without the mutex.
    std::atomic<int> generation{0};
};

Shared& shared() {
    static Shared s;
    return s;
}

// The caller holds s.mutex.
void readPersonalLocked(Shared& s) {
    if (s.personalRead)
        return;
    // Set before the file is opened, so that a missing list is not looked for again at every word.
    s.personalRead = true;
    QFile f(Spelling::personalListPath());
    if (!f.open(QIODevice::ReadOnly))
        return;
    // A sane size: the list is the user's words, not a book.
    const QByteArray bytes = f.read(16 << 20);
    for (const QByteArray& line : bytes.split('\n')) {
        // Trimming also takes the carriage return of a list saved with CRLF line ends.
        const QString word = QString::fromUtf8(line).trimmed();
        if (!word.isEmpty() && !s.personalSet.contains(word)) {
            s.personal << word;
            s.personalSet.insert(word);
        }
    }
}

// Marks count, so that a letter written as a base and a combining accent does not break its word
// in two.
bool isWordChar(QChar c) {
    return c.isLetter() || c.isMark();
}

bool isApostrophe(QChar c) {
    return c == u'\'' || c == u'\u2019';
}

} // namespace

Spelling::Spelling(QString dictionary) : m_dictionary(std::move(dictionary)) {}

// Defined here, where Hunspell and the converters are complete types, as the unique_ptr members
// need.
Spelling::~Spelling() = default;

QStringList Spelling::dictionaryFolders() {
    Shared& s = shared();
    std::lock_guard lock(s.mutex);
    return s.folders;
}

void Spelling::setDictionaryFoldersForTesting(const QStringList& folders) {
    Shared& s = shared();
    std::lock_guard lock(s.mutex);
    s.folders = folders;
}

QString Spelling::dictionaryFor(const QString& language, const QString& locale) {
    const QStringList folders = dictionaryFolders();
    auto installed = [&](const QString& name) -> QString {
        for (const QString& folder : folders) {
            const QString base = QDir(folder).filePath(name);
            if (QFileInfo::exists(base + QStringLiteral(".dic")) &&
                QFileInfo::exists(base + QStringLiteral(".aff")))
                return base;
        }
        return QString();
    };
    // "en-gb", "en_GB.UTF-8", "de" as Debian names its dictionaries: en_GB, de_DE, de.
    auto lookUp = [&](QString tag) -> QString {
        tag = tag.trimmed();
        // Encoding and modifier go: "en_GB.UTF-8" becomes en_GB and "de_DE@euro" becomes de_DE.
        tag.truncate(tag.indexOf(u'.') < 0 ? tag.size() : tag.indexOf(u'.'));
        tag.truncate(tag.indexOf(u'@') < 0 ? tag.size() : tag.indexOf(u'@'));
        tag.replace(u'-', u'_');
        const QStringList parts = tag.split(u'_', Qt::SkipEmptyParts);
        // A language code has two or three ASCII letters. The locale "C" fails here, so the next
        // tag gets its turn.
        if (parts.isEmpty() || parts[0].size() < 2 || parts[0].size() > 3)
            return QString();
        for (const QChar c : parts[0])
            if (!c.isLetter() || c.unicode() > 127)
                return QString();
        const QString lang = parts[0].toLower();
        if (parts.size() > 1)
            if (QString d = installed(lang + u'_' + parts[1].toUpper()); !d.isEmpty())
                return d;
        if (QString d = installed(lang); !d.isEmpty())
            return d;
        // For "de" this tries de_DE. For "en" it tries en_EN, and when that is not installed the
        // search below picks a region.
        if (QString d = installed(lang + u'_' + lang.toUpper()); !d.isEmpty())
            return d;
        // Any region's dictionary of the language, the first by name.
        QStringList candidates;
        // Folder order comes before name order: a match in the first folder wins over those in
        // later ones.
        for (const QString& folder : folders)
            for (const QString& f :
                 QDir(folder).entryList({lang + QStringLiteral("_*.dic")}, QDir::Files, QDir::Name))
                candidates << QDir(folder).filePath(f.chopped(4));
        for (const QString& c : std::as_const(candidates))
            if (QFileInfo::exists(c + QStringLiteral(".aff")))
                return c;
        return QString();
    };
    // An empty tag has no parts and yields nothing, so a page without a language goes on to the
    // locale.
    for (const QString& tag : {language, locale, QStringLiteral("en_US")})
        if (QString d = lookUp(tag); !d.isEmpty())
            return d;
    return QString();
}

std::shared_ptr<Spelling> Spelling::forDictionary(const QString& dictionary) {
    if (dictionary.isEmpty())
        return nullptr;
    Shared& s = shared();
    {
        // The lock is let go before loading, so that a slow load does not hold up lookups in other
        // dictionaries. Two threads may then load the same one, which is why the table is asked
        // again afterwards.
        std::lock_guard lock(s.mutex);
        if (std::shared_ptr<Spelling> kept = s.loaded.value(dictionary))
            return kept;
    }
    std::shared_ptr<Spelling> made(new Spelling(dictionary));
    // A failed load is not kept: the next call for this dictionary tries again.
    if (!made->load())
        return nullptr;
    std::lock_guard lock(s.mutex);
    if (std::shared_ptr<Spelling> kept = s.loaded.value(dictionary))
        return kept; // another thread was quicker
    s.loaded.insert(dictionary, made);
    return made;
}

bool Spelling::load() {
    const QByteArray aff = QFile::encodeName(m_dictionary + QStringLiteral(".aff"));
    const QByteArray dic = QFile::encodeName(m_dictionary + QStringLiteral(".dic"));
    // Checked beforehand because Hunspell's constructor returns nothing that would tell of a
    // missing file.
    if (!QFileInfo(QString::fromLocal8Bit(aff)).isReadable() ||
        !QFileInfo(QString::fromLocal8Bit(dic)).isReadable())
        return false;
    m_hunspell = std::make_unique<Hunspell>(aff.constData(), dic.constData());
    const QByteArray encoding = QByteArray::fromStdString(m_hunspell->get_dict_encoding());
    m_encoder = std::make_unique<QStringEncoder>(encoding.isEmpty() ? "ISO-8859-1" : encoding);
    m_decoder = std::make_unique<QStringDecoder>(encoding.isEmpty() ? "ISO-8859-1" : encoding);
    // Qt knows UTF-8 and Latin-1 among the encodings dictionaries are written in.
    return m_encoder->isValid() && m_decoder->isValid();
}

QString Spelling::personalListPath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("kedo/words"));
}

// The caller holds m_mutex. The shared mutex is held only for the word lists and released before
// spell, so that objects for other dictionaries need not wait for this one's lookup.
bool Spelling::knownLocked(const QString& word) {
    Shared& s = shared();
    {
        std::lock_guard lock(s.mutex);
        readPersonalLocked(s);
        // These sets match letter for letter; any other form of a word is left to Hunspell.
        if (s.ignored.contains(word) || s.personalSet.contains(word))
            return true;
        // Hunspell learns the personal words, so that it also takes "Kedo's" for "Kedo".
        for (; m_personalSeen < s.personal.size(); ++m_personalSeen)
            m_hunspell->add((*m_encoder)(s.personal[m_personalSeen]).data.toStdString());
    }
    const QByteArray bytes = (*m_encoder)(word);
    // The error stays set in the encoder, so it is replaced by a fresh one; otherwise every later
    // word would fail too. The word itself counts as misspelt.
    if (m_encoder->hasError()) {
        *m_encoder = QStringEncoder(m_encoder->name()); // a character the dictionary cannot hold
        return false;
    }
    return m_hunspell->spell(bytes.toStdString());
}

bool Spelling::isCorrect(const QString& word) {
    std::lock_guard lock(m_mutex);
    return knownLocked(word);
}

// Gives an empty list when the dictionary's encoding cannot hold word.
QStringList Spelling::suggestions(const QString& word, int max) {
    std::lock_guard lock(m_mutex);
    QStringList out;
    const QByteArray bytes = (*m_encoder)(word);
    if (m_encoder->hasError()) {
        *m_encoder = QStringEncoder(m_encoder->name());
        return out;
    }
    for (const std::string& s : m_hunspell->suggest(bytes.toStdString())) {
        if (out.size() >= max)
            break;
        const QString w = (*m_decoder)(QByteArray::fromStdString(s));
        // Different suggestions may decode to the same text, and the first, which ranks higher, is
        // kept.
        if (!w.isEmpty() && !out.contains(w))
            out << w;
    }
    return out;
}

bool Spelling::addToPersonal(const QString& word) {
    Shared& s = shared();
    std::lock_guard lock(s.mutex);
    // The list must be read before it is changed, since the whole of it is written back below:
    // without this, words from earlier runs would be lost.
    readPersonalLocked(s);
    if (word.isEmpty() || s.personalSet.contains(word))
        return true;
    s.personal << word;
    s.personalSet.insert(word);
    ++s.generation;
    const QString path = personalListPath();
    QDir().mkpath(QFileInfo(path).path());
    // QSaveFile replaces the old list only at commit, so a write that fails midway leaves it as it
    // was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(s.personal.join(u'\n').toUtf8() + '\n');
    return f.commit();
}

void Spelling::ignore(const QString& word) {
    Shared& s = shared();
    std::lock_guard lock(s.mutex);
    // Ignored words are not given to Hunspell: ignoring "Kedo" does not by itself make "Kedo's"
    // pass.
    s.ignored.insert(word);
    ++s.generation;
}

void Spelling::forgetWordsForTesting() {
    Shared& s = shared();
    std::lock_guard lock(s.mutex);
    s.ignored.clear();
    s.personal.clear();
    s.personalSet.clear();
    s.personalRead = false;
    s.loaded.clear(); // Hunspell has learnt the old personal words
    ++s.generation;
}

int Spelling::wordsGeneration() {
    return shared().generation.load();
}

std::vector<CheckMessage> Spelling::misspelt(int number, QStringView line,
                                             const std::vector<TextParts::Part>& parts,
                                             const std::atomic<bool>* cancel) {
    std::vector<CheckMessage> out;
    // Held for the whole line, hence knownLocked below rather than isCorrect, which would lock the
    // same mutex again.
    std::lock_guard lock(m_mutex);
    for (const TextParts::Part& p : parts) {
        const int end = p.start + p.length;
        int i = p.start;
        while (i < end) {
            if (cancel && cancel->load(std::memory_order_relaxed))
                return out;
            // A chunk between blanks: one with an address or a file name in it (a.b, x@y, a/b)
            // is no words.
            while (i < end && line[i].isSpace())
                ++i;
            int chunkEnd = i;
            while (chunkEnd < end && !line[chunkEnd].isSpace())
                ++chunkEnd;
            const QStringView chunk = line.sliced(i, chunkEnd - i);
            bool address = chunk.contains(u'@') || chunk.contains(u'/') || chunk.contains(u'\\') ||
                           chunk.contains(u'_');
            // Only a dot between two letters counts: "e.g." is skipped whole, while "end." and
            // "3.5" are not taken for addresses.
            for (int k = 1; !address && k + 1 < int(chunk.size()); ++k)
                address = chunk[k] == u'.' && isWordChar(chunk[k - 1]) && isWordChar(chunk[k + 1]);
            int w = i;
            while (!address && w < chunkEnd) {
                while (w < chunkEnd && !isWordChar(line[w]) && !line[w].isDigit())
                    ++w;
                int wordEnd = w;
                bool digits = false;
                // An apostrophe belongs to the word only before a letter: from 'don't' in single
                // quotes comes don't, five characters, without the outer quotes.
                while (wordEnd < chunkEnd &&
                       (isWordChar(line[wordEnd]) || line[wordEnd].isDigit() ||
                        (isApostrophe(line[wordEnd]) && wordEnd + 1 < chunkEnd &&
                         isWordChar(line[wordEnd + 1])))) {
                    digits = digits || line[wordEnd].isDigit();
                    ++wordEnd;
                }
                // In caf&eacute; the part "caf" ends where a reference follows, so it is only a
                // piece of a word and is not looked up.
                const bool whole =
                    !(w == p.start && p.referenceBefore) && !(wordEnd == end && p.referenceAfter);
                const QString word = line.sliced(w, wordEnd - w).toString();
                // Words with a digit, such as "mp3", and single letters pass unchecked. The size
                // test also drops the empty word left when a chunk ends in punctuation.
                if (whole && !digits && word.size() > 1 && !knownLocked(word)) {
                    CheckMessage m;
                    m.kind = CheckMessage::Spelling;
                    m.line = number;
                    m.column = w;
                    m.from = w;
                    m.length = wordEnd - w;
                    m.text = word;
                    out.push_back(std::move(m));
                }
                w = wordEnd;
            }
            i = chunkEnd;
        }
    }
    return out;
}
