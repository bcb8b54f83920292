/*
 * Runs the program's windows in a WindowFixture and asks Qt's accessibility interfaces what they
 * would tell a screen reader. The helpers come first: some walk the tree of interfaces and collect
 * faults as texts, others fetch one name or description, compare images of the window or list the
 * controls in Tab order. The shortcut test is driven by a table whose rows pair a control and a
 * key with an Effect; prepare() sets the scene for it and happened() tells whether it came about.
 * Further tests cover the focus ring, Escape, Space and the documents.
 */
#include "support/test_files.h"
#include "support/window_fixture.h"

#include "window/app/shape_lamp.h"
#include "window/files/frm_compare.h"
#include "window/link/frm_verbose.h"
#include "window/panels/find_bar.h"
#include "window/units/frm_unit_bits.h"
#include "window/units/up_down.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

// The windows as a screen reader sees them through the accessibility interface: every
// control that takes the focus named and of its role, no text with control characters or
// markup, the rows of the lists as sentences, the readouts with their captions, the lamps
// with their state.
class tst_Accessibility : public QObject
{
    Q_OBJECT

private slots:
    void everyWindowReadable();
    void rowsReadAsSentences();
    void readoutsAndLamps();
    void focusDrawnOnEveryControl();
    // Qt Test calls this before shortcuts() by its name and runs that test once for each row.
    void shortcuts_data();
    void shortcuts();
    void cancelReadingByEscape();
    void testHeldBySpace();
    void shortcutsInToolTipsAndDocuments();
};

namespace {

// Routes of the studio: Cam 1 from Mic 2, Cam 3 from Mic 1 AND Mic 4.
const QByteArray DeviceTable = "[3][4][1][2][1][0][0][0]\r\n[3][6][1][1][1][2][2][1]\r\n";

// The studio online, its table read from a device that holds DeviceTable.
struct RoutedStudio
{
    // The members are built in this order, and later ones use earlier ones: the folder, the path
    // in it, the file written there, then the fixture given that path.
    QTemporaryDir files;
    QString table = files.filePath(u"device.vn6"_s);
    bool written = writeBytes(table, DeviceTable);
    WindowFixture h{StudioConfig(), {u"--table"_s, table}};

    bool start()
    {
        if (!written || !h.start(true)) {
            return false;
        }
        h.w().SyncWithVornSix();
        return true;
    }
};

// The interface itself comes first, then each child with its own descendants behind it; a null
// child is passed over.
QList<QAccessibleInterface *> interfacesUnder(QAccessibleInterface *top)
{
    QList<QAccessibleInterface *> found{top};
    for (int i = 0; i < top->childCount(); ++i) {
        if (QAccessibleInterface *child = top->child(i)) {
            found += interfacesUnder(child);
        }
    }
    return found;
}

// What is wrong with a text a screen reader reads, or "".
QString textFault(const QString &text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator) {
            return u"control character U+%1"_s.arg(int(c.unicode()), 4, 16, QChar(u'0'));
        }
    }
    // Matches a tag, opening or closing, and an escaped entity; a less-than sign with no closing
    // bracket after it passes.
    static const QRegularExpression markup(u"<\\s*/?\\s*[A-Za-z!][^>]*>|&(lt|gt|amp|quot|nbsp|#[0-9]+);"_s);
    if (markup.match(text).hasMatch()) {
        return u"markup"_s;
    }
    return {};
}

// The order matters: a check box is a button as well, so it is asked for first. A type not listed
// gets NoRole, so a new kind of focusable control has to be added here before readingFaults()
// accepts its role.
QAccessible::Role expectedRole(const QObject *control)
{
    if (qobject_cast<const QCheckBox *>(control) != nullptr) {
        return QAccessible::CheckBox;
    }
    if (qobject_cast<const QAbstractButton *>(control) != nullptr) {
        return QAccessible::PushButton;
    }
    if (qobject_cast<const QLineEdit *>(control) != nullptr ||
        qobject_cast<const QPlainTextEdit *>(control) != nullptr) {
        return QAccessible::EditableText;
    }
    if (qobject_cast<const QTreeWidget *>(control) != nullptr) {
        return QAccessible::Tree;
    }
    if (qobject_cast<const UpDown *>(control) != nullptr) {
        return QAccessible::SpinBox;
    }
    if (qobject_cast<const QLabel *>(control) != nullptr) {
        return QAccessible::StaticText;
    }
    return QAccessible::NoRole;
}

