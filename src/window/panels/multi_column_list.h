#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QTreeWidget>

// A key press in a list; a handler sets consumed so that the list does not act on it.
struct ListKey
{
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    bool consumed = false;
};

// The output list and the two input lists: single-selection rows whose text is one string
// with a TAB between cells, columns sized in proportion to their widths, a text colour
// per row. Row r counts from 0; the selected row is -1 when there is none.
class MultiColumnList final : public QTreeWidget
{
    Q_OBJECT

public:
    explicit MultiColumnList(QWidget *parent = nullptr);

    void setColumnWidthUnits(int column, int units);
    // The column is as wide as the widest of samples and of its own cells at the list's
    // font, whatever the font and scale; the other columns share the rest by their units.
    // Should the fitted columns need more than two thirds of the width, they share those
    // two thirds in proportion and their widest texts elide.
    void setColumnFits(int column, const QStringList &samples);
    void addRow(const QString &text);
    // Rows with their tool tips and spoken texts, added at once: the views hear of them once,
    // not three times a row.
    struct NewRow
    {
        QString text;
        QString toolTip;
        QString spokenText;
    };
    void addRows(const QList<NewRow> &rows);
    [[nodiscard]] int rowCount() const { return topLevelItemCount(); }
    [[nodiscard]] QString rowText(int row) const;

    [[nodiscard]] int selectedRow() const;
    void selectRow(int row);
    void setSelectedRowText(const QString &text);

    // Shown as plain text over every cell of the row, and given to a screen reader as
    // the row's description.
    void setRowToolTip(int row, const QString &text);
    // A line under the row's tool tip that outlasts new tool tips (a state of the row, such
    // as a test); "" removes it.
    void setRowNote(int row, const QString &note);

    // What a screen reader says of each column and of a row, in place of the cells' texts.
    void setColumnNames(const QStringList &names);
    void setRowSpokenText(int row, const QString &text);
    [[nodiscard]] QString rowSpokenText(int row) const;

    void setRowTextColour(int row, const QColor &colour);
    [[nodiscard]] QColor rowTextColour(int row) const;

    void setHeight(int pixels);

    // The column that holds a row's name, which typed letters search (type-ahead).
    void setNameColumn(int column) { m_nameColumn = column; }
    // A marked row (a match of a search) has a background of its own.
    void setRowMarked(int row, bool marked);
    [[nodiscard]] bool isRowMarked(int row) const;
    void clearMarks();

    // Letters jump to the next row whose name begins with what was typed within the
    // keyboard input interval; a search that starts with a digit goes where it always went.
    void keyboardSearch(const QString &search) override;

signals:
    void rowClicked();
    void doubleClicked();
    // Direct connections only: the handler's answer is read from the key after the emit.
    void keyDown(ListKey &key);
    void keyUp(int key, Qt::KeyboardModifiers modifiers);
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    [[nodiscard]] QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                                       const QEvent *event) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    class Row;
    // Every row is added by addRow; nullptr for no row.
    static Row *rowOf(QTreeWidgetItem *item);
    void setCells(Row *item, const QString &text);
    void applyColumnWidths();
    [[nodiscard]] int textWidth(const QString &text);
    void measureFittedCells();
    void measureFittedColumn(int column);

    QList<int> m_units;
    // The fitted columns' samples, and how many of their cells have each width.
    QMap<int, QStringList> m_fitSamples;
    QMap<int, QMap<int, int>> m_cellWidths;
    // The measured widths at the list's font; nullptr until the first is measured.
    QHash<QString, int> *m_textWidths = nullptr;
    bool m_rowPressed = false;
    int m_nameColumn = 0;
    QString m_typed;
    QElapsedTimer m_typedAt;
};
