// The program log file: Stashwell.log in the program folder, kept in three
// generations, and the start-up values that switch the log on.
//
// One process-wide lock serialises every line, so lines of different threads
// never interleave and the file is never open twice. The file is opened at
// the first line and stays open; each line reaches the kernel in one write
// before write() returns.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QFile;

class ZWLogFile
{
public:
    // Builds the log on logPath (which ends in ".log"), keeping generations
    // files counting the current one. When the current file is larger than
    // 512 000 bytes it is rotated now; failures to rename or delete are ignored.
    ZWLogFile(const QString &logPath, int generations, int level);
    ~ZWLogFile();

    ZWLogFile(const ZWLogFile &) = delete;
    ZWLogFile &operator=(const ZWLogFile &) = delete;

    // Appends one line "y/M/d hh:mm:ss:z \t<message>\r\n" when level is at
    // most the log's level, and copies it (without the line end) to the
    // debug output when the log's level is above 0. message is UTF-8 ending
    // at its first zero byte. The file is the user's alone (0600); a file
    // that cannot be opened, or that is not a plain file of the user's with
    // one name (a link, a FIFO, another user's), drops the line silently.
    void write(int level, const char *message);

    // Shifts the generations from generation upwards (1 at the first call):
    // the oldest is deleted, each other moves up one, the current file
    // becomes generation 1.
    void rotate(int generation);

    // The text of one log line for the given moment and message.
    static QString formatLine(const class QDateTime &when, const QString &message);
    // The line write() writes now for message (UTF-8): formatLine's text of
    // the local time now, in UTF-8.
    static QByteArray lineBytes(const char *message);

private:
    // The local date and time up to the seconds ("y/M/d hh:mm:ss:") of the
    // second last seen.
    struct LineClock
    {
        long long second = 0;
        int length = 0;
        char prefix[64] = {};
    };
    // Makes line the line for message now; clock keeps the second's text.
    static void appendLine(QByteArray &line, LineClock &clock, const char *message);
    QString generationPath(int generation) const;
    // Opens the current file for appending; false when it cannot be had.
    bool openFile();

    int m_level;
    int m_generations;
    QString m_basePath;
    std::unique_ptr<QFile> m_file;
    // Used under the log lock only: the last line's room and second.
    QByteArray m_line;
    LineClock m_clock;
};

// The program folder (forward slashes, no trailing slash).
QString moduleDir();
// The log path: the program folder followed by "/Stashwell.log".
QString logFilePath();
// LOG_LEVEL in group DEBUG of the program folder's msg.ini; 0 when missing,
// refused by the trust rule (zwTrust: a FIFO, a link, another user's file,
// one others may write, told on standard error), empty or not a decimal
// number.
int readLogLevel();
// True when the program folder's msg.ini passes the trust rule and can be
// opened for reading.
bool logSwitchPresent();
