// Whole reads and writes on a file descriptor of a POSIX host, carried on through calls that a
// signal interrupts or that move fewer bytes than asked; and the file-size limit's signal
// ignored, so that a write past the limit fails like any other instead of ending the program
// with every open page in it.
#pragma once

#include <QByteArray>

namespace PosixIo {

// Writes all size bytes; false when one write fails or writes nothing.
bool writeFully(int fd, const char* data, qsizetype size);

// Reads from fd to its end into out; false when a read fails.
bool readFully(int fd, QByteArray& out);

// SIGXFSZ ignored from now on, in the whole program.
void ignoreFileSizeSignal();

} // namespace PosixIo
