/*
 * Exercises MultiColumnList by itself, without the main window: row texts, selection, tool tips,
 * colours, column widths, and the signals for keys and mouse. Qt Test runs init() before each test
 * and each data row and cleanup() after it, so every run starts with a fresh, shown list of 20
 * rows with nothing selected. A row is one string with tabs between its cells. The state tests set
 * something and read it back, while the event tests record signals and compare their number,
 * arguments or order.
 */
#include "core/common/plain_tool_tip.h"
#include "core/common/spoken_text.h"
#include "window/panels/multi_column_list.h"
#include "window/widgets/colours.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

class tst_MultiColumnList : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rowsKeepTheirText_data();
    void rowsKeepTheirText();
    void selection();
    void selectedRowTextReplacesAllCells();
    void toolTipAndNoteOverEveryCell();
    void rowsAddedAtOnce();
    void rowColourLeavesSelection();
    void columnWidthsFollowProportions();
    void fittedColumnsFollowTheirText();
    void consumedKeyDoesNotMoveSelection();
    void unconsumedKeyNavigates();
    void mouseEvents();
    void hideKeepsRowsAndSelection();
    void selectionIsNeverTakenAway();
    void heldKeyReleasesOnce();
    void clickComesWithTheRelease();

private:
    // Owned by the test and without a parent: init() creates it and cleanup() deletes it, so no
    // test may delete it or keep a pointer to it.
    MultiColumnList *m_list = nullptr;
};

void tst_MultiColumnList::init()
{
    m_list = new MultiColumnList;
    m_list->resize(300, 200);
    // The units add up to 44, the divisor that columnWidthsFollowProportions() uses; change both
    // together.
    for (int c : {0, 1, 2, 3}) {
        m_list->setColumnWidthUnits(c, QList<int>{30, 5, 4, 5}[c]);
    }
    for (int i = 0; i < 20; ++i) {
        m_list->addRow(QStringLiteral("Out %1\t").arg(i));
    }
    m_list->show();
    // Column widths and row rectangles are read from the laid out widget, so the tests wait until
    // it is on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_list));
}

void tst_MultiColumnList::cleanup()
{
    delete m_list;
    m_list = nullptr;
}

// The texts have four cells or just one. A short row must come back without added tabs, and empty
// cells at the end must not be dropped: "Unassigned" and "Cam 1" with three tabs both return
// exactly as given.
void tst_MultiColumnList::rowsKeepTheirText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("name and three empty cells") << "Cam 1\t\t\t";
    QTest::newRow("full row") << "Cam 1\t 5\t&\t 7";
    QTest::newRow("one cell") << "Unassigned";
    QTest::newRow("empty") << "";
    QTest::newRow("markup stays text") << "<b>x</b>\t 2";
}

void tst_MultiColumnList::rowsKeepTheirText()
{
    QFETCH(QString, text);
    // The new row is row 20, after the 20 from init(). The same text is then written a second time
    // through setSelectedRowText(), so both ways of setting a row are held to the same result.
    m_list->addRow(text);
    QCOMPARE(m_list->rowText(m_list->rowCount() - 1), text);
    m_list->selectRow(m_list->rowCount() - 1);
    m_list->setSelectedRowText(text);
    QCOMPARE(m_list->rowText(m_list->rowCount() - 1), text);
}

void tst_MultiColumnList::selection()
{
    // Adding rows selects none of them; -1 means no selection.
    QCOMPARE(m_list->selectedRow(), -1);
    m_list->selectRow(3);
    QCOMPARE(m_list->selectedRow(), 3);
    // Valid rows are 0 to 19. A row outside that range is ignored and row 3 stays selected, so -1
    // cannot be used to clear the selection.
    m_list->selectRow(20);
    QCOMPARE(m_list->selectedRow(), 3);
    m_list->selectRow(-1);
    QCOMPARE(m_list->selectedRow(), 3);
    // The current row moved without selecting (Ctrl with an arrow key) is not the selected one.
    m_list->selectionModel()->setCurrentIndex(m_list->model()->index(5, 0), QItemSelectionModel::NoUpdate);
    QCOMPARE(m_list->selectedRow(), 3);

    // An empty list has no row 0 to select, and setting the text of a selection that does not
    // exist must not create a row.
    MultiColumnList empty;
    QCOMPARE(empty.selectedRow(), -1);
    empty.selectRow(0);
    QCOMPARE(empty.selectedRow(), -1);
    empty.setSelectedRowText(QStringLiteral("x"));
    QCOMPARE(empty.rowCount(), 0);
}

