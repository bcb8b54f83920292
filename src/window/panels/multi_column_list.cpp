#include "window/panels/multi_column_list.h"

#include "core/common/plain_tool_tip.h"
#include "core/common/spoken_text.h"
#include "window/widgets/colours.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

#include <cmath>
#include <unordered_map>

namespace {

// More distinct cell texts than a list of 999 routes has.
constexpr qsizetype MeasuredTextsKept = 4096;
constexpr int ListRowType = QTreeWidgetItem::UserType + 1;

// The widths of the cell texts measured at each font (by its key), shared by the lists:
// the three hold the same row numbers.
QHash<QString, int> &WidthsAtFont(const QString &fontKey)
{
    static std::unordered_map<QString, QHash<QString, int>> widths;
    return widths[fontKey];
}

} // namespace

// A row of the list. Its tool tip and the note under it are kept once for the row and
// made into the shown and the spoken text only when asked for (a tool tip shown, a
// screen reader reading), not each time a route changes the row; every cell shows them.
// The fitted cells' measured widths are kept here as well, where setting one tells no view.
class MultiColumnList::Row final : public QTreeWidgetItem
{
public:
    Row() : QTreeWidgetItem(ListRowType) {}

    [[nodiscard]] QVariant data(int column, int role) const override
    {
        if (m_hasTip && role == Qt::ToolTipRole) {
            return PlainToolTip(tipText());
        }
        if (m_hasTip && role == Qt::AccessibleDescriptionRole) {
            return SpokenText(tipText());
        }
        return QTreeWidgetItem::data(column, role);
    }

    void setTip(const QString &tip) { setTipAndNote(tip, m_note); }
    void setNote(const QString &note) { setTipAndNote(m_tip, note); }

    // -1 before the cell was measured.
    [[nodiscard]] int measuredWidth(int column) const { return m_widths.value(column, -1); }
    void setMeasuredWidth(int column, int width)
    {
        while (m_widths.size() <= column) {
            m_widths.append(-1);
        }
        m_widths[column] = width;
    }

private:
    [[nodiscard]] QString tipText() const
    {
        if (m_note.isEmpty()) {
            return m_tip;
        }
        return m_tip.isEmpty() ? m_note : m_tip + u'\n' + m_note;
    }

    void setTipAndNote(const QString &tip, const QString &note)
    {
        if (m_hasTip && tip == m_tip && note == m_note) {
            return;
        }
        m_hasTip = true;
        m_tip = tip;
        m_note = note;
        // The views and a screen reader learn of it as of any change of the row.
        emitDataChanged();
    }

    bool m_hasTip = false;
    QString m_tip;
    QString m_note;
    QList<int> m_widths;
};

MultiColumnList::Row *MultiColumnList::rowOf(QTreeWidgetItem *item)
{
    return item != nullptr && item->type() == ListRowType ? static_cast<Row *>(item) : nullptr;
}

MultiColumnList::MultiColumnList(QWidget *parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Two long names that differ only at the end stay apart.
    setTextElideMode(Qt::ElideMiddle);
    header()->hide();
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(1);
    setColumnCount(1);
    // The normal text colour is the list's own, in every state, so that a row needs a
    // colour of its own only while it differs (an output under test).
    QPalette colours = palette();
    colours.setColor(QPalette::Text, Colours::ListText);
    setPalette(colours);
}

void MultiColumnList::setColumnWidthUnits(int column, int units)
{
    if (column < 0) {
        return;
    }
    while (m_units.size() <= column) {
        m_units.append(0);
    }
    m_units[column] = qMax(units, 0);
    if (columnCount() < m_units.size()) {
        setColumnCount(int(m_units.size()));
    }
    applyColumnWidths();
}

void MultiColumnList::setColumnFits(int column, const QStringList &samples)
{
    if (column < 0) {
        return;
    }
    while (m_units.size() <= column) {
        m_units.append(0);
    }
    if (columnCount() < m_units.size()) {
        setColumnCount(int(m_units.size()));
    }
    m_fitSamples.insert(column, samples);
    measureFittedColumn(column);
    applyColumnWidths();
}

