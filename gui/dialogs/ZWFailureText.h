// ZWFailureText: the user's words for the cause of a failed backup,
// restore, install or download, one table from the control manager's
// FailureCode to the sentence shown (translated in this class's context).
//
// The update progress dialog puts the sentence in its box for the library
// codes that name a cause; the backup dialog adds it to a unit's result
// line. Amounts of room are written as the update list writes sizes
// (ZWUpdateDlg::formatFileSize). Plain text, no markup. Any thread.
#pragma once

#include <QCoreApplication>
#include <QLocale>
#include <QString>

class ZWFailureText
{
    Q_DECLARE_TR_FUNCTIONS(ZWFailureText)

public:
    // What failed: the words differ only where the cause means another
    // thing to the user (a damaged download, a damaged backup).
    enum Work { Update, Backup, Restore };

    // What is known besides the code: the bytes needed and free when room
    // ran out (shown only when more than 0), in the locale of the program's
    // language; the backup archive the work was about, which a cause about
    // the archive or its folder names.
    struct Room
    {
        qint64 needed = -1;
        qint64 free = -1;
        QLocale locale;
        QString backup;
    };

    // The sentence for `code` (ZWCtrlMgr::FailureCode); empty for a code
    // that names no cause.
    static QString text(quint32 code, Work work, const Room &room);
    static QString text(quint32 code, Work work);
};