void tst_MultiColumnList::selectedRowTextReplacesAllCells()
{
    m_list->selectRow(2);
    m_list->setSelectedRowText(QStringLiteral("Out 2\t 5\t&\t 7"));
    QCOMPARE(m_list->rowText(2), QStringLiteral("Out 2\t 5\t&\t 7"));
    // The second text has fewer filled cells than the first, so the old "&" and " 7" must be
    // cleared and not merely left unwritten.
    m_list->setSelectedRowText(QStringLiteral("Out 2\t 5\t\t"));
    QCOMPARE(m_list->rowText(2), QStringLiteral("Out 2\t 5\t\t"));
    QCOMPARE(m_list->rowText(1), QStringLiteral("Out 1\t"));
}

// The tool tip and the note under it show over every cell as plain text and are the
// row's spoken description; the note outlasts new tool tips, and a view hears of each change.
void tst_MultiColumnList::toolTipAndNoteOverEveryCell()
{
    // Joins tool tip and spoken description as "tip|description" for each column, so one
    // comparison covers both roles in all four cells and a cell that was missed shows up.
    const auto tips = [this](int row) {
        QStringList shown;
        for (int c = 0; c < m_list->columnCount(); ++c) {
            const QTreeWidgetItem *item = m_list->topLevelItem(row);
            shown += item->toolTip(c) + u'|' + item->data(c, Qt::AccessibleDescriptionRole).toString();
        }
        return shown;
    };
    const auto expected = [this](const QString &text) {
        return QStringList(int(m_list->columnCount()), PlainToolTip(text) + u'|' + SpokenText(text));
    };
    QSignalSpy changes(m_list->model(), &QAbstractItemModel::dataChanged);
    // Whether the views were told of a change of row 2 since the last look.
    const auto heard = [&changes] {
        // Looks at the last signal alone and at its top left index. Clearing the spy afterwards
        // means that the next call answers for later changes only, so heard() must be called after
        // each step whose signals should not count for the next.
        const bool told = !changes.isEmpty() && changes.last().at(0).toModelIndex().row() == 2;
        changes.clear();
        return told;
    };
    QCOMPARE(m_list->columnCount(), 4);
    QCOMPARE(tips(2), QStringList(4, u"|"_s));

    m_list->setRowToolTip(2, u"Out 2\nRoute: <b>In 1</b> (1)"_s);
    QCOMPARE(tips(2), expected(u"Out 2\nRoute: <b>In 1</b> (1)"_s));
    QVERIFY(heard());
    QCOMPARE(tips(3), QStringList(4, u"|"_s));
    m_list->setRowNote(2, u"Under test"_s);
    QCOMPARE(tips(2), expected(u"Out 2\nRoute: <b>In 1</b> (1)\nUnder test"_s));
    QVERIFY(heard());
    // A new tool tip replaces the old one, but the note stays as the last line.
    m_list->setRowToolTip(2, u"Out 2"_s);
    QCOMPARE(tips(2), expected(u"Out 2\nUnder test"_s));
    QVERIFY(heard());
    // Setting the same tool tip again changes nothing, so the views must not be told.
    m_list->setRowToolTip(2, u"Out 2"_s);
    QVERIFY(!heard());
    // An empty note removes the note together with the line break before it.
    m_list->setRowNote(2, QString());
    QCOMPARE(tips(2), expected(u"Out 2"_s));
    QVERIFY(heard());
    // With no tool tip the note stands alone, without an empty line above it.
    m_list->setRowNote(4, u"Under test"_s);
    QCOMPARE(tips(4), expected(u"Under test"_s));
    // Row 99 does not exist; the step passes if the call returns without touching a missing item.
    m_list->setRowToolTip(99, u"none"_s);
}

// Rows added together come after the others with their texts, tool tips and spoken texts,
// and the views hear of them once.
void tst_MultiColumnList::rowsAddedAtOnce()
{
    QSignalSpy inserted(m_list->model(), &QAbstractItemModel::rowsInserted);
    // Each entry holds the row text, the tool tip and the spoken text, in that order. Two entries
    // must give a single rowsInserted signal, and they land on rows 20 and 21.
    m_list->addRows({{u"Cam 1\t 5\t&\t 7"_s, u"Cam 1\n<b>Route</b>"_s, u"Cam 1, input 5 and input 7"_s},
                     {u"Cam 2"_s, u"Cam 2"_s, u"Cam 2, no route"_s}});
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(m_list->rowCount(), 22);
    QCOMPARE(m_list->rowText(19), u"Out 19\t"_s);
    QCOMPARE(m_list->rowText(20), u"Cam 1\t 5\t&\t 7"_s);
    QCOMPARE(m_list->rowText(21), u"Cam 2"_s);
    for (int c = 0; c < m_list->columnCount(); ++c) {
        QCOMPARE(m_list->topLevelItem(20)->toolTip(c), PlainToolTip(u"Cam 1\n<b>Route</b>"_s));
    }
    QCOMPARE(m_list->rowSpokenText(20), u"Cam 1, input 5 and input 7"_s);
    QCOMPARE(m_list->rowSpokenText(21), u"Cam 2, no route"_s);
}

