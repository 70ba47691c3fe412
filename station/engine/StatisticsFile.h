#pragma once

#include <QString>

#include <functional>

namespace Station {

// The shared statistics file "STAT_KV2.TXT": a header line, then one result
// line per finished work, code page 1251, CR LF line ends. Stations on many
// computers append to it, often over a shared folder.
namespace StatisticsFile {

inline constexpr char16_t FileName[] = u"STAT_KV2.TXT";

// The folder text followed directly by the file name; a "\" written on
// Windows counts as a folder separator.
QString pathIn(const QString& folder);

// The file opened for reading and writing (created when missing) and locked
// for writing without waiting, until destroyed. The lock belongs to this
// open of the file: closing another descriptor of the same file elsewhere
// in the process leaves it in place, and every other open conflicts with
// it, in this process too. Throws Foundation::Error when the file cannot be
// opened or another writer holds the lock.
class LockedFile
{
public:
    explicit LockedFile(const QString& path);
    ~LockedFile();
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    int descriptor() const { return m_fd; }

private:
    int m_fd;
};

// Appends one line. Holding the file's lock (LockedFile), a Ctrl-Z within
// its last 128 bytes cuts the file there, the header is written when the
// file is empty, then the line, and the data is flushed before the lock
// goes. Control characters in the header and the line become blanks, so
// each stays one line and no Ctrl-Z ends the file after it. A partial
// write is undone. Throws Foundation::Error on any failure; a lock held by
// another writer is one such failure.
void append(const QString& path, const QString& header, const QString& line);

// Appends, asking ASK_RETRY after each failure whether to try again.
// True when the line was written.
bool appendWithRetry(const QString& path, const QString& header, const QString& line,
                     const std::function<bool()>& askRetry);

} // namespace StatisticsFile
} // namespace Station
