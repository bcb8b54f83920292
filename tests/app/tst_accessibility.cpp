#include "support/test_files.h"
#include "support/window_fixture.h"

#include "app/shape_lamp.h"
#include "files/frm_compare.h"
#include "link/frm_verbose.h"
#include "panels/find_bar.h"
#include "units/frm_unit_bits.h"
#include "units/up_down.h"

#include <QAccessible>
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
};

namespace {

// Routes of the studio: Cam 1 from Mic 2, Cam 3 from Mic 1 AND Mic 4.
const QByteArray DeviceTable = "[3][4][1][2][1][0][0][0]\r\n[3][6][1][1][1][2][2][1]\r\n";

// The studio online, its table read from a device that holds DeviceTable.
struct RoutedStudio
{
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
    static const QRegularExpression markup(u"<\\s*/?\\s*[A-Za-z!][^>]*>|&(lt|gt|amp|quot|nbsp|#[0-9]+);"_s);
    if (markup.match(text).hasMatch()) {
        return u"markup"_s;
    }
    return {};
}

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
    return QAccessible::NoRole;
}

QString described(QAccessibleInterface *iface)
{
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
        if (name.size() < 2) {
            faults += u"%1: name \"%2\""_s.arg(described(iface), name);
        }
        if (iface->role() != expectedRole(control)) {
            faults += u"%1: role expected %2"_s.arg(described(iface)).arg(int(expectedRole(control)));
        }
    }
    return faults;
}

QString nameOf(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
}

QString descriptionOf(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Description);
}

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

} // namespace

// Online, with the version answer's CR LF in the status label and markup-escaped tool tips,
// the main window, the console, the unit status window and the comparison window.
void tst_Accessibility::everyWindowReadable()
{
    RoutedStudio studio;
    QVERIFY(studio.start());
    WindowFixture &h = studio.h;
    frmVorn6Main &w = h.w();
    w.lblError->setText(w.MainCPUVersion + u"\r\n"_s);
    QCOMPARE(nameOf(w.lblError), u"Status: "_s + w.MainCPUVersion.trimmed());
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
    QCOMPARE(cellName(w.List1, 0, 0), u"Cam 1, routed to Mic 2"_s);
    QCOMPARE(cellName(w.List1, 1, 0), u"Cam 2, no route"_s);
    QCOMPARE(cellName(w.List1, 2, 0), u"Cam 3, routed to Mic 1 AND Mic 4"_s);
    QCOMPARE(cellName(w.list2, 0, 0), u"Unassigned"_s);
    QCOMPARE(cellName(w.list2, 3, 0), u"Mic 3, input 3"_s);

    // An OR made from the keyboard and the buttons is read at once.
    h.selectOutput(2);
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
    QTRY_COMPARE(descriptionOf(w.Shape1), u"off"_s);
    w.SendCommand(u"VER"_s);
    QCOMPARE(descriptionOf(w.Shape1), u"on"_s);
    QTRY_COMPARE(descriptionOf(w.Shape2), u"on"_s);
    QTRY_COMPARE(descriptionOf(w.Shape1), u"off"_s);

    // Unit 1 always sets bit 25 (its unit number in the top eight bits) and never bit 32.
    h.click(w.Check1);
    QVERIFY(w.UnitBitsWindow);
    w.tmrInputStatus->stop();
    w.UpdateBitStatus();
    QCOMPARE(nameOf(w.UnitBitsWindow->Shape3[25]), u"bit 25 on"_s);
    QCOMPARE(nameOf(w.UnitBitsWindow->Shape3[32]), u"bit 32 off"_s);
    QCOMPARE(nameOf(w.UnitBitsWindow->lblWatchUnit), u"Watched unit: 1"_s);
    QVERIFY2(nameOf(w.UnitBitsWindow->lblStatus).startsWith(u"Unit status: UNIT"_s),
             qPrintable(nameOf(w.UnitBitsWindow->lblStatus)));
    w.UnitBitsWindow->UpDown1->stepUp();
    QCOMPARE(nameOf(w.UnitBitsWindow->lblWatchUnit), u"Watched unit: 2"_s);
    QCOMPARE(descriptionOf(w.UnitBitsWindow->UpDown1), u"unit 2"_s);
}

QTEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
