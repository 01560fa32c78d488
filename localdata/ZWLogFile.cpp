// The program log file, its rotation and its start-up switch.
//
// Lines are appended to a file kept open in append mode, so the cost of a
// line does not depend on the size of the file.
#include "ZWLogFile.h"

#include "zwFileWrite.h"
#include "zwFolderHandle.h"
#include "zwOwnFile.h"
#include "zwProgramDir.h"
#include "zwTrust.h"
#include "zwWallClock.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QSettings>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {
constexpr qint64 kRotateAbove = 512000;

QMutex &logLock()
{
    static QMutex lock;
    return lock;
}

// No early exit, so the test runs over whole words.
bool isAscii(QByteArrayView text)
{
    unsigned char bits = 0;
    for (const char c : text)
        bits |= static_cast<unsigned char>(c);
    return (bits & 0x80) == 0;
}
} // namespace

QString moduleDir()
{
    return QString::fromStdString(zwProgramDir());
}

QString logFilePath()
{
    return QStringLiteral("%1%2").arg(moduleDir(), QStringLiteral("/Stashwell.log"));
}

namespace {
// msg.ini, when the trust rule lets it be read (never a FIFO waited on).
QString logSwitchFile()
{
    const QString path = moduleDir() + QStringLiteral("/msg.ini");
    return zwUsable(QFile::encodeName(path).toStdString()) == zwUse::Usable ? path : QString();
}
} // namespace

int readLogLevel()
{
    const QString path = logSwitchFile();
    if (path.isEmpty())
        return 0;
    QSettings ini(path, QSettings::IniFormat);
    const QString text = ini.value(QStringLiteral("DEBUG/LOG_LEVEL")).toString();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int level = text.toInt(&ok, 10);
    return ok ? level : 0;
}

bool logSwitchPresent()
{
    const QString path = logSwitchFile();
    QFile file(path);
    return !path.isEmpty() && file.open(QIODevice::ReadOnly | QIODevice::Text);
}

ZWLogFile::ZWLogFile(const QString &logPath, int generations, int level)
    : m_level(level), m_generations(generations), m_basePath(logPath.chopped(qMin(4, int(logPath.size())))),
      m_file(std::make_unique<QFile>(logPath))
{
    zwReadTimeZone();
    if (m_file->exists() && m_file->size() > kRotateAbove)
        rotate(1);
}

ZWLogFile::~ZWLogFile() = default;

QString ZWLogFile::generationPath(int generation) const
{
    return QStringLiteral("%1%2%3.log").arg(m_basePath).arg(generation / 10).arg(generation);
}

void ZWLogFile::rotate(int generation)
{
    const QString current = m_basePath + QStringLiteral(".log");
    if (m_generations < 2) {
        QFile::remove(current);
        return;
    }
    const int last = m_generations - 1;
    if (generation == last) {
        QFile::remove(generationPath(generation));
    } else if (QFile::exists(generationPath(generation))) {
        rotate(generation + 1);
        QFile::rename(generationPath(generation), generationPath(generation + 1));
    }
    if (generation == 1 && QFile::exists(current)) {
        m_file->close();
        QFile::rename(current, generationPath(1));
        m_file = std::make_unique<QFile>(current);
    }
}

QString ZWLogFile::formatLine(const QDateTime &when, const QString &message)
{
    const QDate d = when.date();
    const QTime t = when.time();
    // Filled piece by piece, the message last, so nothing in it is taken for
    // a placeholder.
    QString line;
    line.reserve(message.size() + 32);
    line += QString::number(d.year());
    line += QLatin1Char('/');
    line += QString::number(d.month());
    line += QLatin1Char('/');
    line += QString::number(d.day());
    line += QLatin1Char(' ');
    line += t.toString(QStringLiteral("hh:mm:ss"));
    line += QLatin1Char(':');
    line += QString::number(t.msec());
    line += QStringLiteral(" \t");
    line += message;
    line += QStringLiteral("\r\n");
    return line;
}

