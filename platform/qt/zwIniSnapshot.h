// An INI file read as it is on disk now, for files that another program or an
// installation may rewrite (version.conf). QSettings keeps every file it has
// parsed for the life of the process and trusts its copy while the file's size
// and modification time are unchanged; a rewrite with a text of the same
// length within one tick of the file system's clock keeps both, and the old
// values would be read. The snapshot parses a private copy under a name of its
// own, in the private temporary folder held (zwPrivateTemp), so nothing
// parsed earlier is reused and no one else can swap the copy. Only a file
// the trust rule passes (zwTrust: the user's or root's, no one else may
// write it or its folders, a plain file) is read; another reads as empty and
// is reported. Read only: nothing set on settings() reaches the file.
#pragma once

#include <QSettings>
#include <QTemporaryFile>

#include <memory>

class zwIniSnapshot
{
public:
    // A missing, refused or unreadable file reads as an empty one; where
    // no private copy can be written, the file itself is read.
    explicit zwIniSnapshot(const QString &path);

    QSettings &settings() { return *m_settings; }

private:
    QTemporaryFile m_copy; // outlives m_settings, which reads it
    std::unique_ptr<QSettings> m_settings;
};
