// Every operation of the window and every job against the simulator, written down as the
// device, the operator and the disk see them (the lines received, the boxes with their
// answers, the files written, the output list) and compared with the transcript checked in
// beside this file. VORN6_REGENERATE_TRANSCRIPT=1 writes the transcripts anew instead.
#include "support/test_files.h"
#include "support/window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Five outputs on units 3 and 4, four inputs on units 1 and 2, units 1 and 2 enabled.
const QStringList IniKeys{
    u"System=Studio A"_s,          u"EnabledUnits=1,2"_s,         u"Output 1=Cam 1 Tally,3,4"_s,
    u"Output 2=Cam 2 Tally,3,5"_s, u"Output 3=Cam 3 Tally,3,6"_s, u"Output 4=Cam 4 Tally,4,1"_s,
    u"Output 5=Cam 5 Tally,4,2"_s, u"Input 1=Camera 1,1,1"_s,     u"Input 2=Camera 2,1,2"_s,
    u"Input 3=Camera 3,2,1"_s,     u"Input 4=Camera 4,2,2"_s};

// The device's table at the start: an AND route, an input and an output the configuration lacks.
const QByteArray DeviceTable("[4][1][2][1][1][0][0][0]\r\n"
                             "[3][5][1][2][1][0][0][0]\r\n"
                             "[3][4][1][1][1][2][2][1]\r\n"
                             "[3][6][7][7][1][0][0][0]\r\n"
                             "[9][9][1][1][1][0][0][0]\r\n");

// A file to load and compare: other routes, an OR route, an output the configuration lacks.
const QByteArray ApprovedFile("[3][4][1][2][1][0][0][0]\r\n"
                              "[3][5][2][1][1][1][1][2]\r\n"
                              "[4][2][1][1][1][0][0][0]\r\n"
                              "[9][8][1][1][1][0][0][0]\r\n");

// Bytes as text with every control character written out, one line per LF.
QString visible(const QByteArray &bytes)
{
    // Control characters with short escapes are tested before the range check, which would
    // otherwise turn CR into "\x0d". The backslash is doubled, so a real backslash followed by "r"
    // reads "\\r" and cannot be taken for a CR.
    QString text;
    for (const char c : bytes) {
        // A plain char may be signed, and a byte such as 0xc3 would then be negative; as unsigned
        // it compares as 195 and is printed with two hex digits.
        const auto b = static_cast<unsigned char>(c);
        if (c == '\r') {
            text += "\\r"_L1;
        } else if (c == '\n') {
            text += "\\n"_L1;
        } else if (c == '\t') {
            text += "\\t"_L1;
        } else if (c == '\\') {
            text += "\\\\"_L1;
        } else if (b < 0x20 || b > 0x7e) {
            // Two digits padded with a zero keep the escapes one width: byte 0x01 gives "\x01",
            // byte 0x1b gives "\x1b".
            text += u"\\x%1"_s.arg(b, 2, 16, QChar(u'0'));
        } else {
            text += QLatin1Char(c);
        }
    }
    return text;
}

QString visible(const QString &text)
{
    // Text outside ASCII comes out as its UTF-8 bytes, so "é" is written "\xc3\xa9" and the
    // transcript stays plain ASCII here.
    return visible(text.toUtf8());
}

QString buttonsName(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return u"Ok"_s;
    case MsgButtons::OkCancel:
        return u"OkCancel"_s;
    case MsgButtons::YesNo:
        return u"YesNo"_s;
    case MsgButtons::SaveDiscardCancel:
        return u"SaveDiscardCancel"_s;
    }
    // The switch has no default, so a compiler that checks enum switches can warn when an
    // enumerator is added; a value outside the list falls through to "?".
    return u"?"_s;
}

QString answerName(MsgAnswer answer)
{
    switch (answer) {
    case MsgAnswer::Ok:
        return u"Ok"_s;
    case MsgAnswer::Cancel:
        return u"Cancel"_s;
    case MsgAnswer::Yes:
        return u"Yes"_s;
    case MsgAnswer::No:
        return u"No"_s;
    case MsgAnswer::Save:
        return u"Save"_s;
    case MsgAnswer::Discard:
        return u"Discard"_s;
    }
    return u"?"_s;
}

