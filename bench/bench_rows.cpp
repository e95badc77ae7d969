// The row commands on a Table of 100,000 data rows (or as many as the first argument says), each run
// through the code its dialog runs, with the user's answers scripted: Add of a new code (the whole
// duplicate scan), overwrite of the last row, Delete of a middle row, and a Search that finds the last row.
// The grid is shown, as in the program. Prints the figures; never fails on a time. The first Add after
// loading also pays for the Table making room for one more row, so it is shown apart from a second Add.
#include "table/FormFile.h"
#include "ui/Platform.h"
#include "ui/QtPrinter.h"
#include "ui/QtPrompts.h"
#include "ui/dialogs/DetailsDialog.h"
#include "ui/dialogs/SearchDialog.h"
#include "ui/dialogs/TextBox.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <vector>

namespace {

int dataRows = 100000; // a first argument sets another count
constexpr int kRuns = 5;
constexpr double kGoalMs = 20.0;

// Answers every question with the next scripted answer and runs the next script on each dialog; the
// file choosers and the printer are the real ones, which the commands measured never open. Busy pointer
// and progress show nothing, so that only the commands are timed.
class BenchPlatform : public quill::Platform, public quill::QtPrompts, public quill::QtPrinter
{
public:
    std::deque<quill::Answer> answers;
    std::deque<std::function<void(QDialog &)>> dialogs;
    int messages = 0;

    void message(const QString &, const QString &, quill::MessageIcon) override { ++messages; }
    quill::Answer question(const QString &, const QString &) override
    {
        if (answers.empty())
            return quill::Answer::No;
        const quill::Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    int choose(const QString &, const QString &, const QStringList &, int defaultIndex) override
    {
        return defaultIndex;
    }
    void setBusy(bool busy) override { m_busy = busy; }
    bool isBusy() const override { return m_busy; }
    int execDialog(QDialog &dialog) override
    {
        if (!dialogs.empty()) {
            auto act = std::move(dialogs.front());
            dialogs.pop_front();
            act(dialog);
        }
        if (dialog.isVisible() || dialog.result() == 0)
            dialog.done(QDialog::Rejected);
        return dialog.result();
    }

private:
    bool m_busy = false;
};

QString codeOf(int row)
{
    return QStringLiteral("C%1").arg(row, 6, 10, QLatin1Char('0'));
}

// The large Table is opened from a form file, as a user would have it: the rows are read the way Open
// reads them (including the room Open leaves for rows added later).
void loadLargeTable(MainWindow &form)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("large.fdb"));
    if (!QFileInfo::exists(path)) {
        std::vector<Table::Row> rows(size_t(dataRows) + 2);
        rows[0][0] = Table::kCodeHeading;
        for (int c = 1; c < Table::kColumns; ++c)
            rows[0][size_t(c)] = QStringLiteral("Heading %1").arg(c);
        for (int r = 1; r <= dataRows; ++r) {
            rows[size_t(r)][0] = codeOf(r);
            rows[size_t(r)][1] = QStringLiteral("Person number %1").arg(r);
            rows[size_t(r)][2] = QStringLiteral("Street %1").arg(r % 977);
        }
        Table source;
        source.replace(std::move(rows));
        if (!FormFile::writeTableFile(source, path).ok)
            qFatal("cannot write %s", qPrintable(path));
    }
    if (!FormFile::readTableFile(form.table(), path).ok())
        qFatal("cannot read %s", qPrintable(path));
}