QString described(QAccessibleInterface *iface)
{
    // An item such as a list cell may have no object; it is then described by its spoken name.
    const QObject *object = iface->object();
    const QString name = object != nullptr && !object->objectName().isEmpty()
                             ? object->objectName()
                             : iface->text(QAccessible::Name);
    return u"%1 (role %2)"_s.arg(name).arg(int(iface->role()));
}

// Every fault a screen reader would meet in the window: focusable controls without a
// name, with a single symbol for one, or of a role that does not say what they are, and
// names or descriptions holding control characters or markup.
QStringList readingFaults(QWidget *window)
{
    QStringList faults;
    const QList<QAccessibleInterface *> all = interfacesUnder(QAccessible::queryAccessibleInterface(window));
    for (QAccessibleInterface *iface : all) {
        // The texts are tested for each interface, with or without a widget, before the checks
        // below narrow down to focusable controls.
        for (const QAccessible::Text t : {QAccessible::Name, QAccessible::Description}) {
            const QString fault = textFault(iface->text(t));
            if (!fault.isEmpty()) {
                faults += u"%1: %2 in \"%3\""_s.arg(described(iface), fault, iface->text(t));
            }
        }
        const auto *control = qobject_cast<const QWidget *>(iface->object());
        if (control == nullptr || !iface->state().focusable || control == window) {
            continue;
        }
        const QString name = iface->text(QAccessible::Name).trimmed();
        // A name such as "X" is one symbol and fails, as an empty one does.
        if (name.size() < 2) {
            faults += u"%1: name \"%2\""_s.arg(described(iface), name);
        }
        if (iface->role() != expectedRole(control)) {
            faults += u"%1: role expected %2"_s.arg(described(iface)).arg(int(expectedRole(control)));
        }
    }
    return faults;
}

// The object must be one that Qt has an interface for, as the result is used at once.
QString nameOf(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
}

QString descriptionOf(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Description);
}

// Row and column count from 0. A missing cell gives a text that matches no expected one, so the
// comparison fails and shows why.
QString cellName(MultiColumnList *list, int row, int column)
{
    QAccessibleTableInterface *table = QAccessible::queryAccessibleInterface(list)->tableInterface();
    QAccessibleInterface *cell = table != nullptr ? table->cellAt(row, column) : nullptr;
    return cell != nullptr ? cell->text(QAccessible::Name) : u"<no cell>"_s;
}

QStringList columnNames(MultiColumnList *list)
{
    QStringList names;
    QAccessibleInterface *tree = QAccessible::queryAccessibleInterface(list);
    for (int i = 0; i < tree->childCount(); ++i) {
        if (tree->child(i)->role() == QAccessible::ColumnHeader) {
            names += tree->child(i)->text(QAccessible::Name);
        }
    }
    return names;
}

// Relative luminance from 0 for black to 1 for white: each channel is brought from its sRGB value
// to linear light, then weighted, with green counting most.
double luminance(QRgb pixel)
{
    const auto linear = [](int c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(pixel)) + 0.7152 * linear(qGreen(pixel)) + 0.0722 * linear(qBlue(pixel));
}

// From 1 for equal colours to 21 for black on white, (1 + 0.05) / (0 + 0.05); the order of the two
// makes no difference.
double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The sides of the control (top, bottom, left, right) on which the focus changed some
// pixel next to it to a colour of at least 3:1 contrast with what was there.
QString sidesMarked(const QImage &without, const QImage &with, int margin)
{
    // Both images must have the same size. A pixel in a corner lies in two margins and counts for
    // both sides.
    bool top = false;
    bool bottom = false;
    bool left = false;
    bool right = false;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (contrast(without.pixel(x, y), with.pixel(x, y)) < 3.0) {
                continue;
            }
            top = top || y < margin;
            bottom = bottom || y >= with.height() - margin;
            left = left || x < margin;
            right = right || x >= with.width() - margin;
        }
    }
    // The letters come in a fixed order, so that a ring on all four sides is exactly "tblr".
    return QString(top ? u"t"_s : u""_s) + (bottom ? u"b"_s : u""_s) + (left ? u"l"_s : u""_s) +
           (right ? u"r"_s : u""_s);
}