// The operator's side of the window's boxes: the test's scripted answers, each box and
// file dialog written into the transcript in the order the window showed them.
class RecordingDialogs final : public Dialogs
{
public:
    // Both references are kept, so the scripted answers and the list of lines must outlive this
    // object; WindowSession holds all three as members.
    RecordingDialogs(ScriptedDialogs &answers, QStringList &out) : m_answers(answers), m_out(out) {}

    MsgAnswer messageBox(const MessageBoxRequest &request) override
    {
        // The answer is fetched first because it ends the line: a box is written down once it has
        // been answered.
        const MsgAnswer answer = m_answers.messageBox(request);
        // One arg() call with all six texts substitutes in a single pass, so a "%1" inside a title
        // or message is left as it is instead of being replaced by a later argument.
        m_out.append(u"  box \"%1\" %2 default %3%4: \"%5\" -> %6"_s.arg(
            visible(request.title), buttonsName(request.buttons), answerName(request.defaultButton),
            request.icon == MsgIcon::Information ? u" information"_s : QString(), visible(request.text),
            answerName(answer)));
        return answer;
    }

    QString openFileName(const QString &title, const QString &filter) override
    {
        // The scripted answer is an argument of file(), so it is taken before the line is
        // appended, as for message boxes.
        return file(u"open"_s, title, filter, m_answers.openFileName(title, filter));
    }

    QString saveFileName(const QString &title, const QString &filter) override
    {
        return file(u"save"_s, title, filter, m_answers.saveFileName(title, filter));
    }

private:
    QString file(const QString &kind, const QString &title, const QString &filter, const QString &path)
    {
        m_out.append(
            u"  %1 dialog \"%2\" \"%3\" -> \"%4\""_s.arg(kind, visible(title), visible(filter), path));
        return path;
    }

    ScriptedDialogs &m_answers;
    QStringList &m_out;
};

using FileState = QMap<QString, QByteArray>;

// Every file under the folder, by its path inside it.
FileState filesUnder(const QString &folder)
{
    // Whole contents are kept rather than times or sizes, so a file rewritten with the same bytes
    // counts as unchanged. The map sorts by path, which makes the order independent of how the
    // disk lists the folder.
    FileState files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), fileBytes(path));
    }
    return files;
}

// Writes new and changed files first, with their contents, then the removed ones, each group in
// path order.
void appendFileChanges(QStringList &out, const FileState &before, const FileState &after)
{
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        // value() gives an empty array for a missing key, so without contains() a newly created
        // empty file would look unchanged.
        if (before.value(it.key()) == it.value() && before.contains(it.key())) {
            continue;
        }
        out.append(u"  file %1 (%2 bytes)"_s.arg(it.key()).arg(it.value().size()));
        // Splitting at LF takes the LF away but leaves a CR, which shows as "\r" at the end of the
        // line. Blank lines, including the piece after the last LF, are left out; the byte count
        // above still covers them.
        for (const QByteArray &line : it.value().split('\n')) {
            if (!line.isEmpty()) {
                out.append(u"    | "_s + visible(line));
            }
        }
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key())) {
            out.append(u"  file %1 removed"_s.arg(it.key()));
        }
    }
}

// Finds a separate window by its object name among those now visible, so one that has been closed
// or hidden is not returned. The result is null when there is none or when the first match is not
// a T, so callers check it before use.
template <typename T> T *topLevel(const QString &name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name && widget->isVisible()) {
            return qobject_cast<T *>(widget);
        }
    }
    return nullptr;
}

// Paths, the pty and the times of day as names, so that the transcript is the same on
// every run and every machine.
QString normalised(QString text, const QList<QPair<QString, QString>> &names)
{
    for (const auto &[from, to] : names) {
        // An empty search text matches at every position, and replacing it would put the name
        // between all characters.
        if (!from.isEmpty()) {
            text.replace(from, to);
        }
    }
    // These patterns catch what the names above cannot: a terminal number, a date and time joined
    // by a space or "T" with optional milliseconds, and the eight-and-six-digit form without
    // separators. For example, "/dev/pts/12" becomes "<pty>". They apply to file contents in the
    // transcript as well.
    static const QRegularExpression pty(u"/dev/pts/\\d+"_s);
    static const QRegularExpression stamp(u"\\d{4}-\\d\\d-\\d\\d[ T]\\d\\d:\\d\\d:\\d\\d(\\.\\d{3})?"_s);
    static const QRegularExpression fileStamp(u"\\d{8}-\\d{6}"_s);
    text.replace(pty, u"<pty>"_s);
    text.replace(stamp, u"<time>"_s);
    text.replace(fileStamp, u"<stamp>"_s);
    return text;
}