void tst_MultiColumnList::rowColourLeavesSelection()
{
    QCOMPARE(m_list->rowTextColour(4), Colours::ListText);
    // Row 1 is selected while row 4 is coloured, so a colour change that worked by moving the
    // selection would be caught.
    m_list->selectRow(1);
    m_list->setRowTextColour(4, Colours::Red);
    QCOMPARE(m_list->rowTextColour(4), Colours::Red);
    QCOMPARE(m_list->rowTextColour(3), Colours::ListText);
    QCOMPARE(m_list->selectedRow(), 1);
    m_list->setRowTextColour(99, Colours::Red);
}

void tst_MultiColumnList::columnWidthsFollowProportions()
{
    const int available = m_list->viewport()->width();
    QVERIFY(available > 100);
    // Integer division loses pixels that some column has to take up. At a width of 300 the shares
    // are 204, 34, 27 and 34, which is 299. The first two columns are checked exactly and the sum
    // must fill the viewport, so the spare pixel belongs to one of the last two.
    QCOMPARE(m_list->columnWidth(0), available * 30 / 44);
    QCOMPARE(m_list->columnWidth(1), available * 5 / 44);
    QCOMPARE(m_list->columnWidth(0) + m_list->columnWidth(1) + m_list->columnWidth(2) +
                 m_list->columnWidth(3),
             available);
}

// A fitted column is as wide as its widest sample or cell, narrows again when that cell
// changes, follows the font, and never takes more than two thirds of the width.
void tst_MultiColumnList::fittedColumnsFollowTheirText()
{
    // Qt's item views pad text on both sides by the style's focus frame margin plus one pixel,
    // hence the factor of two. The expected widths need the same padding.
    const int margin = 2 * (m_list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 1);
    auto needed = [&](const QString &text) {
        // Rounded up, because a text advance may be a fraction of a pixel and a column cut to the
        // whole number below would be too narrow for it.
        return int(std::ceil(QFontMetricsF(m_list->font()).horizontalAdvance(text))) + margin;
    };
    const int available = m_list->viewport()->width();
    m_list->setColumnFits(1, {QStringLiteral(" 999")});
    m_list->setColumnFits(2, {QStringLiteral("&"), QStringLiteral("||")});
    m_list->setColumnFits(3, {QStringLiteral(" 999")});
    QCOMPARE(m_list->columnWidth(1), needed(QStringLiteral(" 999")));
    const int operatorWidth = qMax(needed(QStringLiteral("&")), needed(QStringLiteral("||")));
    QCOMPARE(m_list->columnWidth(2), operatorWidth);
    // Column 0 is not fitted and takes what the three fitted columns leave over.
    QCOMPARE(m_list->columnWidth(0), available - 2 * needed(QStringLiteral(" 999")) - operatorWidth);

    m_list->selectRow(4);
    // "12:345" is wider than the sample, so the column grows with the cell. Once the cell is short
    // again the column returns to the width of " 999", since the sample sets the lower limit and
    // not the short cell.
    m_list->setSelectedRowText(QStringLiteral("Out 4\t12:345\t\t"));
    QCOMPARE(m_list->columnWidth(1), needed(QStringLiteral("12:345")));
    m_list->setSelectedRowText(QStringLiteral("Out 4\t 5\t\t"));
    QCOMPARE(m_list->columnWidth(1), needed(QStringLiteral(" 999")));

    QFont larger = m_list->font();
    larger.setPointSize(larger.pointSize() * 2);
    m_list->setFont(larger);
    // No text was set after the font changed, so setFont() alone must lead to new measurements.
    QCOMPARE(m_list->columnWidth(3), needed(QStringLiteral(" 999")));
    QCOMPARE(m_list->columnWidth(0) + m_list->columnWidth(1) + m_list->columnWidth(2) +
                 m_list->columnWidth(3),
             available);

    // Two hundred digits ask for far more than the viewport has. Column 0 must still keep a third
    // of it, and the four widths must still add up to the viewport.
    m_list->setSelectedRowText(QStringLiteral("Out 4\t") + QString(200, u'8') + QStringLiteral("\t\t"));
    QVERIFY(m_list->columnWidth(0) >= available / 3);
    QCOMPARE(m_list->columnWidth(0) + m_list->columnWidth(1) + m_list->columnWidth(2) +
                 m_list->columnWidth(3),
             available);

    // Another list at the first font measures at its own font, not at the larger one.
    MultiColumnList other;
    other.setColumnWidthUnits(0, 30);
    other.setColumnFits(1, {QStringLiteral(" 999")});
    // Checks the precondition: if both lists had the same font, the width below could not tell
    // which one was used for measuring.
    QVERIFY(other.font() != m_list->font());
    QCOMPARE(other.columnWidth(1),
             int(std::ceil(QFontMetricsF(other.font()).horizontalAdvance(u" 999"_s))) + margin);
}