void MultiColumnList::addRow(const QString &text)
{
    auto *item = new Row;
    setCells(item, text);
    addTopLevelItem(item);
}

void MultiColumnList::addRows(const QList<NewRow> &rows)
{
    QList<QTreeWidgetItem *> items;
    items.reserve(rows.size());
    for (const NewRow &row : rows) {
        auto *item = new Row;
        setCells(item, row.text);
        item->setTip(row.toolTip);
        item->setData(0, Qt::AccessibleTextRole, row.spokenText);
        items.append(item);
    }
    addTopLevelItems(items);
}

QString MultiColumnList::rowText(int row) const
{
    const QTreeWidgetItem *item = topLevelItem(row);
    if (item == nullptr) {
        return {};
    }
    QStringList cells;
    int last = columnCount() - 1;
    while (last > 0 && item->data(last, Qt::UserRole).isNull()) {
        --last;
    }
    for (int c = 0; c <= last; ++c) {
        cells.append(item->text(c));
    }
    return cells.join(u'\t');
}

int MultiColumnList::selectedRow() const
{
    // The selected row is the current one but when the current one was moved without
    // selecting: asked three times a row by a redraw, the list of all selected rows is not
    // made each time.
    const QModelIndex current = currentIndex();
    const QTreeWidgetItem *item = itemFromIndex(current);
    if (item != nullptr && item->isSelected()) {
        return current.row();
    }
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void MultiColumnList::selectRow(int row)
{
    QTreeWidgetItem *item = topLevelItem(row);
    if (item != nullptr) {
        setCurrentItem(item);
    }
}

void MultiColumnList::setSelectedRowText(const QString &text)
{
    if (Row *item = rowOf(topLevelItem(selectedRow()))) {
        setCells(item, text);
    }
}

void MultiColumnList::setRowToolTip(int row, const QString &text)
{
    if (Row *item = rowOf(topLevelItem(row))) {
        item->setTip(text);
    }
}

void MultiColumnList::setRowNote(int row, const QString &note)
{
    if (Row *item = rowOf(topLevelItem(row))) {
        item->setNote(note);
    }
}

// The header is hidden: its texts are heard, not seen.
void MultiColumnList::setColumnNames(const QStringList &names)
{
    if (columnCount() < names.size()) {
        setColumnCount(int(names.size()));
    }
    for (int c = 0; c < names.size(); ++c) {
        headerItem()->setText(c, names[c]);
    }
}

// The row is read where the focus is, on its first cell.
void MultiColumnList::setRowSpokenText(int row, const QString &text)
{
    QTreeWidgetItem *item = topLevelItem(row);
    if (item != nullptr) {
        item->setData(0, Qt::AccessibleTextRole, text);
    }
}

QString MultiColumnList::rowSpokenText(int row) const
{
    const QTreeWidgetItem *item = topLevelItem(row);
    return item == nullptr ? QString() : item->data(0, Qt::AccessibleTextRole).toString();
}

void MultiColumnList::setRowTextColour(int row, const QColor &colour)
{
    QTreeWidgetItem *item = topLevelItem(row);
    if (item == nullptr) {
        return;
    }
    for (int c = 0; c < columnCount(); ++c) {
        item->setForeground(c, colour);
    }
}

QColor MultiColumnList::rowTextColour(int row) const
{
    const QTreeWidgetItem *item = topLevelItem(row);
    if (item == nullptr) {
        return {};
    }
    const QVariant own = item->data(0, Qt::ForegroundRole);
    return own.isValid() ? own.value<QBrush>().color() : palette().color(QPalette::Text);
}

void MultiColumnList::setHeight(int pixels)
{
    resize(width(), qMax(pixels, 0));
}

void MultiColumnList::setRowMarked(int row, bool marked)
{
    QTreeWidgetItem *item = topLevelItem(row);
    if (item == nullptr) {
        return;
    }
    for (int c = 0; c < columnCount(); ++c) {
        item->setBackground(c, marked ? QBrush(Colours::MarkedRow) : QBrush());
    }
}

bool MultiColumnList::isRowMarked(int row) const
{
    const QTreeWidgetItem *item = topLevelItem(row);
    return item != nullptr && item->data(0, Qt::BackgroundRole).isValid();
}

void MultiColumnList::clearMarks()
{
    for (int r = 0; r < rowCount(); ++r) {
        if (isRowMarked(r)) {
            setRowMarked(r, false);
        }
    }
}

void MultiColumnList::keyboardSearch(const QString &search)
{
    if (search.isEmpty()) {
        return;
    }
    if (!m_typedAt.isValid() || m_typedAt.elapsed() > QApplication::keyboardInputInterval()) {
        m_typed.clear();
    }
    m_typedAt.start();
    if (m_typed.isEmpty() && search.front().isDigit()) {
        QTreeWidget::keyboardSearch(search);
        return;
    }
    m_typed += search;
    // One letter, or the same letter again and again, steps on to the next row with it;
    // a longer text keeps the current row while it still matches.
    const bool oneLetter = m_typed.count(m_typed.front()) == m_typed.size();
    const QString wanted = oneLetter ? QString(m_typed.front()) : m_typed;
    const int rows = rowCount();
    const int current = qMax(selectedRow(), 0);
    for (int i = oneLetter ? 1 : 0; i <= rows; ++i) {
        const int row = (current + i) % qMax(rows, 1);
        const QTreeWidgetItem *item = topLevelItem(row);
        if (item != nullptr && item->text(m_nameColumn).startsWith(wanted, Qt::CaseInsensitive)) {
            selectRow(row);
            scrollToItem(item);
            return;
        }
    }
}

// A row's cells are kept exactly as given, so that rowText gives back the text that was
// set, empty trailing cells included; UserRole marks which cells the text had.
void MultiColumnList::setCells(Row *item, const QString &text)
{
    const QStringList cells = text.split(u'\t');
    if (columnCount() < cells.size()) {
        setColumnCount(int(cells.size()));
        applyColumnWidths();
    }
    bool widestChanged = false;
    for (int c = 0; c < columnCount(); ++c) {
        const bool present = c < cells.size();
        const QString cell = present ? cells[c] : QString();
        const auto fitted = m_cellWidths.find(c);
        if (fitted != m_cellWidths.end()) {
            QMap<int, int> &widths = *fitted;
            const int widestBefore = widths.isEmpty() ? 0 : widths.lastKey();
            const int before = item->measuredWidth(c);
            if (before >= 0 && --widths[before] == 0) {
                widths.remove(before);
            }
            const int width = textWidth(cell);
            ++widths[width];
            item->setMeasuredWidth(c, width);
            widestChanged = widestChanged || widths.lastKey() != widestBefore;
        }
        item->setText(c, cell);
        item->setData(c, Qt::UserRole, present ? QVariant(true) : QVariant());
    }
    if (widestChanged) {
        applyColumnWidths();
    }
}

// Cells repeat the same few texts (" 5", "&"): each is measured once per font.
int MultiColumnList::textWidth(const QString &text)
{
    if (m_textWidths == nullptr) {
        m_textWidths = &WidthsAtFont(font().key());
    }
    const auto known = m_textWidths->constFind(text);
    if (known != m_textWidths->cend()) {
        return *known;
    }
    const int width = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text)));
    if (m_textWidths->size() >= MeasuredTextsKept) {
        m_textWidths->clear();
    }
    m_textWidths->insert(text, width);
    return width;
}