// Compares with the checked-in transcript of the case, or writes it when asked to.
void compareWithExpected(const QString &name, const QStringList &lines)
{
    const QString expectedPath = QDir(QStringLiteral(VORN6_TRANSCRIPT_DIR)).filePath(name + u".txt"_s);
    const QByteArray actual = lines.join(u'\n').toUtf8() + '\n';
    // Only the value 1 regenerates. Nothing is compared in that run, so the new files have to be
    // read before they are checked in.
    if (qEnvironmentVariableIntValue("VORN6_REGENERATE_TRANSCRIPT") == 1) {
        QVERIFY(writeBytes(expectedPath, actual));
        return;
    }
    // The full result is left in the current directory on each comparing run, whether it passes or
    // not, under a name that cannot overwrite the expected file.
    const QString actualPath = QDir::current().filePath(name + u".actual.txt"_s);
    writeBytes(actualPath, actual);
    const QStringList expected = QString::fromUtf8(fileBytes(expectedPath)).split(u'\n');
    // Splitting the encoded bytes, final newline included, treats both sides alike, so both lists
    // end with the same empty entry.
    const QStringList got = QString::fromUtf8(actual).split(u'\n');
    // Runs to the end of the longer list, as value() accepts an index past the end; a transcript
    // cut short therefore differs at its first missing line of text.
    for (qsizetype i = 0; i < qMax(expected.size(), got.size()); ++i) {
        if (expected.value(i) != got.value(i)) {
            // The message needs a named array, since QFAIL gets a bare pointer into it. The last
            // three texts go into one arg() call, so percent signs in the compared lines are not
            // taken for placeholders.
            const QByteArray what =
                u"%1 line %2 differs (all of it in %3; VORN6_REGENERATE_TRANSCRIPT=1 "
                "writes it anew when the change is meant)\n   expected: %4\n   actual:   %5"_s
                    .arg(expectedPath)
                    .arg(i + 1)
                    .arg(actualPath, expected.value(i, u"<end>"_s), got.value(i, u"<end>"_s))
                    .toUtf8();
            QFAIL(what.constData());
        }
    }
}

// One window against one simulator: each step runs an operation and writes down what it did.
class WindowSession
{
public:
    // tableArgs() writes the table file while m_h is being initialised, because the simulator
    // needs the file when it starts. The table option goes before the caller's own options.
    WindowSession(const QStringList &iniKeys, const QStringList &simArgs, WaitTimes times,
                  const QByteArray &table = {})
        : m_h(iniKeys, tableArgs(table) + simArgs, times), m_dialogs(m_h.dialogs, m_lines)
    {
        // The fixture's window talks to the scripted dialogs directly, so it is replaced by one
        // whose platform differs in one point: its boxes pass through the recorder, which takes
        // the answers from the same scripted dialogs.
        Platform platform = m_h.platform();
        platform.dialogs = &m_dialogs;
        m_h.window = std::make_unique<frmVorn6Main>(platform);
    }

    WindowFixture &h() { return m_h; }
    frmVorn6Main &w() { return m_h.w(); }
    ScriptedDialogs &answers() { return m_h.dialogs; }
    [[nodiscard]] QString path(const QString &name) const { return m_h.dir.filePath(name); }

    template <typename T = QWidget> T *control(const QString &name)
    {
        T *found = m_h.w().findChild<T *>(name);
        if (found == nullptr) {
            // qFail() records the failure but does not leave the calling test, and the location it
            // reports is this helper; hence the control's name in the message. The caller still
            // gets the null pointer.
            QTest::qFail(qPrintable(u"no control "_s + name), __FILE__, __LINE__);
        }
        return found;
    }

    MultiColumnList *list(const QString &name) { return control<MultiColumnList>(name); }