void tst_MultiColumnList::consumedKeyDoesNotMoveSelection()
{
    QList<int> seen;
    // The key arrives by reference, and the slot's write to consumed is how the list learns to
    // leave it alone. That needs a direct connection, which this is because both objects live in
    // one thread. keyClick() with ShiftModifier presses Shift as well, so the handler keeps that
    // key out of seen.
    connect(m_list, &MultiColumnList::keyDown, this, [&seen](ListKey &key) {
        if (key.key != Qt::Key_Shift) {
            seen.append(key.key);
        }
        key.consumed = key.key == Qt::Key_Down;
    });
    QSignalSpy ups(m_list, &MultiColumnList::keyUp);
    m_list->setFocus();
    m_list->selectRow(5);
    QTest::keyClick(m_list, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(m_list->selectedRow(), 5);
    QCOMPARE(seen, QList<int>{Qt::Key_Down});
    QCOMPARE(ups.count(), 2); // Down, then Shift
    QCOMPARE(ups.at(0).at(0).toInt(), int(Qt::Key_Down));
    // Down is released while Shift is still held, so its keyUp carries the modifier.
    QCOMPARE(ups.at(0).at(1).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ShiftModifier));
}

void tst_MultiColumnList::unconsumedKeyNavigates()
{
    // The handler leaves consumed as it came, so the list's own navigation has to run even though
    // someone listens.
    connect(m_list, &MultiColumnList::keyDown, this, [](ListKey &) {});
    m_list->setFocus();
    m_list->selectRow(5);
    QTest::keyClick(m_list, Qt::Key_Down);
    QCOMPARE(m_list->selectedRow(), 6);
    QTest::keyClick(m_list, Qt::Key_Home);
    QCOMPARE(m_list->selectedRow(), 0);
    QTest::keyClick(m_list, Qt::Key_End);
    QCOMPARE(m_list->selectedRow(), 19);
}

void tst_MultiColumnList::mouseEvents()
{
    QSignalSpy clicks(m_list, &MultiColumnList::rowClicked);
    QSignalSpy doubles(m_list, &MultiColumnList::doubleClicked);
    QSignalSpy releases(m_list, &MultiColumnList::mouseReleased);
    // visualItemRect() gives viewport coordinates, so the mouse events go to the viewport and not
    // to the list itself.
    const QPoint row3 = m_list->visualItemRect(m_list->topLevelItem(3)).center();

    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, row3);
    QCOMPARE(m_list->selectedRow(), 3);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(releases.count(), 1);
    QCOMPARE(releases.at(0).at(0).value<Qt::MouseButton>(), Qt::LeftButton);

    QTest::mouseDClick(m_list->viewport(), Qt::LeftButton, {}, row3);
    QCOMPARE(doubles.count(), 1);

    // Below the last row: no row is clicked, but the release still comes.
    m_list->resize(300, 2000);
    // A point 30 pixels under the last row; it lies inside the viewport because the list was just
    // made 2000 pixels high.
    const QPoint below = m_list->visualItemRect(m_list->topLevelItem(19)).bottomLeft() + QPoint(5, 30);
    QTest::mouseClick(m_list->viewport(), Qt::RightButton, {}, below);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(releases.last().at(0).value<Qt::MouseButton>(), Qt::RightButton);
}