// The controls that Tab reaches, in its order.
QList<QWidget *> tabChain(QWidget *window)
{
    QList<QWidget *> chain;
    for (QWidget *w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        // Hidden and disabled widgets, and those without a Tab policy such as the focus ring,
        // stand in the focus chain but Tab skips them.
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) != 0) {
            chain.append(w);
        }
    }
    return chain;
}

QString keyText(const QKeySequence &key)
{
    return key.toString(QKeySequence::NativeText);
}

// What a shortcut is to bring about. A new value needs a case in happened(), which else returns
// false for it, and one in prepare() if it asks a question or needs the program online.
enum class Effect
{
    SaveDialog,
    OpenDialog,
    ClearAllQuestion,
    RefreshSent,
    Latched,
    BooleanShown,
    AndRoute,
    OrRoute,
    MappedRoute,
    UnitStatusShown,
    ConsoleShown,
    WentOffline,
    Minimised,
    Ended,
};

} // namespace

// Lets QFETCH carry an Effect; it has to stand at global scope, so the unnamed namespace is closed
// before it and opened again after.
Q_DECLARE_METATYPE(Effect)

namespace {

// Online or offline as the effect needs; Boolean on for AND and OR.
bool prepare(WindowFixture &h, Effect effect)
{
    const bool online = effect == Effect::RefreshSent || effect == Effect::Latched ||
                        effect == Effect::UnitStatusShown || effect == Effect::ConsoleShown ||
                        effect == Effect::WentOffline;
    if (!h.start(online)) {
        return false;
    }
    // Row 0 is "Unassigned", so row 2 is Mic 2, the input that MappedRoute expects.
    h.w().list2->selectRow(2);
    switch (effect) {
    case Effect::SaveDialog:
    case Effect::OpenDialog:
        // An empty path is what a cancelled file dialog returns: the test needs the question, not
        // a file.
        h.dialogs.chooseFile(QString());
        break;
    case Effect::ClearAllQuestion:
        h.dialogs.answer(MsgAnswer::Cancel);
        break;
    case Effect::AndRoute:
    case Effect::OrRoute:
        h.w().Check3->setChecked(true);
        h.w().list2->selectRow(2);
        h.w().list3->selectRow(3);
        break;
    default:
        break;
    }
    h.w().List1->setFocus();
    return true;
}

// True once the effect is there to see. shortcuts() asks before the key, when it must be false,
// and again after it. The end of the program is not read from the window: the caller notes the
// signal and passes it in as ended.
bool happened(WindowFixture &h, Effect effect, bool ended)
{
    frmVorn6Main &w = h.w();
    switch (effect) {
    case Effect::SaveDialog:
    case Effect::OpenDialog:
        return h.dialogs.fileDialogs().size() == 1;
    case Effect::ClearAllQuestion:
        return h.dialogs.shown().size() == 1 && h.dialogs.shown().first().title == u"Clear All"_s;
    case Effect::RefreshSent:
        // CR and LF are written out in the recorded lines, hence the doubled backslashes.
        return h.lines().contains(u"Refresh\\r\\n"_s);
    case Effect::Latched:
        return w.TestStates.value(1) && w.chkTest->isChecked();
    case Effect::BooleanShown:
        return w.Check3->isChecked() && w.list3->isVisible();
    case Effect::AndRoute:
        // The last field of a stored route tells AND, 1, from OR, 2.
        return w.LocalMaps.value(1).endsWith(u"[1]"_s);
    case Effect::OrRoute:
        return w.LocalMaps.value(1).endsWith(u"[2]"_s);
    case Effect::MappedRoute:
        // Output 1 is unit 3, channel 4; the input is Mic 2, unit 1, channel 2.
        return w.LocalMaps.value(1).startsWith(u"[3][4][1][2]"_s);
    case Effect::UnitStatusShown:
        return w.Check1->isChecked() && w.UnitBitsWindow && w.UnitBitsWindow->isVisible();
    case Effect::ConsoleShown:
        return w.Check2->isChecked() && w.Verbose && w.Verbose->isVisible();
    case Effect::WentOffline:
        return !w.Online && w.cmdOnline->text() == u"OFFLINE"_s;
    case Effect::Minimised:
        return w.isMinimized();
    case Effect::Ended:
        return ended;
    }
    return false;
}

} // namespace

