/*
 * Formats exchanges as readable log lines and appends them to a file of limited size. start()
 * closes a log in progress and opens the new one; write() then appends, calling rotate() first
 * when the entry would pass the limit, and rotate() closes, renames and goes through the same
 * open() as start(). Functions that can fail return the reason as text, empty on success, and
 * after a failure the log is closed and its path cleared.
 */
#include "core/link/traffic_log.h"

#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString stamp(const QDateTime &at)
{
    return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

} // namespace

QString VisibleLineText(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'\r':
            shown += QLatin1String("\\r");
            break;
        case u'\n':
            shown += QLatin1String("\\n");
            break;
        case u'\t':
            shown += QLatin1String("\\t");
            break;
        // Doubling the backslash keeps a received backslash followed by "r" apart from a real CR.
        case u'\\':
            shown += QLatin1String("\\\\");
            break;
        default:
            if (u < 0x20 || u > 0x7E) {
                // Padding to two digits writes 0x07 as \x07; 0xB0 becomes \xB0.
                shown += QLatin1String("\\x") + QString::number(u, 16).toUpper().rightJustified(2, u'0');
            } else {
                shown += c;
            }
            break;
        }
    }
    return shown;
}

QString TrafficLogEntry(const QDateTime &sentAt, const QString &sent, const QDateTime &endedAt,
                        const QString &answer, bool answerComplete)
{
    QString received = VisibleLineText(answer);
    if (!answerComplete) {
        received += answer.isEmpty() ? QLatin1String("(no answer)") : QLatin1String(" (incomplete)");
    }
    return stamp(sentAt) + QLatin1String(" > ") + VisibleLineText(sent) + u'\n' + stamp(endedAt) +
           QLatin1String(" < ") + received + u'\n';
}

QString TrafficLogLateEntry(const QDateTime &droppedAt, const QString &bytes)
{
    return stamp(droppedAt) + QLatin1String(" <! ") + VisibleLineText(bytes) + u'\n';
}

QString TrafficLog::start(const QString &path, qint64 maxSize)
{
    stop();
    m_maxSize = maxSize;
    return open(path);
}

QString TrafficLog::open(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info = {};
    // lstat describes the link itself where stat would follow it. Looking before the open lets the
    // message name the link's target.
    if (::lstat(name.constData(), &info) == 0 && S_ISLNK(info.st_mode)) {
        return QStringLiteral("it is a symbolic link (to %1); a log is not written through a link")
            .arg(QFile::symLinkTarget(path));
    }
    // O_NOFOLLOW: a link planted after the look above is refused all the same.
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return errno == ELOOP ? QStringLiteral("it is a symbolic link; a log is not written through a link")
                              : QString::fromLocal8Bit(std::strerror(errno));
    }
    // With AutoCloseHandle the QFile closes the descriptor later, but only once this open has
    // succeeded; until then it must be closed by hand.
    if (!m_file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return m_file.errorString();
    }
    // A file opened by its descriptor has no name of its own.
    m_path = path;
    return QString();
}

QString TrafficLog::rotate()
{
    // A copy, because stop() clears m_path while the rename and the reopening still need it.
    const QString path = m_path;
    stop();
    // rename() replaces FILE.1 itself, also when it is a link, and never writes through it.
    if (::rename(QFile::encodeName(path).constData(),
                 QFile::encodeName(path + QLatin1String(".1")).constData()) != 0) {
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    return open(path);
}

void TrafficLog::stop()
{
    if (m_file.isOpen()) {
        m_file.close();
    }
    m_path.clear();
}

// Expects an open log; DeviceLink asks isActive() before each entry.
QString TrafficLog::write(const QString &entry)
{
    const QByteArray bytes = entry.toUtf8();
    // An empty file takes an entry of whatever size, since rotating it would gain no room. With a
    // limit of 1024 and 1000 bytes in the file, 24 more still fit, while 30 more would make 1030
    // and rotate first.
    if (m_file.size() > 0 && m_file.size() + bytes.size() > m_maxSize) {
        if (QString reason = rotate(); !reason.isEmpty()) {
            return reason;
        }
    }
    // A short write counts as a failure too. The reason is read before stop(), as closing the file
    // can clear it.
    if (m_file.write(bytes) != bytes.size() || !m_file.flush()) {
        QString reason = m_file.errorString();
        stop();
        return reason;
    }
    return QString();
}

qint64 ParseLogSize(const QString &text)
{
    // At most nine digits keep the shift below in range: even 999999999G is less than 2^30 * 2^30
    // = 2^60, which fits a qint64.
    static const QRegularExpression Size(QStringLiteral("^([0-9]{1,9})([KMG]?)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = Size.match(text.trimmed());
    if (!match.hasMatch()) {
        return -1;
    }
    const QString unit = match.captured(2).toUpper();
    // "16M" becomes 16 << 20 = 16777216. "1K" gives 1024 and passes, while "1023" is refused.
    const int shift = unit == u"K" ? 10 : unit == u"M" ? 20 : unit == u"G" ? 30 : 0;
    const qint64 size = match.captured(1).toLongLong() << shift;
    return size < 1024 ? -1 : size;
}

MessageBoxRequest TrafficLogFailureBox(const QString &file, const QString &reason)
{
    return {QStringLiteral("The traffic log %1 cannot be written: %2.\rNothing more is logged.")
                .arg(file, reason),
            QStringLiteral("Traffic Log"), MsgButtons::Ok, MsgAnswer::Ok, MsgIcon::Information};
}