void tst_MultiColumnList::hideKeepsRowsAndSelection()
{
    m_list->selectRow(7);
    m_list->hide();
    // Selection and text are changed while the list is hidden and must be there when it is shown
    // again.
    m_list->selectRow(8);
    m_list->setSelectedRowText(QStringLiteral("changed\t"));
    m_list->show();
    QCOMPARE(m_list->rowCount(), 20);
    QCOMPARE(m_list->selectedRow(), 8);
    QCOMPARE(m_list->rowText(8), QStringLiteral("changed\t"));
    m_list->setHeight(120);
    QCOMPARE(m_list->height(), 120);
}

// In a plain Qt item view a Ctrl click or Ctrl+Space can deselect the selected row, and a click on
// the empty area can clear the selection. This list must keep row 3 through all of these, and
// Ctrl+Down must take the selection along to row 4 instead of moving the current row alone.
void tst_MultiColumnList::selectionIsNeverTakenAway()
{
    m_list->resize(300, 2000);
    m_list->setFocus();
    const QPoint row3 = m_list->visualItemRect(m_list->topLevelItem(3)).center();
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, row3);
    QCOMPARE(m_list->selectedRow(), 3);
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, Qt::ControlModifier, row3);
    QCOMPARE(m_list->selectedRow(), 3);
    QTest::keyClick(m_list, Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(m_list->selectedRow(), 3);
    const QPoint below = m_list->visualItemRect(m_list->topLevelItem(19)).bottomLeft() + QPoint(5, 30);
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, below);
    QCOMPARE(m_list->selectedRow(), 3);
    QTest::keyClick(m_list, Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(m_list->selectedRow(), 4);
}

void tst_MultiColumnList::heldKeyReleasesOnce()
{
    QSignalSpy downs(m_list, &MultiColumnList::keyDown);
    QSignalSpy ups(m_list, &MultiColumnList::keyUp);
    m_list->setFocus();
    QTest::sendKeyEvent(QTest::KeyAction::Press, m_list, Qt::Key_Space, ' ', Qt::NoModifier);
    for (int i = 0; i < 3; ++i) {
        // The last argument marks the event as an auto-repeat. A held key is imitated as pairs of
        // repeated release and press between one real press and one real release.
        QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QCoreApplication::sendEvent(m_list, &repeatRelease);
        QKeyEvent repeatPress(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QCoreApplication::sendEvent(m_list, &repeatPress);
    }
    QCOMPARE(ups.count(), 0);
    QTest::sendKeyEvent(QTest::KeyAction::Release, m_list, Qt::Key_Space, ' ', Qt::NoModifier);
    // One real press and three repeats give four keyDown signals, while the three repeated
    // releases are swallowed and the real one gives the single keyUp.
    QCOMPARE(downs.count(), 4);
    QCOMPARE(ups.count(), 1);
}

// The click follows the row where a drag ended, and a double click is one click, one
// double click and two releases, in the order the window gets them.
void tst_MultiColumnList::clickComesWithTheRelease()
{
    // One list takes the entries of three signals, so their order can be compared and not just
    // their number. The click entry holds the row selected when the signal arrives.
    QList<QString> events;
    connect(m_list, &MultiColumnList::rowClicked, this,
            [&] { events.append(QStringLiteral("click %1").arg(m_list->selectedRow())); });
    connect(m_list, &MultiColumnList::doubleClicked, this, [&] { events.append(QStringLiteral("double")); });
    connect(m_list, &MultiColumnList::mouseReleased, this, [&] { events.append(QStringLiteral("release")); });
    QWidget *viewport = m_list->viewport();
    const QPoint row2 = m_list->visualItemRect(m_list->topLevelItem(2)).center();
    const QPoint row5 = m_list->visualItemRect(m_list->topLevelItem(5)).center();

    QTest::mousePress(viewport, Qt::LeftButton, {}, row2);
    // The move is built by hand to carry the held left button in its button state, which is what
    // makes it a drag from row 2 to row 5.
    QMouseEvent drag(QEvent::MouseMove, row5, viewport->mapToGlobal(row5), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drag);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, row5);
    QCOMPARE(events, (QList<QString>{u"click 5"_s, u"release"_s}));

    events.clear();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, row2);
    // The second press, the double click and its release are sent one by one. Expected are
    // "double" and "release" with no further "click", so the release that ends a double click must
    // not count as a click of its own.
    QTest::mousePress(viewport, Qt::LeftButton, {}, row2);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, row2);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, row2);
    QCOMPARE(events, (QList<QString>{u"click 2"_s, u"release"_s, u"double"_s, u"release"_s}));
}

QTEST_MAIN(tst_MultiColumnList)
#include "tst_multi_column_list.moc"
