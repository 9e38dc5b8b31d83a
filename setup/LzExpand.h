// The expansion library of the installer: open a file, copy it expanded into another, close.
// A source in the SZDD format of the classic COMPRESS/EXPAND tools is expanded through
// libmspack; any other source is copied as it stands.
//
// A destination opened with OF_CREATE is written to a temporary file beside it and takes the
// named file's place only when it is closed after copies that all succeeded; a failed copy
// leaves whatever stood under that name untouched. A symbolic link under that name is replaced
// by the new file, never written through.
//
// Only a regular file is read: a source that is a pipe, a device or a socket opens without
// waiting, and every copy from it fails as from a damaged disk (LZERROR_READ).
#pragma once

#include <QString>

// What the classic calls keep between two opens of one file; only the last name and the
// error code of a failed open are kept here.
struct OFSTRUCT {
    QString szPathName;
    int nErrCode = 0;
};

// Open styles (the values of the classic library; the share flags are accepted and have no
// effect on this host).
constexpr int OF_READ = 0x0000;
constexpr int OF_WRITE = 0x0001;
constexpr int OF_READWRITE = 0x0002;
constexpr int OF_SHARE_EXCLUSIVE = 0x0010;
constexpr int OF_SHARE_DENY_WRITE = 0x0020;
constexpr int OF_CREATE = 0x1000;

// Results of LZCopy below zero.
constexpr long LZERROR_BADINHANDLE = -1;
constexpr long LZERROR_BADOUTHANDLE = -2;
constexpr long LZERROR_READ = -3;  // unreadable or damaged source
constexpr long LZERROR_WRITE = -4; // the destination could not take the data
constexpr long LZERROR_GLOBALLOC = -5;
constexpr long LZERROR_BADVALUE = -7;

// A handle, or -1 when the file cannot be opened.
int LZOpenFile(const QString& fileName, OFSTRUCT& reOpenBuff, int style);
// Expands (or copies) from the read handle source into the write handle dest; the number of
// bytes written, or one of the negative LZERROR values.
long LZCopy(int source, int dest);
// Closes a handle of LZOpenFile. A destination that received a failed copy is discarded;
// otherwise it replaces the file of its name. False when the handle was unknown, a copy into
// it failed, or the finished file could not take its name (the classic call answers nothing;
// here a write that fails only at the end is not lost in silence).
bool LZClose(int handle);

// True when the file is a regular file that starts like an SZDD file (used by tests and
// diagnostics).
bool LZIsCompressed(const QString& fileName);