// Online, with the version answer's CR LF in the status label and markup-escaped tool tips,
// the main window, the console, the unit status window and the comparison window.
void tst_Accessibility::everyWindowReadable()
{
    RoutedStudio studio;
    QVERIFY(studio.start());
    WindowFixture &h = studio.h;
    frmVorn6Main &w = h.w();
    // A raw CR LF is put into the label, which the spoken name on the next line must not hold.
    w.lblError->setText(w.MainCPUVersion + u"\r\n"_s);
    QCOMPARE(nameOf(w.lblError), u"Status: "_s + w.MainCPUVersion.trimmed());
    // The tool tip has to contain markup, or the search for markup in the spoken texts would prove
    // nothing here.
    QVERIFY(w.lblMainVersionInfo->toolTip().contains(u"<br>"_s));
    QStringList faults = readingFaults(&w);
    w.ShowFindBar();
    faults += readingFaults(&w);

    h.click(w.Check2);
    QVERIFY(w.Verbose);
    w.Verbose->txtDirectCommand->setText(u"VER"_s);
    w.Verbose->cmdDirectCommand_Click();
    QVERIFY(w.Verbose->txtIBuffer->toPlainText().contains(u"MAIN"_s));
    faults += readingFaults(w.Verbose);

    h.click(w.Check1);
    QVERIFY(w.UnitBitsWindow);
    faults += readingFaults(w.UnitBitsWindow);

    h.dialogs.chooseFile(studio.table);
    w.CompareWithFile();
    QVERIFY(w.CompareWindow);
    faults += readingFaults(w.CompareWindow);
    // The faults of all the windows are gathered first, so one run shows them together.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));

    QCOMPARE(nameOf(w.List1), u"Tally outputs"_s);
    QCOMPARE(nameOf(w.list2), u"Tally inputs"_s);
    QCOMPARE(nameOf(w.txtInput), u"Mapping"_s);
    QCOMPARE(nameOf(w.cmdMin), u"Minimise"_s);
    QCOMPARE(nameOf(w.cmdClose), u"Close"_s);
    QCOMPARE(nameOf(w.fraFind->txtFind), u"Find output"_s);
    const QList<QToolButton *> clear = w.fraFind->txtFind->findChildren<QToolButton *>();
    QVERIFY(!clear.isEmpty());
    QCOMPARE(nameOf(clear.first()), u"Clear find text"_s);
    QCOMPARE(nameOf(w.lblMainVersionInfo), u"System info"_s);
    QVERIFY2(descriptionOf(w.lblMainVersionInfo).contains(u"Studio A"_s),
             qPrintable(descriptionOf(w.lblMainVersionInfo)));
    QCOMPARE(columnNames(w.List1), (QStringList{u"Output"_s, u"Input"_s, u"Operator"_s, u"Second input"_s}));
    QCOMPARE(columnNames(w.list2), (QStringList{u"Number"_s, u"Input"_s}));
}

void tst_Accessibility::rowsReadAsSentences()
{
    RoutedStudio studio;
    QVERIFY(studio.start());
    WindowFixture &h = studio.h;
    frmVorn6Main &w = h.w();
    // The first column's cell speaks for the whole row: the output and its route, with no need to
    // go to the other columns.
    QCOMPARE(cellName(w.List1, 0, 0), u"Cam 1, routed to Mic 2"_s);
    QCOMPARE(cellName(w.List1, 1, 0), u"Cam 2, no route"_s);
    QCOMPARE(cellName(w.List1, 2, 0), u"Cam 3, routed to Mic 1 AND Mic 4"_s);
    QCOMPARE(cellName(w.list2, 0, 0), u"Unassigned"_s);
    QCOMPARE(cellName(w.list2, 3, 0), u"Mic 3, input 3"_s);

    // An OR made from the keyboard and the buttons is read at once.
    h.selectOutput(2);
    // Boolean first, then the two inputs, then cmdBool[1], which is OR; selectOutput() counts from
    // 1, the rows of the list from 0.
    h.click(w.Check3);
    w.list2->selectRow(2);
    w.list3->selectRow(4);
    h.click(w.cmdBool[1]);
    QCOMPARE(cellName(w.List1, 1, 0), u"Cam 2, routed to Mic 2 OR Mic 4"_s);
}

