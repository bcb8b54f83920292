/*
 * Turns exchanges on the line into text and appends them to a file. The entry functions only build
 * strings, escaped so that each direction of an exchange stays on one line of the log; TrafficLog
 * owns the open file. A failed write closes the file, so logging resumes only after another
 * start().
 */
#include "link/traffic_log.h"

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
        case u'\\':
            // Doubled, so that a backslash in the data cannot be read as the start of an escape.
            shown += QLatin1String("\\\\");
            break;
        default:
            if (u < 0x20 || u > 0x7E) {
                // At least two hex digits: 0x07 becomes \x07 and 0xE9 becomes \xE9.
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
        // With the answer cut short, "AB" is logged as "AB (incomplete)" and an empty one as "(no
        // answer)".
        received += answer.isEmpty() ? QLatin1String("(no answer)") : QLatin1String(" (incomplete)");
    }
    return stamp(sentAt) + QLatin1String(" > ") + VisibleLineText(sent) + u'\n' + stamp(endedAt) +
           QLatin1String(" < ") + received + u'\n';
}

QString TrafficLogLateEntry(const QDateTime &droppedAt, const QString &bytes)
{
    return stamp(droppedAt) + QLatin1String(" <! ") + VisibleLineText(bytes) + u'\n';
}

QString TrafficLog::start(const QString &path)
{
    // The earlier log ends here even if the new file then cannot be opened.
    stop();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        QString reason = m_file.errorString();
        m_file.setFileName(QString());
        return reason;
    }
    return QString();
}

void TrafficLog::stop()
{
    if (m_file.isOpen()) {
        m_file.close();
    }
}

QString TrafficLog::write(const QString &entry)
{
    const QByteArray bytes = entry.toUtf8();
    // Flushed at each entry, so that a write error shows up at the entry it hits.
    if (m_file.write(bytes) != bytes.size() || !m_file.flush()) {
        // Read before stop(), because closing the file resets its error text.
        QString reason = m_file.errorString();
        stop();
        return reason;
    }
    return QString();
}
