// Redraw and load of 999 outputs in the real window, offline: UpdateListBox1 and a full
// LoadMatrixMappings of a 999-record file, each until the output list has been drawn,
// beside the same list class filled directly with the same 999 row texts.
#include "support/bench_support.h"
#include "support/bench_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <functional>

namespace {

// Gives every row back its start-up text (the name and one TAB), so that each run writes
// changed rows as the first redraw after a reading does.
void resetRows(MultiColumnList &list, const QStringList &startTexts)
{
    for (int r = 0; r < startTexts.size(); ++r) {
        list.selectRow(r);
        list.setSelectedRowText(startTexts[r]);
    }
    list.selectRow(0);
    QCoreApplication::processEvents();
}

// What a program does that writes known texts straight into the list.
void fillDirectly(MultiColumnList &list, const QStringList &texts)
{
    list.hide();
    for (int r = 0; r < texts.size(); ++r) {
        list.selectRow(r);
        list.setSelectedRowText(texts[r]);
    }
    list.selectRow(0);
    list.show();
}

QStringList fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

} // namespace

int main(int argc, char *argv[])
{
    Bench::useOffscreenByDefault();
    QApplication app(argc, argv);
    const int repeats = Bench::repeatCount(app.arguments(), 5);

    QTemporaryDir dir;
    const QString table = Bench::writeFullTable(dir);
    if (table.isEmpty()) {
        return 1;
    }
    // Offline: the device named does not exist.
    Bench::BenchWindow bench(QDir(dir.path()).filePath(QStringLiteral("no-device")),
                             Bench::configKeys(Bench::FullCount, Bench::FullCount));
    frmVorn6Main &w = bench.w();
    if (!w.IniRead()) {
        Bench::note(QStringLiteral("the configuration was not read"));
        return 1;
    }
    w.List1->selectRow(0);
    w.list2->selectRow(0);
    w.list3->selectRow(0);
    w.show();
    auto *programPaints = new Bench::PaintCounter(w.List1->viewport());
    programPaints->waitForPaint();

    QStringList startTexts;
    for (int r = 0; r < w.List1->rowCount(); ++r) {
        startTexts += w.List1->rowText(r);
    }
    if (!w.LoadMatrixMappings(table, QStringLiteral("Full"))) {
        Bench::note(QStringLiteral("the table file was not loaded"));
        return 1;
    }
    QStringList texts;
    for (int r = 0; r < w.List1->rowCount(); ++r) {
        texts += w.List1->rowText(r);
    }

    // The baseline: the same list class in a window of the same size, its columns and
    // rows as the configuration reading leaves them.
    QWidget baseWindow;
    baseWindow.setFixedSize(w.size());
    MultiColumnList baseList(&baseWindow);
    baseList.setGeometry(w.List1->geometry());
    const int units[] = {30, 5, 4, 5};
    for (int c = 0; c < 4; ++c) {
        baseList.setColumnWidthUnits(c, units[c]);
    }
    for (const QString &text : startTexts) {
        baseList.addRow(text);
    }
    baseList.selectRow(0);
    baseWindow.show();
    auto *basePaints = new Bench::PaintCounter(baseList.viewport());
    basePaints->waitForPaint();

    QList<double> redraw, redrawBase, load, loadBase;
    // Seconds from the operation's start to the list drawn after it.
    const auto timed = [](Bench::PaintCounter *paints, const std::function<void()> &operation) {
        const int before = paints->paints;
        const double start = Bench::now();
        operation();
        paints->waitForPaintSince(before);
        return Bench::now() - start;
    };
    for (int i = 0; i < repeats; ++i) {
        resetRows(*w.List1, startTexts);
        redraw.append(timed(programPaints, [&w] { w.UpdateListBox1(); }));

        resetRows(baseList, startTexts);
        redrawBase.append(timed(basePaints, [&] { fillDirectly(baseList, texts); }));

        resetRows(*w.List1, startTexts);
        load.append(timed(programPaints, [&] { w.LoadMatrixMappings(table, QStringLiteral("Full")); }));

        resetRows(baseList, startTexts);
        QStringList lines;
        loadBase.append(timed(basePaints, [&] {
            lines = fileLines(table);
            fillDirectly(baseList, texts);
        }));
        if (lines.size() != Bench::FullCount) {
            Bench::note(QStringLiteral("the baseline read %1 lines").arg(lines.size()));
        }
    }
    for (int r = 0; r < texts.size(); ++r) {
        if (w.List1->rowText(r) != texts[r]) {
            Bench::note(QStringLiteral("row %1 differs after the runs").arg(r));
            break;
        }
    }
    if (bench.dialogs.shown > 0) {
        return 1;
    }
    const double ms = 1000.0;
    Bench::printFigure(QStringLiteral("UpdateListBox1, 999 outputs, to the list drawn"),
                       Bench::median(redraw) * ms, QStringLiteral("same rows into MultiColumnList"),
                       Bench::median(redrawBase) * ms, QStringLiteral("ms"), 1.5);
    Bench::printFigure(QStringLiteral("LoadMatrixMappings offline, 999 records, list drawn"),
                       Bench::median(load) * ms, QStringLiteral("read file + same rows in list"),
                       Bench::median(loadBase) * ms, QStringLiteral("ms"), 1.5);
    return 0;
}