// Every fitted column's samples and cells measured again at the current font.
void MultiColumnList::measureFittedCells()
{
    // The font may be another one now.
    m_textWidths = nullptr;
    m_cellWidths.clear();
    for (auto it = m_fitSamples.cbegin(); it != m_fitSamples.cend(); ++it) {
        measureFittedColumn(it.key());
    }
}

void MultiColumnList::measureFittedColumn(int column)
{
    QMap<int, int> &widths = m_cellWidths[column];
    widths.clear();
    for (const QString &sample : m_fitSamples.value(column)) {
        ++widths[textWidth(sample)];
    }
    for (int r = 0; r < rowCount(); ++r) {
        Row *item = rowOf(topLevelItem(r));
        if (item == nullptr) {
            continue;
        }
        const int width = textWidth(item->text(column));
        ++widths[width];
        item->setMeasuredWidth(column, width);
    }
}

void MultiColumnList::applyColumnWidths()
{
    const int available = viewport()->width();
    // The style draws a cell's text inside this margin on either side.
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    QMap<int, int> fittedWidths;
    int fittedTotal = 0;
    for (auto it = m_cellWidths.cbegin(); it != m_cellWidths.cend(); ++it) {
        const int width = (it.value().isEmpty() ? 0 : it.value().lastKey()) + margin;
        fittedWidths.insert(it.key(), width);
        fittedTotal += width;
    }
    int sharedUnits = 0;
    int lastShared = -1;
    for (int c = 0; c < m_units.size(); ++c) {
        if (!fittedWidths.contains(c)) {
            sharedUnits += m_units[c];
            lastShared = c;
        }
    }
    if (sharedUnits <= 0 && fittedWidths.isEmpty()) {
        return;
    }
    const int fittedRoom = sharedUnits > 0 ? available * 2 / 3 : available;
    if (fittedTotal > fittedRoom) {
        for (auto it = fittedWidths.begin(); it != fittedWidths.end(); ++it) {
            *it = int(qint64(*it) * fittedRoom / fittedTotal);
        }
        fittedTotal = 0;
        for (const int width : fittedWidths) {
            fittedTotal += width;
        }
    }
    const int shared = qMax(available - fittedTotal, 0);
    int sharedUsed = 0;
    for (int c = 0; c < m_units.size(); ++c) {
        int width = 0;
        if (fittedWidths.contains(c)) {
            width = fittedWidths.value(c);
        } else if (c == lastShared) {
            width = shared - sharedUsed;
        } else if (sharedUnits > 0) {
            width = shared * m_units[c] / sharedUnits;
            sharedUsed += width;
        }
        setColumnWidth(c, width);
    }
}