void tst_Accessibility::readoutsAndLamps()
{
    WindowFixture h(StudioConfig());
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    // Down goes from Cam 1, channel 4 of unit 3, to Cam 2, channel 5.
    QTest::keyClick(w.List1, Qt::Key_Down);
    QCOMPARE(nameOf(w.lblOutUnit), u"Output unit: 3"_s);
    QCOMPARE(nameOf(w.lblOutChannel), u"Output channel: 5"_s);
    h.clickRow(w.list2, 3);
    QCOMPARE(nameOf(w.lblInUnit), u"Input unit: 2"_s);
    QCOMPARE(nameOf(w.lblInChannel), u"Input channel: 1"_s);
    const auto *caption = w.findChild<QLabel *>(u"Label6"_s);
    QCOMPARE(caption->buddy(), w.lblOutUnit);

    QCOMPARE(nameOf(w.Shape1), u"Transmit lamp"_s);
    QCOMPARE(nameOf(w.Shape2), u"Receive lamp"_s);
    // The lamp has to go out first, or the "on" after the command could be left from the start.
    QTRY_COMPARE(descriptionOf(w.Shape1), u"off"_s);
    w.SendCommand(u"VER"_s);
    // The transmit lamp has to be lit by the time SendCommand() returns, so it is compared at
    // once; the states after it are waited for.
    QCOMPARE(descriptionOf(w.Shape1), u"on"_s);
    QTRY_COMPARE(descriptionOf(w.Shape2), u"on"_s);
    QTRY_COMPARE(descriptionOf(w.Shape1), u"off"_s);

    // Unit 1 always sets bit 25 (its unit number in the top eight bits) and never bit 32.
    h.click(w.Check1);
    QVERIFY(w.UnitBitsWindow);
    w.tmrInputStatus->stop();
    w.UpdateBitStatus();
    // Bits count from 1, so the top eight are 25 to 32: a unit number of 1 sets bit 25, and bit 32
    // stands for 128.
    QCOMPARE(nameOf(w.UnitBitsWindow->Shape3[25]), u"bit 25 on"_s);
    QCOMPARE(nameOf(w.UnitBitsWindow->Shape3[32]), u"bit 32 off"_s);
    QCOMPARE(nameOf(w.UnitBitsWindow->lblWatchUnit), u"Watched unit: 1"_s);
    QVERIFY2(nameOf(w.UnitBitsWindow->lblStatus).startsWith(u"Unit status: UNIT"_s),
             qPrintable(nameOf(w.UnitBitsWindow->lblStatus)));
    w.UnitBitsWindow->UpDown1->stepUp();
    QCOMPARE(nameOf(w.UnitBitsWindow->lblWatchUnit), u"Watched unit: 2"_s);
    QCOMPARE(descriptionOf(w.UnitBitsWindow->UpDown1), u"unit 2"_s);
}

