// Undo and redo of Delete and Add on a document of 100,000 data rows: each command done, undone and
// redone, first on the document alone, then with the grid shown over its Table (the time then includes
// the view following the change and showing the current cell). Prints the figures; never fails on a
// time. The processor time is shown beside the elapsed time: on a busy machine the elapsed time of a step
// that waits for the event loop holds the time other programs ran meanwhile.
#include "document/Document.h"
#include "ui/main/GridView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr int kDataRows = 100000;
constexpr int kRuns = 7;
constexpr double kGoalMs = 20.0;

// The rows as Open reads them, with the room Open leaves for rows added later.
std::vector<Table::Row> largeRows()
{
    std::vector<Table::Row> rows;
    rows.reserve(size_t(kDataRows) + 1 + kDataRows / 2 + 64);
    rows.resize(size_t(kDataRows) + 2);
    rows[0][0] = Table::kCodeHeading;
    for (int c = 1; c < Table::kColumns; ++c)
        rows[0][size_t(c)] = QStringLiteral("Heading %1").arg(c);
    for (int r = 1; r <= kDataRows; ++r) {
        rows[size_t(r)][0] = QStringLiteral("C%1").arg(r, 6, 10, QLatin1Char('0'));
        for (int c = 1; c < Table::kColumns; ++c)
            rows[size_t(r)][size_t(c)] = QStringLiteral("Detail %1 of row %2").arg(c).arg(r);
    }
    return rows;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Figure {
    const char *name;
    std::function<void(Document &)> step;
    std::vector<double> ms;
    std::vector<double> cpuMs;
};

void measure(Document &document, std::vector<Figure> &figures, bool withView)
{
    for (int run = 0; run < kRuns; ++run) {
        document.load(largeRows(), QString());
        QApplication::processEvents();
        for (Figure &figure : figures) {
            QElapsedTimer timer;
            timer.start();
            const std::clock_t cpu = std::clock();
            figure.step(document);
            if (withView)
                QApplication::processEvents();
            figure.ms.push_back(double(timer.nsecsElapsed()) / 1e6);
            figure.cpuMs.push_back(double(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    Table::Row added;
    added[0] = QStringLiteral("NEWCODE");
    added[1] = QStringLiteral("New person");
    const auto makeFigures = [&] {
        return std::vector<Figure>{
            {"Delete of a middle row", [](Document &d) { d.deleteRow(kDataRows / 2); }, {}, {}},
            {"  undo", [](Document &d) { d.undoStack().undo(); }, {}, {}},
            {"  redo", [](Document &d) { d.undoStack().redo(); }, {}, {}},
            {"Add of a row", [&](Document &d) { d.addRow(added); }, {}, {}},
            {"  undo", [](Document &d) { d.undoStack().undo(); }, {}, {}},
            {"  redo", [](Document &d) { d.undoStack().redo(); }, {}, {}},
            {"Undo of both (Add, then Delete)",
             [](Document &d) {
                 d.undoStack().undo();
                 d.undoStack().undo();
             },
             {},
             {}},
        };
    };

    std::vector<Figure> alone = makeFigures();
    {
        Document document;
        measure(document, alone, false);
    }
    std::vector<Figure> shown = makeFigures();
    {
        Document document;
        GridView view(document.table());
        view.resize(800, 600);
        view.show();
        measure(document, shown, true);
    }

    QTextStream out(stdout);
    out << "Undo and redo at " << kDataRows << " data rows, median of " << kRuns << " runs (goal " << kGoalMs
        << " ms each)\n";
    out << QStringLiteral("%1 %2 %3 %4\n")
               .arg(QStringLiteral("step"), -34)
               .arg(QStringLiteral("document ms"), 12)
               .arg(QStringLiteral("with grid ms"), 13)
               .arg(QStringLiteral("(processor ms)"), 15);
    for (size_t i = 0; i < alone.size(); ++i) {
        const double a = median(alone[i].ms);
        const double s = median(shown[i].ms);
        out << QStringLiteral("%1 %2 %3 %4%5\n")
                   .arg(QString::fromLatin1(alone[i].name), -34)
                   .arg(a, 12, 'f', 2)
                   .arg(s, 13, 'f', 2)
                   .arg(median(shown[i].cpuMs), 15, 'f', 2)
                   .arg(std::max(a, s) <= kGoalMs ? QString() : QStringLiteral("  over the goal"));
    }
    return 0;
}
