// tarvo-bench-window: the issue browse window's moves against the raw SQL of the same page.
#include "OtherCopy.h"
#include "PaintClock.h"
#include "WindowBench.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>
#include <exception>
#include <string_view>

// A second copy of this program, started with --copy and a folder, runs OtherCopy before any Qt
// application object exists or any option is parsed; argc must exceed 2 so the folder argument is
// there.
int main(int argc, char **argv)
{
    // The other copy of the folder, started by the bench: `--copy FOLDER`.
    if (argc > 2 && std::string_view(argv[1]) == "--copy")
        return tarvo::bench::OtherCopy::run(argc, argv);
    // Qt picks its platform plugin when the application object is built, so the offscreen default
    // must be set before it; a platform already set in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // PaintClock serves as the application object whose arguments parser.process reads below.
    tarvo::bench::PaintClock app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the issue browse window on a generated folder."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("folder"), QStringLiteral("A data folder filled by tarvo-generate."),
                      QStringLiteral("dir")});
    parser.addOption({QStringLiteral("repetitions"), QStringLiteral("Timed runs per move (7)."),
                      QStringLiteral("n"), QStringLiteral("7")});
    parser.addOption(
        {QStringLiteral("plans"),
         QStringLiteral("Show the query plans of both sides' count and first page of each move.")});
    parser.addOption(
        {QStringLiteral("grab"),
         QStringLiteral("Save the window's pixels after each move of the last run, as PNG files."),
         QStringLiteral("dir")});
    parser.addOption({QStringLiteral("only"),
                      QStringLiteral("Only the moves whose label holds this text (and the window's open)."),
                      QStringLiteral("text")});
    parser.addOption({QStringLiteral("alone"),
                      QStringLiteral("The window alone: no peer directory, no other copy of the folder.")});
    parser.addOption({QStringLiteral("server-log"),
                      QStringLiteral("The PostgreSQL server's log (server.log beside its data folder)."),
                      QStringLiteral("file")});
    // process ends the program itself on --help or on an unknown option.
    parser.process(app);
    if (!parser.isSet(QStringLiteral("folder"))) {
        std::fprintf(stderr, "tarvo-bench-window: --folder is required\n");
        // Exit code 2 marks a usage error, 1 an exception thrown by the bench; otherwise run's own
        // result is returned.
        return 2;
    }
    tarvo::bench::WindowBench::Options options;
    options.folder = parser.value(QStringLiteral("folder"));
    // A value that is not a number parses as 0 and, like a negative one, is raised to 1; e.g.
    // --repetitions abc gives one run per move.
    options.repetitions = std::max(1, parser.value(QStringLiteral("repetitions")).toInt());
    options.plans = parser.isSet(QStringLiteral("plans"));
    // Unset value options yield empty strings, which Options reads as no pixels saved, every move,
    // and the default server log.
    options.grab = parser.value(QStringLiteral("grab"));
    options.only = parser.value(QStringLiteral("only"));
    options.alone = parser.isSet(QStringLiteral("alone"));
    options.serverLog = parser.value(QStringLiteral("server-log"));
    try {
        return tarvo::bench::WindowBench(options).run();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "tarvo-bench-window: %s\n", e.what());
        return 1;
    }
}
