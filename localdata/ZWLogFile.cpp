// The program log file, its rotation and its start-up switch.
//
// Lines are appended to a file kept open in append mode, so the cost of a
// line does not depend on the size of the file.
#include "ZWLogFile.h"

#include "zwProgramDir.h"

#include <QDateTime>
#include <QDebug>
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
} // namespace

QString moduleDir()
{
    return QString::fromStdString(zwProgramDir());
}

QString logFilePath()
{
    return QStringLiteral("%1%2").arg(moduleDir(), QStringLiteral("/Stashwell.log"));
}

int readLogLevel()
{
    QSettings ini(moduleDir() + QStringLiteral("/msg.ini"), QSettings::IniFormat);
    const QString text = ini.value(QStringLiteral("DEBUG/LOG_LEVEL")).toString();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int level = text.toInt(&ok, 10);
    return ok ? level : 0;
}

bool logSwitchPresent()
{
    QFile file(moduleDir() + QStringLiteral("/msg.ini"));
    return file.open(QIODevice::ReadOnly | QIODevice::Text);
}

ZWLogFile::ZWLogFile(const QString &logPath, int generations, int level)
    : m_level(level), m_generations(generations), m_basePath(logPath.chopped(qMin(4, int(logPath.size())))),
      m_file(std::make_unique<QFile>(logPath))
{
    tzset();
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
    if (!m_file->isOpen() && !m_file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return;
    const QByteArray line = lineBytes(message);
    m_file->write(line);
    if (m_level > 0)
        qDebug().noquote() << QString::fromUtf8(line.constData(), line.size() - 2);
}

QByteArray ZWLogFile::lineBytes(const char *message)
{
    // formatLine's text, made in bytes: a line costs little more than the
    // write that makes it safe.
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local {};
    localtime_r(&now.tv_sec, &local);
    char prefix[80];
    const int n = std::snprintf(prefix, sizeof prefix, "%d/%d/%d %02d:%02d:%02d:%d \t", local.tm_year + 1900,
                                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                                int(now.tv_nsec / 1000000));
    const size_t length = std::strlen(message);
    const bool ascii = std::all_of(message, message + length, [](char c) { return (c & 0x80) == 0; });
    // Anything else goes through the UTF-8 decoder, as formatLine's does.
    const QByteArray text = ascii ? QByteArray::fromRawData(message, qsizetype(length))
                                  : QString::fromUtf8(message).toUtf8();
    QByteArray line;
    line.reserve(n + text.size() + 2);
    line.append(prefix, n);
    line.append(text);
    line.append("\r\n", 2);
    return line;
}