    // Runs the operation and writes down the device's lines, the boxes, the files and the
    // rows of the output list that changed.
    void step(const QString &title, const std::function<void()> &operation)
    {
        // The order within a step is fixed: title, then boxes and notes as they occur while the
        // operation runs, then device lines, files and rows. How boxes and device lines were
        // interleaved is therefore not recorded.
        m_lines.append(u"== "_s + title);
        // The mark and the file snapshot must both precede the operation; they are what limits the
        // report to this step.
        m_h.sim.mark();
        m_files = filesUnder(m_h.dir.path());
        operation();
        // Lets events the operation left queued run now, so that their effects are written under
        // this step and not under the next.
        QCoreApplication::processEvents();
        for (const QString &line : m_h.sim.linesSinceMark()) {
            m_lines.append(u"  > "_s + line);
        }
        appendFileChanges(m_lines, m_files, filesUnder(m_h.dir.path()));
        // The jobs test drops the window, and its steps then have no rows to show.
        if (m_h.window) {
            appendRows();
        }
    }

    void note(const QString &text) { m_lines.append(u"  "_s + text); }

    [[nodiscard]] QStringList transcript() const
    {
        // The names are replaced in this order. Temporary folders normally lie under the system's
        // temporary path, so replacing that path first would leave their random names standing as
        // "<tmp>/...".
        return normalised(m_lines.join(u'\n'), {{m_h.dir.path(), u"<dir>"_s},
                                                {m_tableDir.path(), u"<tables>"_s},
                                                {m_h.sim.devicePath(), u"<device>"_s},
                                                {QDir::tempPath(), u"<tmp>"_s}})
            .split(u'\n');
    }

    // Scripted answers must be queued before this call, because the boxes of StartUp() are
    // answered while it runs.
    void startUp()
    {
        step(u"start-up"_s, [this] { m_started = w().StartUp(); });
        note(u"started: "_s + (m_started ? u"yes"_s : u"no"_s));
        if (m_started) {
            w().activateWindow();
            // Key events and focus depend on an active window, and activation arrives later
            // through the event loop. A failed QVERIFY here leaves startUp() only, not the test
            // that called it.
            QVERIFY(QTest::qWaitForWindowActive(&w()));
        }
    }

private:
    QStringList tableArgs(const QByteArray &table)
    {
        // Without a table the simulator gets no option at all. The file lies in a folder of its
        // own, outside the program directory whose files the steps report.
        if (table.isEmpty()) {
            return {};
        }
        const QString file = m_tableDir.filePath(u"device.vn6"_s);
        writeBytes(file, table);
        return {u"--table"_s, file};
    }

    void appendRows()
    {
        const MultiColumnList *outputs = m_h.w().findChild<MultiColumnList *>(u"List1"_s);
        QStringList rows;
        for (int r = 0; r < outputs->rowCount(); ++r) {
            rows.append(outputs->rowText(r));
        }
        // The list is compared as a whole: one changed row writes out all of them, and a step that
        // changes none writes nothing. As m_rows starts empty, the first step with rows lists them
        // too.
        if (rows == m_rows) {
            return;
        }
        m_rows = rows;
        for (int r = 0; r < rows.size(); ++r) {
            // Numbers count from 1 here while the list counts from 0, so "row 2" is the row that
            // clickRow(outputs, 1) selects.
            m_lines.append(u"  row %1: %2"_s.arg(r + 1).arg(visible(rows.at(r))));
        }
    }

    // The order of these members matters, as they are constructed in it: m_h needs m_tableDir for
    // the simulator's table, and m_dialogs needs both m_lines and the fixture's dialogs.
    QTemporaryDir m_tableDir;
    QStringList m_lines;
    WindowFixture m_h;
    RecordingDialogs m_dialogs;
    FileState m_files;
    QStringList m_rows;
    bool m_started = false;
};

} // namespace

// Each slot compares one transcript file and builds its own sessions, so the slots do not depend
// on each other; the steps inside a slot do.
class tst_Transcript : public QObject
{
    Q_OBJECT

private slots:
    void startUps();
    void window();
    void jobs();
};

