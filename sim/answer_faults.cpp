#include "sim/answer_faults.h"

#include "sim/sim_engine.h"

#include <QRandomGenerator>

bool AnswerFaults::appliesTo(const QByteArray &line) const
{
    return line.left(only.size()).compare(only, Qt::CaseInsensitive) == 0;
}

QByteArray GarbageBytes(qsizetype count)
{
    static const char Fixed[] = {'\0', '\xff', '\x11', '\x13'};
    QByteArray bytes;
    bytes.reserve(count);
    while (bytes.size() < count) {
        if (bytes.size() < qsizetype(sizeof Fixed)) {
            bytes.append(Fixed[bytes.size()]);
            continue;
        }
        const char byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
        if (byte != '.' && byte != '\r' && byte != '\n') {
            bytes.append(byte);
        }
    }
    return bytes;
}

AnswerPlan PlanAnswer(const AnswerFaults &faults, const QByteArray &echo, const QByteArray &answerLine,
                      qint64 faultLine)
{
    if (faultLine == 0) {
        return AnswerPlan{SimEngine::frame(echo, answerLine)};
    }
    AnswerPlan plan;
    plan.delayMs = faults.delayMs;
    plan.byteIntervalMs = faults.trickleMs;
    if (faults.silent || (faults.silentAfter >= 0 && faultLine > faults.silentAfter)) {
        plan.hangUpAfter = faultLine == faults.hangupAfter;
        return plan;
    }
    if (faults.flood >= 0) {
        plan.bytes = GarbageBytes(faults.flood);
    } else {
        plan.bytes = SimEngine::frame(echo, faults.dotInside ? answerLine + " 3.1 more" : answerLine);
        if (faults.partial) {
            plan.bytes.chop(1);
        }
        if (faults.garbage) {
            plan.bytes.prepend(GarbageBytes(12));
        }
    }
    if (faultLine == faults.hangupAfter) {
        plan.bytes.truncate(plan.bytes.size() / 2);
        plan.hangUpAfter = true;
    }
    return plan;
}