// Each control Tab reaches, in turn: the ring round it shows on all four sides, in a
// colour of 3:1 contrast at least with the panel or bar it lies on.
void tst_Accessibility::focusDrawnOnEveryControl()
{
    WindowFixture h(StudioConfig());
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    w.ShowFindBar();
    const QList<QWidget *> chain = tabChain(&w);
    // Guards against a chain that is empty or cut short, with which the loop would pass without
    // testing much.
    QVERIFY2(chain.size() >= 20, qPrintable(QString::number(chain.size())));
    // Wider than the ring, which reaches 4 pixels out, so the image holds it whole.
    constexpr int Margin = 6;
    QStringList faults;
    for (QWidget *control : chain) {
        // The focus goes to another control first, so that the first image shows this one without
        // its ring; the output list needs a partner other than itself.
        QWidget *elsewhere = control == w.List1 ? static_cast<QWidget *>(w.cmdOnline) : w.List1;
        elsewhere->setFocus();
        const QRect area = QRect(control->mapTo(&w, QPoint(0, 0)), control->size())
                               .adjusted(-Margin, -Margin, Margin, Margin);
        const QImage without = w.grab(area).toImage();
        control->setFocus();
        QCOMPARE(QApplication::focusWidget(), control);
        const QImage with = w.grab(area).toImage();
        const QString sides = sidesMarked(without, with, Margin);
        if (sides != u"tblr"_s) {
            faults += u"%1: focus shown on sides \"%2\" only"_s.arg(control->objectName(), sides);
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    // The Tab order from here on: the online button first, then the outputs, Save, the inputs and
    // Advanced in that sequence.
    QCOMPARE(chain.first(), w.cmdOnline);
    const int list1 = int(chain.indexOf(w.List1));
    QVERIFY(list1 < chain.indexOf(w.cmdSaveMatrix));
    QVERIFY(chain.indexOf(w.cmdSaveMatrix) < chain.indexOf(w.list2));
    QVERIFY(chain.indexOf(w.list2) < chain.indexOf(w.Check2));
}

void tst_Accessibility::shortcuts_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<Effect>("effect");

    QTest::newRow("Save") << "cmdSaveMatrix" << QKeySequence(u"Ctrl+S"_s) << Effect::SaveDialog;
    QTest::newRow("Load") << "cmdLoadMatrix" << QKeySequence(u"Ctrl+O"_s) << Effect::OpenDialog;
    QTest::newRow("Partial Load") << "cmdPartLoadMatrix" << QKeySequence(u"Ctrl+Shift+O"_s)
                                  << Effect::OpenDialog;
    QTest::newRow("Clear All") << "cmdInit" << QKeySequence(u"Alt+C"_s) << Effect::ClearAllQuestion;
    QTest::newRow("Refresh") << "cmdRefresh" << QKeySequence(u"F5"_s) << Effect::RefreshSent;
    QTest::newRow("Latch") << "chkTest" << QKeySequence(u"Alt+L"_s) << Effect::Latched;
    QTest::newRow("Boolean") << "Check3" << QKeySequence(u"Alt+B"_s) << Effect::BooleanShown;
    QTest::newRow("AND") << "cmdBool_0" << QKeySequence(u"Alt+A"_s) << Effect::AndRoute;
    QTest::newRow("OR") << "cmdBool_1" << QKeySequence(u"Alt+O"_s) << Effect::OrRoute;
    QTest::newRow("Map Tally") << "cmdMapIt" << QKeySequence(u"Alt+M"_s) << Effect::MappedRoute;
    QTest::newRow("Unit Status") << "Check1" << QKeySequence(u"Alt+U"_s) << Effect::UnitStatusShown;
    QTest::newRow("Advanced") << "Check2" << QKeySequence(u"Alt+V"_s) << Effect::ConsoleShown;
    QTest::newRow("online button") << "cmdOnline" << QKeySequence(u"Alt+N"_s) << Effect::WentOffline;
    QTest::newRow("Minimise") << "cmdMin" << QKeySequence(u"Ctrl+M"_s) << Effect::Minimised;
    QTest::newRow("X") << "cmdClose" << QKeySequence(u"Ctrl+Q"_s) << Effect::Ended;
}

// The key does what the control does, from the output list where the focus nearly always is.
void tst_Accessibility::shortcuts()
{
    QFETCH(QString, control);
    QFETCH(QKeySequence, key);
    QFETCH(Effect, effect);
    WindowFixture h(StudioConfig());
    QVERIFY(prepare(h, effect));
    frmVorn6Main &w = h.w();
    auto *button = w.findChild<QAbstractButton *>(control);
    QVERIFY(button);
    QVERIFY2(button->toolTip().contains(keyText(key)), qPrintable(button->toolTip()));
    bool ended = false;
    connect(&w, &frmVorn6Main::endProgram, this, [&ended] { ended = true; });
    // The effect must not be there already, or the key would prove nothing.
    QVERIFY(!happened(h, effect, ended));
    QTest::keySequence(w.List1, key);
    QTRY_VERIFY(happened(h, effect, ended));
}

// Escape stops the reading after the entry under way, as "Cancel" does.
void tst_Accessibility::cancelReadingByEscape()
{
    QTemporaryDir files;
    const QString table = files.filePath(u"device.vn6"_s);
    QByteArray entries;
    for (int k = 1; k <= 5; ++k) {
        entries += "[3][" + QByteArray::number(k + 3) + "][1][1][1][0][0][0]\r\n";
    }
    QVERIFY(writeBytes(table, entries));
    WindowFixture h(StudioConfig(), {u"--table"_s, table, u"--delay"_s, u"150"_s, u"--only"_s, u"RawMap"_s});
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    // The key is queued before the reading starts, since SyncWithVornSix() returns after the
    // reading has ended. It goes to whatever holds the focus, not to the cancel button by name.
    QTimer::singleShot(200, &w, [&w] {
        QVERIFY(w.cmdCancelDownload->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    // The reading stopped says so.
    h.dialogs.answer(MsgAnswer::Ok);
    w.SyncWithVornSix();
    // At least one entry was read and at least one was not: the key came neither too early nor too
    // late.
    QVERIFY2(w.MapStrings >= 1 && w.MapStrings < 5, qPrintable(QString::number(w.MapStrings)));
    QVERIFY(!h.lines().contains(u"RawMap 6\\r\\n"_s));
    QCOMPARE(h.dialogs.shown().value(0).title, u"Table Incomplete"_s);
}

// Space on the focused Test button lights the output until it is let go, as the mouse does.
void tst_Accessibility::testHeldBySpace()
{
    WindowFixture h(StudioConfig());
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    h.selectOutput(1);
    w.cmdTest->setFocus();
    QTest::keyPress(w.cmdTest, Qt::Key_Space);
    QVERIFY(w.TestStates.value(1));
    // The press moves the focus to the output list, so the release arrives there and still has to
    // end the test.
    QCOMPARE(QApplication::focusWidget(), w.List1);
    QTest::keyRelease(w.List1, Qt::Key_Space);
    QVERIFY(!w.TestStates.value(1));
    QVERIFY2(h.lines().value(0).startsWith(u"GetMap"_s), qPrintable(h.lines().join(u' ')));
    // After the first line, a GetMap, come exactly these four in this order, for channel 4 of unit
    // 3, which is output 1.
    QCOMPARE(h.lines().mid(1), (QStringList{u"mapdisab 3  4\\r\\n"_s, u"Set 3  4\\r\\n"_s,
                                            u"Res 3  4\\r\\n"_s, u"MapEnab 3  4\\r\\n"_s}));
}

// Every shortcut of the window, of its buttons and of its tools, stands in its tool tip,
// in the README and in the man page.
void tst_Accessibility::shortcutsInToolTipsAndDocuments()
{
    WindowFixture h(StudioConfig());
    frmVorn6Main &w = h.w();
    // VORN6_SOURCE_DIR is joined to the path at compile time, so the build must define it as a
    // string literal; the documents are read from there when the test runs.
    const QString readme = QString::fromUtf8(fileBytes(QStringLiteral(VORN6_SOURCE_DIR "/README.md")));
    const QString manual =
        QString::fromUtf8(fileBytes(QStringLiteral(VORN6_SOURCE_DIR "/packaging/man/vorn6.1")));
    QStringList faults;
    QList<QKeySequence> keys;
    for (const QAbstractButton *button : w.findChildren<QAbstractButton *>()) {
        if (button->shortcut().isEmpty()) {
            continue;
        }
        keys += button->shortcut();
        if (!button->toolTip().contains(keyText(button->shortcut()))) {
            faults += u"%1: tool tip \"%2\""_s.arg(button->objectName(), button->toolTip());
        }
    }
    for (const QAction *action : w.actions()) {
        keys += action->shortcuts();
    }
    // Keeps the test from passing on a window with few or no shortcuts.
    QVERIFY(keys.size() >= 20);
    for (const QKeySequence &key : std::as_const(keys)) {
        for (const auto &[name, text] : {std::pair{"README.md", readme}, std::pair{"vorn6.1", manual}}) {
            if (!text.contains(keyText(key))) {
                faults += u"%1 lacks %2"_s.arg(QLatin1String(name), keyText(key));
            }
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

// Makes a main() with a QApplication, which the widgets need; the moc include after it is there
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