void tst_Transcript::startUps()
{
    QStringList all;
    {
        // The block ends the session, with its window and simulator, before the next one begins.
        WindowSession s(IniKeys, {}, ShortWaitTimes);
        // Removed before the first step takes its snapshot, so the transcript does not report the
        // removal as something the program did.
        QFile::remove(s.path(u"Vorn6.ini"_s));
        s.answers().answer(MsgAnswer::Ok);
        s.startUp();
        all += s.transcript();
    }
    {
        // Works on a copy, since IniKeys serves the other sessions. The changed key has an entry
        // that is no number and a repeated unit.
        WindowSession s(
            QStringList(IniKeys).replaceInStrings(u"EnabledUnits=1,2"_s, u"EnabledUnits=1,x,2,1"_s), {},
            WindowWaitTimes(), DeviceTable);
        s.answers().answer(MsgAnswer::Ok);
        s.startUp();
        all += s.transcript();
    }
    {
        // A device that never answers: one retry, then offline.
        WindowSession s(IniKeys, {u"--silent"_s}, ShortWaitTimes);
        // Used in the order queued: Yes brings the one retry, No gives up, and Ok answers the box
        // after that.
        s.answers().answer(MsgAnswer::Yes);
        s.answers().answer(MsgAnswer::No);
        s.answers().answer(MsgAnswer::Ok);
        s.startUp();
        all += s.transcript();
    }
    {
        WindowSession s(IniKeys, {}, ShortWaitTimes);
        // The path lies in the program directory, where nothing of that name exists, so opening
        // the port fails and the transcript shows it under "<dir>".
        s.h().useAddress(s.path(u"no-such-device"_s));
        s.answers().answer(MsgAnswer::Ok);
        s.answers().answer(MsgAnswer::No);
        s.answers().answer(MsgAnswer::Ok);
        s.startUp();
        all += s.transcript();
    }
    compareWithExpected(u"start_ups"_s, all);
}

