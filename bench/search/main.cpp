// tarvo-bench-search: the issue browse's text search against the raw SQLite scan.
#include "SearchBench.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>
#include <exception>

// Returns 2 when --folder is missing, 1 when the bench throws, and otherwise SearchBench::run's
// result.
int main(int argc, char **argv)
{
    // The window's side runs the issue browse offscreen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A QApplication rather than a core application, because the window side creates widgets.
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the issue text search on a generated folder."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("folder"), QStringLiteral("A data folder filled by tarvo-generate."),
                      QStringLiteral("dir")});
    parser.addOption({QStringLiteral("repetitions"), QStringLiteral("Timed runs per search (7)."),
                      QStringLiteral("n"), QStringLiteral("7")});
    parser.addOption({QStringLiteral("only"),
                      QStringLiteral("Runs only the cases whose label holds this text."),
                      QStringLiteral("text")});
    parser.addOption({QStringLiteral("no-window"),
                      QStringLiteral("Leaves out the search through the issue browse window.")});
    parser.process(app);
    if (!parser.isSet(QStringLiteral("folder"))) {
        std::fprintf(stderr, "tarvo-bench-search: --folder is required\n");
        return 2;
    }
    tarvo::bench::SearchBench::Options options;
    options.folder = parser.value(QStringLiteral("folder"));
    // A non-numeric value converts to 0 and is raised to 1: --repetitions abc gives one run.
    options.repetitions = std::max(1, parser.value(QStringLiteral("repetitions")).toInt());
    options.only = parser.value(QStringLiteral("only"));
    // The window side stays on unless --no-window is given.
    options.window = !parser.isSet(QStringLiteral("no-window"));
    try {
        return tarvo::bench::SearchBench(options).run();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "tarvo-bench-search: %s\n", e.what());
        return 1;
    }
}