void MultiColumnList::keyPressEvent(QKeyEvent *event)
{
    ListKey key{event->key(),
                event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)};
    emit keyDown(key);
    if (key.consumed) {
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

// A held key repeats press and release; only the real release is a key up, so that a held
// Space keeps its output lit until the key is let go.
void MultiColumnList::keyReleaseEvent(QKeyEvent *event)
{
    QTreeWidget::keyReleaseEvent(event);
    if (event->isAutoRepeat()) {
        return;
    }
    emit keyUp(event->key(),
               event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

// Once a row is selected one always is: neither Ctrl with a click or Space nor a click
// below the last row takes the selection away.
QItemSelectionModel::SelectionFlags MultiColumnList::selectionCommand(const QModelIndex &index,
                                                                      const QEvent *event) const
{
    Q_UNUSED(event);
    if (!index.isValid()) {
        return QItemSelectionModel::NoUpdate;
    }
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
}

void MultiColumnList::mousePressEvent(QMouseEvent *event)
{
    QTreeWidget::mousePressEvent(event);
    m_rowPressed = itemAt(event->position().toPoint()) != nullptr;
}

// A click is reported when the button comes up, once the selection has followed a drag
// over other rows; the release that ends a double click is no click of its own.
void MultiColumnList::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeWidget::mouseReleaseEvent(event);
    if (m_rowPressed) {
        m_rowPressed = false;
        emit rowClicked();
    }
    emit mouseReleased(event->button(), event->modifiers(), event->position().toPoint());
}

void MultiColumnList::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    m_rowPressed = false;
    if (itemAt(event->position().toPoint()) != nullptr) {
        emit doubleClicked();
    }
}

// Fitted columns follow the font (a scale, a desktop setting) and the style's margins.
void MultiColumnList::changeEvent(QEvent *event)
{
    QTreeWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        measureFittedCells();
        applyColumnWidths();
    }
}

// The viewport narrows when the scroll bar appears: the columns follow it.
bool MultiColumnList::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        applyColumnWidths();
    }
    return QTreeWidget::viewportEvent(event);
}
