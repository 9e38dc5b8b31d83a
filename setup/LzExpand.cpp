#include "LzExpand.h"

#include "ReplacingFile.h"

#include <QFile>
#include <QFileInfo>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include <fcntl.h>
#include <mspack.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kSzddMagic[8] = {'S', 'Z', 'D', 'D', '\x88', '\xF0', '\x27', '\x33'};
// The variant written by the QBasic setup; libmspack reads it too.
const char kQBasicMagic[8] = {'S', 'Z', ' ', '\x88', '\xF0', '\x27', '\x33', '\xD1'};

enum class Kind { Read, Create, Write };

struct Entry {
    Kind kind = Kind::Read;
    std::unique_ptr<QFile> file;              // Read and Write; Create: writes to replacing
    std::unique_ptr<ReplacingFile> replacing; // Create
    bool failed = false;                      // a copy into this destination went wrong
    bool notAFile = false; // Read: the name is no regular file (a pipe, a device, a socket)

    QIODevice* device() const { return file.get(); }
};

enum class Source { File, NotAFile, Missing };

// Opens a source for reading without ever waiting: only a regular file is read, since a pipe
// or a device in its place would block the installer for good or never end. Its type is
// looked at before it is opened, so that no device is opened at all, and again once it is open,
// in case the name was changed in between.
Source openSource(const QString& fileName, QFile& file) {
    const QByteArray native = QFile::encodeName(fileName);
    struct stat st;
    if (::stat(native.constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return Source::Missing;
    if (!S_ISREG(st.st_mode))
        return Source::NotAFile;
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Source::Missing;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return S_ISDIR(st.st_mode) ? Source::Missing : Source::NotAFile;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Source::Missing;
    }
    return Source::File;
}

std::map<int, std::unique_ptr<Entry>>& handles() {
    static std::map<int, std::unique_ptr<Entry>> table;
    return table;
}

int nextHandle = 1;

Entry* find(int handle) {
    auto it = handles().find(handle);
    return it == handles().end() ? nullptr : it->second.get();
}

enum class Format { Plain, Szdd, Damaged };

// A file that begins with the signature is compressed; one that ends inside the first part of
// the signature is a compressed file cut short rather than a plain file.
Format formatOf(QIODevice* dev) {
    const QByteArray head = dev->peek(8);
    if (head.size() == 8)
        return (std::memcmp(head.constData(), kSzddMagic, 8) == 0 ||
                std::memcmp(head.constData(), kQBasicMagic, 8) == 0)
                   ? Format::Szdd
                   : Format::Plain;
    if (head.size() >= 4 && (std::memcmp(head.constData(), kSzddMagic, head.size()) == 0 ||
                             std::memcmp(head.constData(), kQBasicMagic, head.size()) == 0))
        return Format::Damaged;
    return Format::Plain;
}

// libmspack reads and writes through this table, so that it works on our open devices. The
// "file name" it is given is a pointer to a Stream.
struct Stream {
    explicit Stream(QIODevice* device) : dev(device) {}
    QIODevice* dev;
    qint64 written = 0;
    // The decompressor hands out a few bytes at a time; one system call for each would make
    // the editor's megabytes take half a minute. They go out in blocks.
    QByteArray pending;
    bool flush() {
        if (pending.isEmpty())
            return true;
        const bool whole = dev->write(pending) == pending.size();
        pending.clear();
        return whole;
    }
};

constexpr qsizetype kWriteBlock = 1 << 16;

struct MsFile {
    Stream* stream;
};

mspack_file* msOpen(mspack_system*, const char* filename, int) {
    auto* s = reinterpret_cast<Stream*>(const_cast<char*>(filename));
    return reinterpret_cast<mspack_file*>(new MsFile{s});
}

void msClose(mspack_file* f) {
    delete reinterpret_cast<MsFile*>(f);
}

int msRead(mspack_file* f, void* buffer, int bytes) {
    Stream* s = reinterpret_cast<MsFile*>(f)->stream;
    const qint64 n = s->dev->read(static_cast<char*>(buffer), bytes);
    return n < 0 ? -1 : static_cast<int>(n);
}

int msWrite(mspack_file* f, void* buffer, int bytes) {
    Stream* s = reinterpret_cast<MsFile*>(f)->stream;
    if (bytes < 0)
        return -1;
    s->pending.append(static_cast<const char*>(buffer), bytes);
    s->written += bytes;
    if (s->pending.size() >= kWriteBlock && !s->flush())
        return -1;
    return bytes;
}

int msSeek(mspack_file* f, off_t offset, int mode) {
    Stream* s = reinterpret_cast<MsFile*>(f)->stream;
    if (!s->flush())
        return -1;
    QIODevice* dev = s->dev;
    qint64 target = offset;
    if (mode == MSPACK_SYS_SEEK_CUR)
        target += dev->pos();
    else if (mode == MSPACK_SYS_SEEK_END)
        target += dev->size();
    if (target < 0 || target > dev->size())
        return -1;
    return dev->seek(target) ? 0 : -1;
}

off_t msTell(mspack_file* f) {
    Stream* s = reinterpret_cast<MsFile*>(f)->stream;
    return static_cast<off_t>(s->dev->pos() + s->pending.size());
}

void msMessage(mspack_file*, const char*, ...) {}

void* msAlloc(mspack_system*, size_t bytes) {
    return std::malloc(bytes);
}

void msFree(void* ptr) {
    std::free(ptr);
}

void msCopy(void* src, void* dest, size_t bytes) {
    std::memmove(dest, src, bytes);
}

mspack_system* msSystem() {
    static mspack_system sys = {msOpen,    msClose, msRead, msWrite, msSeek, msTell,
                                msMessage, msAlloc, msFree, msCopy,  nullptr};
    return &sys;
}

long expandSzdd(QIODevice* in, QIODevice* out) {
    msszdd_decompressor* d = mspack_create_szdd_decompressor(msSystem());
    if (!d)
        return LZERROR_GLOBALLOC;
    Stream src{in};
    Stream dst{out};
    long result = LZERROR_READ;
    if (msszddd_header* h = d->open(d, reinterpret_cast<const char*>(&src))) {
        const int err = d->extract(d, h, reinterpret_cast<const char*>(&dst));
        const bool flushed = dst.flush();
        // The format has no checksum: the length in the header is the one check that the data
        // came through whole. A cut or damaged stream decodes to another length.
        if (err == MSPACK_ERR_OK && flushed && dst.written == static_cast<qint64>(h->length))
            result = static_cast<long>(dst.written);
        else if (err == MSPACK_ERR_WRITE || err == MSPACK_ERR_OPEN || !flushed)
            result = LZERROR_WRITE;
        else if (err == MSPACK_ERR_NOMEMORY)
            result = LZERROR_GLOBALLOC;
        d->close(d, h);
    }
    mspack_destroy_szdd_decompressor(d);
    return result;
}

long copyPlain(QIODevice* in, QIODevice* out) {
    char buffer[65536];
    long total = 0;
    for (;;) {
        const qint64 n = in->read(buffer, sizeof buffer);
        if (n < 0)
            return LZERROR_READ;
        if (n == 0)
            return total;
        if (out->write(buffer, n) != n)
            return LZERROR_WRITE;
        total += static_cast<long>(n);
    }
}

} // namespace