struct Figure {
    const char *name;
    std::vector<double> handler; // the button's handler alone
    std::vector<double> command; // the whole command, dialog creation and the grid's repaint included
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double elapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1)
        dataRows = std::max(1, std::atoi(argv[1]));
    BenchPlatform platform;
    MainWindow form(platform);
    form.show();
    QApplication::processEvents();

    std::vector<Figure> figures = {{"Add of a new code (duplicate scan)", {}, {}},
                                   {"Add of another new code", {}, {}},
                                   {"Overwrite of the last row", {}, {}},
                                   {"Delete of a middle row", {}, {}},
                                   {"Search finding the last row", {}, {}}};
    Table &table = form.table();

    for (int run = 0; run < kRuns; ++run) {
        loadLargeTable(form);
        QApplication::processEvents();
        QElapsedTimer command, handler;

        // Add: the code is new, so every row is compared and a row is appended.
        platform.dialogs.push_back([&](QDialog &dialog) {
            auto &details = static_cast<DetailsDialog &>(dialog);
            details.detailBoxes()[0]->setText(QStringLiteral("NEWCODE"));
            details.detailBoxes()[1]->setText(QStringLiteral("New person"));
            handler.start();
            details.addClicked();
            figures[0].handler.push_back(elapsedMs(handler));
        });
        command.start();
        form.newDetails();
        QApplication::processEvents();
        figures[0].command.push_back(elapsedMs(command));
        if (table.rows() != dataRows + 3 || table.cell(dataRows + 1, 0) != QLatin1String("NEWCODE"))
            std::fprintf(stderr, "Add did not append the row\n");

        // A second new code: the Table's storage now has room for the new row.
        platform.dialogs.push_back([&](QDialog &dialog) {
            auto &details = static_cast<DetailsDialog &>(dialog);
            details.detailBoxes()[0]->setText(QStringLiteral("NEWCODE2"));
            handler.start();
            details.addClicked();
            figures[1].handler.push_back(elapsedMs(handler));
        });
        command.start();
        form.newDetails();
        QApplication::processEvents();
        figures[1].command.push_back(elapsedMs(command));

        // Overwrite: Edit the last data row (the one just added) and Add it again with the same code.
        table.setCurrentCell(dataRows + 2, 0);
        platform.answers.push_back(quill::Answer::Yes);
        platform.dialogs.push_back([&](QDialog &dialog) {
            auto &details = static_cast<DetailsDialog &>(dialog);
            details.detailBoxes()[2]->setText(QStringLiteral("Changed street"));
            handler.start();
            details.addClicked();
            figures[2].handler.push_back(elapsedMs(handler));
        });
        command.start();
        form.editDetails();
        QApplication::processEvents();
        figures[2].command.push_back(elapsedMs(command));
        if (table.cell(dataRows + 2, 2) != QLatin1String("Changed street") || table.rows() != dataRows + 4)
            std::fprintf(stderr, "Overwrite did not rewrite the last row\n");

        // Delete of the middle row.
        const int middle = dataRows / 2;
        table.setCurrentCell(middle, 0);
        platform.answers.push_back(quill::Answer::Yes);
        command.start();
        form.deleteDetails();
        figures[3].handler.push_back(elapsedMs(command));
        QApplication::processEvents();
        figures[3].command.push_back(elapsedMs(command));
        if (table.cell(middle, 0) != codeOf(middle + 1))
            std::fprintf(stderr, "Delete did not remove the middle row\n");

        // Search for the last row, in lower case; the Details dialog it opens is cancelled.
        platform.dialogs.push_back([&](QDialog &dialog) {
            auto &search = static_cast<SearchDialog &>(dialog);
            search.codeBox()->setText(QStringLiteral(" newcode2 "));
            handler.start();
            search.okClicked();
            figures[4].handler.push_back(elapsedMs(handler));
        });
        bool opened = false;
        platform.dialogs.push_back([&](QDialog &dialog) {
            auto &details = static_cast<DetailsDialog &>(dialog);
            opened = details.detailBoxes()[0]->text() == QLatin1String("NEWCODE2");
            details.cancelClicked();
        });
        command.start();
        form.showSearch();
        QApplication::processEvents();
        figures[4].command.push_back(elapsedMs(command));
        if (!opened || platform.messages != 0)
            std::fprintf(stderr, "Search did not find the last row\n");
    }

    QTextStream out(stdout);
    out << "Row commands at " << dataRows << " data rows, median of " << kRuns << " runs (goal " << kGoalMs
        << " ms each)\n";
    out << QStringLiteral("%1 %2 %3\n")
               .arg(QStringLiteral("command"), -40)
               .arg(QStringLiteral("handler ms"), 12)
               .arg(QStringLiteral("whole ms"), 10);
    for (const Figure &f : figures) {
        const double h = median(f.handler);
        const double c = median(f.command);
        out << QStringLiteral("%1 %2 %3%4\n")
                   .arg(QString::fromLatin1(f.name), -40)
                   .arg(h, 12, 'f', 2)
                   .arg(c, 10, 'f', 2)
                   .arg(c <= kGoalMs ? QString() : QStringLiteral("  over the goal"));
    }
    return 0;
}
