// The main window showing a large Table: how long the grid takes to take in a whole new Table and paint
// it, and to follow one added row, one removed row and one changed cell. It prints figures and never
// fails on a time.
//
//   bench_grid [rows (100000)] [runs (5)]
//
// Without a display it runs on Qt's offscreen platform.

#include "BenchRecords.h"
#include "table/Table.h"
#include "ui/QtPlatform.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

// Realistic rows: a short code and fifteen details of a few words each.
std::vector<Table::Row> makeRows(int dataRows)
{
    // With the room Open leaves for rows added later, as a Table opened from a file has it.
    std::vector<Table::Row> rows;
    rows.reserve(size_t(dataRows) + 2 + size_t(dataRows) / 2 + 64);
    rows.resize(size_t(dataRows) + 2);
    rows[0][0] = Table::kCodeHeading;
    for (int c = 1; c < Table::kColumns; ++c)
        rows[0][size_t(c)] = QStringLiteral("Heading %1").arg(c);
    for (int r = 1; r <= dataRows; ++r) {
        Table::Row &row = rows[size_t(r)];
        row[0] = QStringLiteral("C%1").arg(r, 6, 10, QLatin1Char('0'));
        for (int c = 1; c < Table::kColumns; ++c)
            row[size_t(c)] = QStringLiteral("Detail %1 of row %2, some words").arg(c).arg(r);
    }
    return rows;
}

// Lets the grid catch up with the Table (its current cell follows on the next turn of the event loop)
// and paints what is on screen, as the user would see it.
void showNow(MainWindow &form)
{
    QCoreApplication::processEvents();
    form.grid()->viewport()->repaint();
    form.grid()->verticalHeader()->viewport()->repaint();
}

struct Figures {
    std::vector<double> ms;
    void add(double value) { ms.push_back(value); }
    double median()
    {
        std::sort(ms.begin(), ms.end());
        return ms.empty() ? 0 : ms[ms.size() / 2];
    }
    double best() { return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
};

double timeMs(const std::function<void()> &step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return timer.nsecsElapsed() / 1e6;
}

void report(const char *what, Figures &figures)
{
    std::printf("  %-44s median %9.3f ms   best %9.3f ms\n", what, figures.median(), figures.best());
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    const int dataRows = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

    quill::QtPlatform platform;
    MainWindow form(platform);
    form.show();
    showNow(form);
    Table &table = form.table();

    std::printf("Grid with %d data rows, %d runs, platform %s\n", dataRows, runs,
                qPrintable(QGuiApplication::platformName()));
    Figures replace, replaceAndPaint, append, removeMiddle, changeCell, scrollToEnd;
    for (int run = 0; run < runs; ++run) {
        std::vector<Table::Row> rows = makeRows(dataRows);
        double replaced = 0;
        replaceAndPaint.add(timeMs([&] {
            replaced = timeMs([&] { table.replace(std::move(rows)); });
            showNow(form);
        }));
        replace.add(replaced);

        // As the Details dialog's Add does: one more row, then the former blank row filled cell by cell.
        append.add(timeMs([&] {
            table.setRows(table.rows() + 1);
            table.setRow(table.rows() - 2);
            for (int c = 0; c < Table::kColumns; ++c) {
                table.setCol(c);
                table.setText(QStringLiteral("New %1").arg(c));
            }
            showNow(form);
        }));

        removeMiddle.add(timeMs([&] {
            table.removeRow(table.rows() / 2);
            showNow(form);
        }));

        changeCell.add(timeMs([&] {
            table.setCurrentCell(table.rows() / 2, 5);
            table.setText(QStringLiteral("Changed in run %1").arg(run));
            showNow(form);
        }));

        // A search walks every row, moving the current cell each time; the grid shows only the end.
        scrollToEnd.add(timeMs([&] {
            for (int r = 1; r < table.rows(); ++r)
                table.setCurrentCell(r, 0);
            table.setCurrentCell(table.rows() - 2, 0);
            showNow(form);
        }));
    }
    report("replace() (Table and model)", replace);
    report("replace() and first paint", replaceAndPaint);
    report("append a row as Add does, painted", append);
    report("remove a middle row, painted", removeMiddle);
    report("change one cell, painted", changeCell);
    report("move the current cell over every row, painted", scrollToEnd);
    std::printf("  peak memory %.0f MB\n", peakMB());
    return 0;
}