int LZOpenFile(const QString& fileName, OFSTRUCT& reOpenBuff, int style) {
    reOpenBuff.szPathName = fileName;
    reOpenBuff.nErrCode = 0;
    auto e = std::make_unique<Entry>();
    bool ok = false;
    if (style & OF_CREATE) {
        // Replaced, never written through: a link at the name goes, and what it points to
        // stays as it was.
        e->kind = Kind::Create;
        e->replacing = std::make_unique<ReplacingFile>(fileName);
        e->file = std::make_unique<QFile>();
        ok = e->replacing->open() &&
             e->file->open(e->replacing->handle(), QIODevice::WriteOnly | QIODevice::Unbuffered,
                           QFileDevice::DontCloseHandle);
    } else if (!fileName.isEmpty() && !QFileInfo(fileName).isDir()) {
        if (style & (OF_WRITE | OF_READWRITE)) {
            e->kind = Kind::Write;
            e->file = std::make_unique<QFile>(fileName);
            ok = e->file->open((style & OF_READWRITE)
                                   ? QIODevice::ReadWrite | QIODevice::ExistingOnly
                                   : QIODevice::WriteOnly | QIODevice::ExistingOnly);
        } else {
            e->kind = Kind::Read;
            e->file = std::make_unique<QFile>();
            // A source that is no file opens, and every copy from it fails as from a damaged
            // disk.
            const Source source = openSource(fileName, *e->file);
            e->notAFile = source == Source::NotAFile;
            ok = source != Source::Missing;
        }
    }
    if (!ok) {
        reOpenBuff.nErrCode = 2; // file not found or not accessible
        return -1;
    }
    const int h = nextHandle++;
    handles()[h] = std::move(e);
    return h;
}

long LZCopy(int source, int dest) {
    Entry* in = find(source);
    Entry* out = find(dest);
    if (!in || in->kind == Kind::Create)
        return LZERROR_BADINHANDLE;
    if (!out || out->kind == Kind::Read) {
        return LZERROR_BADOUTHANDLE;
    }
    if (in->notAFile) {
        out->failed = true;
        return LZERROR_READ;
    }
    QIODevice* src = in->device();
    QIODevice* dst = out->device();
    src->seek(0);
    long result = 0;
    switch (formatOf(src)) {
    case Format::Szdd:
        result = expandSzdd(src, dst);
        break;
    case Format::Damaged:
        result = LZERROR_READ;
        break;
    case Format::Plain:
        result = copyPlain(src, dst);
        break;
    }
    if (result < 0)
        out->failed = true;
    return result;
}

bool LZClose(int handle) {
    auto it = handles().find(handle);
    if (it == handles().end())
        return false;
    std::unique_ptr<Entry> e = std::move(it->second);
    handles().erase(it);
    if (e->kind != Kind::Create)
        return !e->failed;
    e->file->close();
    if (e->failed)
        return false; // the new file is dropped with its entry, and the old one left
    return e->replacing->commit();
}

bool LZIsCompressed(const QString& fileName) {
    QFile f;
    if (openSource(fileName, f) != Source::File)
        return false;
    return formatOf(&f) == Format::Szdd;
}