void tst_Transcript::window()
{
    // All steps below share this window and simulator, and each begins with the routes, selection
    // and online state the one before left. Adding, removing or moving a step can therefore change
    // the transcript of those that follow.
    WindowSession s(IniKeys, {}, WindowWaitTimes(), DeviceTable);
    WindowFixture &h = s.h();
    MultiColumnList *outputs = s.list(u"List1"_s);
    MultiColumnList *inputs = s.list(u"list2"_s);
    MultiColumnList *second = s.list(u"list3"_s);
    auto *mapIt = s.control<QPushButton>(u"cmdMapIt"_s);
    s.startUp();

    s.step(u"Map Tally: output 2 from input 3"_s, [&] {
        WindowFixture::clickRow(outputs, 1);
        // Input row 0 is "Unassigned", so here the row number equals the input number, while
        // output n is row n - 1.
        WindowFixture::clickRow(inputs, 3);
        h.click(mapIt);
    });
    // No row is clicked: the step uses the selection left by the mapping before it, which by now
    // stands on output 3 and still on input 3.
    s.step(u"Enter in the output list: output 3 from input 3"_s,
           [&] { QTest::keyClick(outputs, Qt::Key_Return); });
    s.step(u"typed input 2 and Enter: output 4"_s, [&] {
        auto *typed = s.control<QLineEdit>(u"txtInput"_s);
        h.click(typed);
        // Lets whatever the click queued finish before the keys arrive.
        QCoreApplication::processEvents();
        QTest::keyClicks(typed, u"2"_s);
        QTest::keyClick(typed, Qt::Key_Return);
    });
    s.step(u"typed input above the highest input"_s, [&] {
        auto *typed = s.control<QLineEdit>(u"txtInput"_s);
        s.answers().answer(MsgAnswer::Ok);
        // With the old text selected, the 9 replaces it instead of being added to it. The
        // configuration ends at input 4.
        typed->selectAll();
        QTest::keyClicks(typed, u"9"_s);
    });
    s.step(u"Unassigned: output 1"_s, [&] {
        WindowFixture::clickRow(outputs, 0);
        WindowFixture::clickRow(inputs, 0);
        h.click(mapIt);
    });
    s.step(u"Boolean on, AND: output 2 from inputs 2 and 4"_s, [&] {
        // Boolean stays on through the next step, whose last click turns it off again.
        h.click(s.control(u"Check3"_s));
        WindowFixture::clickRow(outputs, 1);
        WindowFixture::clickRow(inputs, 2);
        WindowFixture::clickRow(second, 4);
        h.click(s.control(u"cmdBool_0"_s));
    });
    s.step(u"OR: output 3 from inputs 1 and 3"_s, [&] {
        WindowFixture::clickRow(outputs, 2);
        WindowFixture::clickRow(inputs, 1);
        WindowFixture::clickRow(second, 3);
        h.click(s.control(u"cmdBool_1"_s));
        h.click(s.control(u"Check3"_s));
    });
    s.step(u"undo"_s, [&] { s.control<QAction>(u"actUndoRoute"_s)->trigger(); });
    s.step(u"redo"_s, [&] { s.control<QAction>(u"actRedoRoute"_s)->trigger(); });
    s.step(u"Test held on output 2"_s, [&] {
        WindowFixture::clickRow(outputs, 1);
        auto *test = s.control(u"cmdTest"_s);
        h.press(test, Qt::LeftButton);
        h.release(test, Qt::LeftButton);
    });
    s.step(u"Latch on and off on output 2"_s, [&] {
        auto *latch = s.control(u"chkTest"_s);
        h.click(latch);
        h.click(latch);
    });
    s.step(u"Space held in the output list"_s, [&] {
        QTest::keyPress(outputs, Qt::Key_Space);
        QTest::keyRelease(outputs, Qt::Key_Space);
    });
    s.step(u"Unit Status: opened, one poll, next unit, closed"_s, [&] {
        h.click(s.control(u"Check1"_s));
        // One tick of the poll, so that the lines are the same on every run.
        auto *poll = s.control<QTimer>(u"tmrInputStatus"_s);
        // A timer made single-shot while running stops at its next tick, so waiting until it is
        // inactive lets exactly one poll through.
        poll->setSingleShot(true);
        QVERIFY(QTest::qWaitFor([&] { return !poll->isActive(); }));
        auto *status = topLevel<QWidget>(u"frmUnitBits"_s);
        QVERIFY(status != nullptr);
        QTest::mouseClick(status->findChild<QToolButton *>(u"up"_s), Qt::LeftButton);
        s.note(u"status: "_s + status->findChild<QLabel *>(u"lblStatus"_s)->text());
        QTest::mouseClick(status->findChild<QPushButton *>(u"cmdClose"_s), Qt::LeftButton);
        // Repeating is restored so that later polls are not cut to one tick.
        poll->setSingleShot(false);
    });
    s.step(u"Advanced: a console line, the traffic log"_s, [&] {
        h.click(s.control(u"Check2"_s));
        auto *console = topLevel<QWidget>(u"frmVerbose"_s);
        QVERIFY(console != nullptr);
        auto *typed = console->findChild<QLineEdit *>(u"txtDirectCommand"_s);
        typed->setText(u"GSTAT 2"_s);
        QTest::mouseClick(console->findChild<QPushButton *>(u"cmdDirectCommand"_s), Qt::LeftButton);
        // The file must be chosen beforehand, because the first click on the button asks for it.
        // The second click ends the log before step() reads the files.
        s.answers().chooseFile(s.path(u"traffic.log"_s));
        auto *log = console->findChild<QPushButton *>(u"cmdLogToFile"_s);
        QTest::mouseClick(log, Qt::LeftButton);
        typed->setText(u"VER"_s);
        QTest::keyClick(typed, Qt::Key_Return);
        QTest::mouseClick(log, Qt::LeftButton);
        h.click(s.control(u"Check2"_s));
    });
    s.step(u"Save online"_s, [&] {
        s.answers().chooseFile(s.path(u"online.vn6"_s));
        h.click(s.control(u"cmdSaveMatrix"_s));
    });
    s.step(u"Save online over the same file"_s, [&] {
        s.answers().chooseFile(s.path(u"online.vn6"_s));
        s.answers().answer(MsgAnswer::Yes);
        h.click(s.control(u"cmdSaveMatrix"_s));
    });
    // Written between steps, so the next snapshot already holds the file and it is not reported as
    // a change.
    QVERIFY(writeBytes(s.path(u"approved.vn6"_s), ApprovedFile));
    s.step(u"Load online, confirmed"_s, [&] {
        s.answers().chooseFile(s.path(u"approved.vn6"_s));
        s.answers().answer(MsgAnswer::Ok);
        h.click(s.control(u"cmdLoadMatrix"_s));
    });
    // Names just outputs 3 (3/6) and 4 (4/1). No answer is queued for the load below, unlike the
    // full load above.
    QVERIFY(writeBytes(s.path(u"part.vn6"_s), "[3][6][2][2][1][0][0][0]\r\n[4][1][1][2][1][2][1][1]\r\n"));
    s.step(u"Partial Load online"_s, [&] {
        s.answers().chooseFile(s.path(u"part.vn6"_s));
        h.click(s.control(u"cmdPartLoadMatrix"_s));
    });
    s.step(u"Load of a file that is not there"_s, [&] {
        s.answers().chooseFile(s.path(u"missing.vn6"_s));
        s.answers().answer(MsgAnswer::Ok);
        h.click(s.control(u"cmdLoadMatrix"_s));
    });
    s.step(u"Compare with File, Load Differences"_s, [&] {
        s.answers().chooseFile(s.path(u"approved.vn6"_s));
        s.control<QAction>(u"actCompare"_s)->trigger();
        auto *compare = topLevel<QWidget>(u"frmCompare"_s);
        QVERIFY(compare != nullptr);
        // Called before and after the differences are loaded, so the transcript shows both the
        // list found and what is left of it.
        const auto showDifferences = [&] {
            s.note(u"compare: "_s + compare->findChild<QLabel *>(u"lblCompareResult"_s)->text());
            const auto *differences = compare->findChild<QTreeWidget *>(u"lstDifferences"_s);
            for (int i = 0; i < differences->topLevelItemCount(); ++i) {
                const QTreeWidgetItem *item = differences->topLevelItem(i);
                s.note(u"difference: %1 | %2 | %3 | %4"_s.arg(item->text(0), item->text(1), item->text(2),
                                                              item->text(3)));
            }
        };
        showDifferences();
        QTest::mouseClick(compare->findChild<QPushButton *>(u"cmdLoadDifferences"_s), Qt::LeftButton);
        showDifferences();
        QTest::mouseClick(compare->findChild<QPushButton *>(u"cmdCloseCompare"_s), Qt::LeftButton);
    });
    s.step(u"Export to CSV"_s, [&] {
        s.answers().chooseFile(s.path(u"table.csv"_s));
        s.control<QAction>(u"actExportCsv"_s)->trigger();
    });
    s.step(u"Import from CSV"_s, [&] {
        // Reads back the file the previous step exported.
        s.answers().chooseFile(s.path(u"table.csv"_s));
        s.control<QAction>(u"actImportCsv"_s)->trigger();
    });
    s.step(u"Refresh"_s, [&] { h.click(s.control(u"cmdRefresh"_s)); });
    s.step(u"Clear All, cancelled"_s, [&] {
        s.answers().answer(MsgAnswer::Cancel);
        h.click(s.control(u"cmdInit"_s));
    });
    s.step(u"Clear All online"_s, [&] {
        s.answers().answer(MsgAnswer::Ok);
        h.click(s.control(u"cmdInit"_s));
    });
    s.step(u"going offline"_s, [&] { h.click(s.control(u"cmdOnline"_s)); });
    s.step(u"Map Tally offline: output 5 from input 4"_s, [&] {
        WindowFixture::clickRow(outputs, 4);
        WindowFixture::clickRow(inputs, 4);
        h.click(mapIt);
    });
    s.step(u"Save offline"_s, [&] {
        s.answers().chooseFile(s.path(u"offline.vn6"_s));
        h.click(s.control(u"cmdSaveMatrix"_s));
    });
    // No answer is queued, unlike the online load: offline the file is loaded without a confirming
    // box.
    s.step(u"Load offline"_s, [&] {
        s.answers().chooseFile(s.path(u"approved.vn6"_s));
        h.click(s.control(u"cmdLoadMatrix"_s));
    });
    s.step(u"Clear All offline"_s, [&] {
        s.answers().answer(MsgAnswer::Ok);
        h.click(s.control(u"cmdInit"_s));
    });
    s.step(u"going online"_s, [&] {
        s.answers().answer(MsgAnswer::Ok);
        h.click(s.control(u"cmdOnline"_s));
    });
    s.step(u"going offline, Partial Load offline"_s, [&] {
        h.click(s.control(u"cmdOnline"_s));
        s.answers().chooseFile(s.path(u"part.vn6"_s));
        h.click(s.control(u"cmdPartLoadMatrix"_s));
    });
    s.step(u"X with unsaved routes, cancelled"_s, [&] {
        // Cancel keeps the window open, which the two steps after this one need.
        s.answers().answer(MsgAnswer::Cancel);
        h.click(s.control(u"cmdClose"_s));
    });
    s.step(u"a termination signal with unsaved routes"_s,
           [&] { s.note(u"exit status %1"_s.arg(s.w().EndOnSignal())); });
    s.step(u"X with unsaved routes, discarded"_s, [&] {
        // The spy must exist before the click to catch the signal. Exactly one emission counts as
        // "yes"; a second would be written as "no".
        QSignalSpy ended(&s.w(), SIGNAL(endProgram()));
        s.answers().answer(MsgAnswer::Discard);
        h.click(s.control(u"cmdClose"_s));
        s.note(u"program ends: "_s + (ended.size() == 1 ? u"yes"_s : u"no"_s));
    });
    compareWithExpected(u"window"_s, s.transcript());
}

