// The baseline of the start-up figure: a bare Qt Widgets program that shows one window
// with as many controls of each kind as the main window has (the counts come from the
// command line, as startup_window reported them), its lists filled with as many rows.
#include "support/first_paint.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QTreeWidget>

namespace {

// Gives the integer that follows the first occurrence of name; a missing option, one with nothing
// after it, or text that is no number counts as 0.
int count(const QStringList &args, const QString &name)
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Set before any widget exists, so the controls are not first built in the desktop's own
    // style; QApplication takes ownership of the style.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QStringList args = app.arguments();

    // Declared after app, so it is destroyed before it, and deletes its child controls with it.
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setFixedSize(655, 595);
    int y = 0;
    // Fills columns downwards, with y running on across all kinds of control: the 24th control has
    // y = 506, which puts it at x = 130, y = 6.
    const auto place = [&y](QWidget *widget) {
        widget->setGeometry(10 + (y / 500) * 120, y % 500, 110, 20);
        y += 22;
    };
    for (int i = 0; i < count(args, QStringLiteral("--labels")); ++i) {
        auto *label = new QLabel(QStringLiteral("Label %1").arg(i), &window);
        label->setTextFormat(Qt::PlainText);
        place(label);
    }
    for (int i = 0; i < count(args, QStringLiteral("--buttons")); ++i) {
        place(new QPushButton(QStringLiteral("Button %1").arg(i), &window));
    }
    for (int i = 0; i < count(args, QStringLiteral("--checks")); ++i) {
        place(new QCheckBox(QStringLiteral("Check %1").arg(i), &window));
    }
    for (int i = 0; i < count(args, QStringLiteral("--edits")); ++i) {
        place(new QLineEdit(QStringLiteral("0"), &window));
    }
    for (int i = 0; i < count(args, QStringLiteral("--lamps")); ++i) {
        auto *lamp = new QWidget(&window);
        // A plain child QWidget would otherwise leave its parent's background showing.
        lamp->setAutoFillBackground(true);
        place(lamp);
    }
    // --list ROWS,COLUMNS once per list.
    for (qsizetype at = args.indexOf(QStringLiteral("--list")); at >= 0 && at + 1 < args.size();
         at = args.indexOf(QStringLiteral("--list"), at + 1)) {
        // "999,4" gives 999 rows of 4 columns; without a usable second number the list gets one
        // column.
        const QStringList shape = args[at + 1].split(u',');
        const int rows = shape.value(0).toInt();
        const int columns = qMax(1, shape.value(1).toInt());
        auto *list = new QTreeWidget(&window);
        list->setColumnCount(columns);
        list->setHeaderHidden(true);
        list->setRootIsDecorated(false);
        list->setUniformRowHeights(true);
        // Options two arguments apart get different places: at = 11, 13, 15 gives x = 510, 380,
        // 250.
        list->setGeometry(250 + int(at % 3) * 130, 90, 120, 300);
        for (int r = 0; r < rows; ++r) {
            QStringList cells{QStringLiteral("Row %1").arg(r)};
            while (cells.size() < columns) {
                cells += QString();
            }
            list->addTopLevelItem(new QTreeWidgetItem(cells));
        }
    }

    // Created before show(), so that it exists ahead of the first paint.
    new FirstPaint(&window);
    window.show();
    return QApplication::exec();
}
