// Find's "Show only matching rows" while the user types: how long each keystroke takes at 100,000 rows,
// from the text changing to the grid painted with the rows that match, and how long showing every row
// again takes. The goal is under 50 ms a keystroke. It prints figures and never fails on a time.
//
//   bench_filter [rows (100000)] [runs (5)]
//
// Without a display it runs on Qt's offscreen platform.

#include "BenchRecords.h"
#include "table/Table.h"
#include "ui/QtPlatform.h"
#include "ui/main/FindBar.h"
#include "ui/main/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr double kGoalMs = 50.0;

// Rows as an address book holds them: one town in fourteen is Leeds, one in seven starts with "L".
std::vector<Table::Row> makeRows(int dataRows)
{
    static const char *const towns[] = {"Leeds",     "York",        "Hull",    "Bradford",  "Sheffield",
                                        "Harrogate", "Lincoln",     "Halifax", "Doncaster", "Ripon",
                                        "Selby",     "Scarborough", "Whitby",  "Skipton"};
    std::vector<Table::Row> rows(size_t(dataRows) + 2);
    rows[0][0] = Table::kCodeHeading;
    for (int c = 1; c < Table::kColumns; ++c)
        rows[0][size_t(c)] = QStringLiteral("Heading %1").arg(c);
    for (int r = 1; r <= dataRows; ++r) {
        Table::Row &row = rows[size_t(r)];
        row[0] = QStringLiteral("C%1").arg(r, 6, 10, QLatin1Char('0'));
        row[1] = QStringLiteral("Surname %1").arg(r % 977);
        row[2] = QString::fromLatin1(towns[r % 14]);
        row[3] = QStringLiteral("%1 High Street").arg(r % 300);
        row[4] = QStringLiteral("0113 %1").arg(r * 7 % 1000000, 6, 10, QLatin1Char('0'));
    }
    return rows;
}

void showNow(MainWindow &form)
{
    QCoreApplication::processEvents();
    form.grid()->viewport()->repaint();
    form.grid()->verticalHeader()->viewport()->repaint();
}

double timeMs(const std::function<void()> &step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return timer.nsecsElapsed() / 1e6;
}

struct Figures {
    std::vector<double> ms;
    double median()
    {
        std::sort(ms.begin(), ms.end());
        return ms.empty() ? 0 : ms[ms.size() / 2];
    }
    double worst() { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

void report(const char *what, Figures &figures)
{
    const double worst = figures.worst();
    std::printf("  %-40s median %8.2f ms   worst %8.2f ms%s\n", what, figures.median(), worst,
                worst <= kGoalMs ? "" : "   over the goal");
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
    form.table().replace(makeRows(dataRows));
    showNow(form);
    form.findChild<QAction *>(QStringLiteral("actionFind"))->trigger();
    FindBar *bar = form.findBar();
    bar->filterBox()->setChecked(true);

    std::printf("Show only matching rows, %d data rows, %d runs, platform %s\n", dataRows, runs,
                qPrintable(QGuiApplication::platformName()));
    const QString typed = QStringLiteral("leeds");
    std::vector<Figures> keystrokes(size_t(typed.size()));
    Figures erase, untick;
    int shown = 0;
    for (int run = 0; run < runs; ++run) {
        bar->filterBox()->setChecked(true);
        for (int i = 0; i < typed.size(); ++i)
            keystrokes[size_t(i)].ms.push_back(timeMs([&] {
                bar->textBox()->insert(typed.mid(i, 1));
                showNow(form);
            }));
        shown = form.grid()->model()->rowCount() - 1;
        erase.ms.push_back(timeMs([&] {
            bar->textBox()->backspace();
            showNow(form);
        }));
        bar->textBox()->clear();
        untick.ms.push_back(timeMs([&] {
            bar->filterBox()->setChecked(false);
            showNow(form);
        }));
    }
    for (int i = 0; i < typed.size(); ++i) {
        const QByteArray what = QStringLiteral("typing \"%1\"").arg(typed.left(i + 1)).toUtf8();
        report(what.constData(), keystrokes[size_t(i)]);
    }
    report("Backspace", erase);
    report("every row shown again", untick);
    std::printf("  rows shown for \"%s\": %d\n", qPrintable(typed), shown);
    return 0;
}