void tst_Transcript::jobs()
{
    // The jobs share one simulator, so a restore or import changes the table that later jobs read.
    WindowSession s(IniKeys, {}, WindowWaitTimes(), DeviceTable);
    WindowFixture &h = s.h();
    // The jobs open the line themselves.
    h.window.reset();
    QVERIFY(writeBytes(s.path(u"approved.vn6"_s), ApprovedFile));
    QVERIFY(writeBytes(s.path(u"part.vn6"_s), "[3][6][2][2][1][0][0][0]\r\n"));
    // One private runtime folder serves all jobs; it lies outside the program directory, so files
    // made there stay out of the transcript.
    QTemporaryDir runtime;
    const auto job = [&](const QStringList &args) {
        s.step(u"vorn6 "_s + args.join(u' '), [&] {
            QProcess process;
            // Starts empty, so settings of the machine running the test do not reach the job; of
            // those, the loop below passes on just the sanitizer options, such as ASAN_OPTIONS.
            QProcessEnvironment env;
            env.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
            // A platform no Qt has: a job must not need one.
            env.insert(u"QT_QPA_PLATFORM"_s, u"none-such"_s);
            const QProcessEnvironment test = QProcessEnvironment::systemEnvironment();
            for (const QString &name : test.keys()) {
                if (name.endsWith("SAN_OPTIONS"_L1)) {
                    env.insert(name, test.value(name));
                }
            }
            process.setProcessEnvironment(env);
            process.start(QStringLiteral(VORN6_PATH),
                          QStringList{u"--config"_s, s.path(u"Vorn6.ini"_s)} + args);
            // Gives a job at most 60 seconds. A failed check leaves this lambda, and step() still
            // writes down the device lines and files.
            QVERIFY(process.waitForFinished(60000));
            // An exit code has no meaning after a crash, so -1 stands for one.
            s.note(u"exit %1"_s.arg(process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1));
            // Standard output is written before standard error, whatever order the job printed
            // them in, and blank lines are dropped.
            for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
                if (!line.isEmpty()) {
                    s.note(u"stdout | "_s + visible(line));
                }
            }
            for (const QByteArray &line : process.readAllStandardError().split('\n')) {
                if (!line.isEmpty()) {
                    s.note(u"stderr | "_s + visible(line));
                }
            }
        });
    };
    job({u"backup"_s, s.path(u"backup.vn6"_s)});
    // Nothing has changed the table since the backup, so this compares equal contents; the next
    // jobs compare against other routes.
    job({u"compare"_s, s.path(u"backup.vn6"_s)});
    job({u"compare"_s, s.path(u"approved.vn6"_s)});
    job({u"compare"_s, s.path(u"approved.vn6"_s), u"--json"_s});
    // The dry run comes before the real restore, while there are still differences to report.
    job({u"restore"_s, s.path(u"approved.vn6"_s), u"--dry-run"_s});
    job({u"restore"_s, s.path(u"approved.vn6"_s)});
    job({u"restore"_s, s.path(u"part.vn6"_s), u"--partial"_s});
    // No step writes this file, so the job meets a missing one.
    job({u"restore"_s, s.path(u"missing.vn6"_s)});
    job({u"export"_s, s.path(u"table.csv"_s)});
    job({u"export"_s, s.path(u"approved.csv"_s), u"--from"_s, s.path(u"approved.vn6"_s)});
    // Depends on the job before, which made approved.csv; the import after it uses table.csv from
    // two jobs earlier still.
    job({u"import"_s, s.path(u"approved.csv"_s), u"--to"_s, s.path(u"sheet.vn6"_s)});
    job({u"import"_s, s.path(u"table.csv"_s)});
    job({u"send"_s, u"GSTAT 1"_s});
    job({u"send"_s, u"VER"_s, u"--raw"_s});
    compareWithExpected(u"jobs"_s, s.transcript());
}

// The class with Q_OBJECT is declared in this source file and not in a header, so the generated
// moc code has to be included after it.
QTEST_MAIN(tst_Transcript)
#include "tst_transcript.moc"
