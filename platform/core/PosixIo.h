// Whole reads and writes on a file descriptor of a POSIX host, carried on through calls that a
// signal interrupts or that move fewer bytes than asked; the file-size limit's signal ignored,
// so that a write past the limit fails like any other instead of ending the program with every
// open page in it; and the private folders and careful opening that files of the user's state
// folder need, where another user or a hostile file may have put something in the way.
#pragma once

#include <QByteArray>
#include <QString>

struct stat;

namespace PosixIo {

// Writes all size bytes; false when one write fails or writes nothing.
bool writeFully(int fd, const char* data, qsizetype size);
// Writes all size bytes at offset, leaving the file position alone.
bool writeFullyAt(int fd, const char* data, qsizetype size, qint64 offset);

// Reads from fd to its end into out; false when a read fails.
bool readFully(int fd, QByteArray& out);
// Reads exactly size bytes at offset into data; false when the file ends first or a read fails.
bool readFullyAt(int fd, char* data, qsizetype size, qint64 offset);

// SIGXFSZ ignored from now on, in the whole program.
void ignoreFileSizeSignal();

// Makes path and each missing folder above it (0700, as the base directory rules ask of the
// folders they name), and checks that path is a folder of the user's own and not a symbolic
// link, made private (0700) when it is not. False, and why, when it cannot be used.
bool privateFolder(const QString& path, QString* why = nullptr);

// Opens path for reading without following a symbolic link at its end and without waiting on
// it (a FIFO would wait for a writer, for ever), and gives its status. -1, with errno set, when
// it cannot be opened. The caller reads it only when the status says it is a regular file.
int openToRead(const QString& path, struct stat* st);

// The system's text for errno as it stands.
QString systemError();

} // namespace PosixIo