void ZWLogFile::write(int level, const char *message)
{
    if (m_level < level)
        return;
    QMutexLocker locker(&logLock());
    // Opened at the first line and kept open. No Text flag: the line end
    // must reach the file as exactly CR LF. Unbuffered: each line goes to
    // the kernel in one write before the call returns, so a process killed
    // right after it loses nothing of it.
    if (!m_file->isOpen() && !openFile())
        return;
    appendLine(m_line, m_clock, message);
    // One line to the kernel, straight on the open file; a failure drops
    // the rest of the line.
    zwWriteWhole(m_file->handle(), m_line.constData(), size_t(m_line.size()));
    if (m_level > 0) {
        // Straight into Qt's message channel, with what qDebug() would give
        // it (type, category, place), without building a debug stream.
        const QMessageLogContext where(QT_MESSAGELOG_FILE, QT_MESSAGELOG_LINE, QT_MESSAGELOG_FUNC, "default");
        const QByteArrayView text(m_line.constData(), m_line.size() - 2);
        qt_message_output(QtDebugMsg, where, isAscii(text) ? QString::fromLatin1(text) : QString::fromUtf8(text));
    }
}

bool ZWLogFile::openFile()
{
    // The user's alone (0600, one made readable by an earlier version
    // tightened), and never opened through a link or as another user's file.
    zwOwnFileFault fault = zwOwnFileFault::None;
    const int fd = zwOpenOwnFile(QFile::encodeName(m_file->fileName()).constData(), true, fault);
    if (fd < 0)
        return false;
    if (m_file->open(fd, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        return true;
    zwFolderHandle::closeFile(fd);
    return false;
}

QByteArray ZWLogFile::lineBytes(const char *message)
{
    LineClock clock;
    QByteArray line;
    appendLine(line, clock, message);
    return line;
}

void ZWLogFile::appendLine(QByteArray &line, LineClock &clock, const char *message)
{
    // formatLine's text, made in bytes: a line costs little more than the
    // write that makes it safe.
    const zwWallTime now = zwWallClockNow();
    // The local date and time change once a second: converted and printed
    // only then.
    if (clock.length == 0 || now.seconds != clock.second) {
        const std::tm local = zwLocalTime(now.seconds);
        const int n = std::snprintf(clock.prefix, sizeof clock.prefix, "%d/%d/%d %02d:%02d:%02d:", local.tm_year + 1900,
                                    local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
        clock.second = now.seconds;
        clock.length = n > 0 ? std::min(n, int(sizeof clock.prefix) - 1) : 0;
    }
    char ms[8];
    int msLength = 0;
    const int milliseconds = int(now.nanoseconds / 1000000);
    if (milliseconds >= 100)
        ms[msLength++] = char('0' + milliseconds / 100);
    if (milliseconds >= 10)
        ms[msLength++] = char('0' + milliseconds / 10 % 10);
    ms[msLength++] = char('0' + milliseconds % 10);
    ms[msLength++] = ' ';
    ms[msLength++] = '\t';

    size_t length = std::strlen(message);
    // Anything but ASCII goes through the UTF-8 decoder, as formatLine's does.
    QByteArray decoded;
    if (!isAscii(QByteArrayView(message, qsizetype(length)))) {
        decoded = QString::fromUtf8(message, qsizetype(length)).toUtf8();
        message = decoded.constData();
        length = size_t(decoded.size());
    }
    // Filled in place: the room of earlier lines is kept.
    line.resize(qsizetype(clock.length + msLength + length + 2));
    char *out = line.data();
    std::memcpy(out, clock.prefix, size_t(clock.length));
    out += clock.length;
    std::memcpy(out, ms, size_t(msLength));
    out += msLength;
    std::memcpy(out, message, length);
    out += length;
    out[0] = '\r';
    out[1] = '\n';
}
