// orvessa-screenshots: drives the desktop application through its states and writes one PNG per
// state, so anyone can see the application as a user does; --manual writes only the pictures the
// user manual shows.
#include "config/start_up.h"
#include "tour.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>

namespace {

// The offscreen platform says for every window that it cannot raise it or pass its size hints on;
// the pictures do not need either.
QtMessageHandler standardHandler = nullptr;

void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (!text.startsWith(QLatin1String("This plugin does not support")) && standardHandler)
        standardHandler(type, context, text);
}

}  // namespace

int main(int argc, char* argv[])
{
    standardHandler = qInstallMessageHandler(QuietHandler);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvessa"));
    orvessa::UseUserLocale();

    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("Writes a picture of every state of the desktop application."));
    args.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder for the pictures."),
                                 QStringLiteral("folder"));
    const QCommandLineOption examples(QStringLiteral("examples"), QStringLiteral("The example spectra."),
                                      QStringLiteral("folder"));
    const QCommandLineOption testdata(QStringLiteral("testdata"), QStringLiteral("The real test files."),
                                      QStringLiteral("folder"));
    const QCommandLineOption manual(QStringLiteral("manual"), QStringLiteral("Only the user manual's pictures."));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("The main window's size, WxH."),
                                  QStringLiteral("size"));
    args.addOptions({out, examples, testdata, manual, size});
    args.process(app);
    if (!args.isSet(out) || !args.isSet(examples)) {
        std::fputs("orvessa-screenshots: --out and --examples are needed (see --help)\n", stderr);
        return 2;
    }
    orvessa::TourPlan plan;
    plan.OutFolder = args.value(out);
    plan.ExamplesFolder = args.value(examples);
    plan.TestDataFolder = args.value(testdata);
    plan.ManualOnly = args.isSet(manual);
    if (args.isSet(size)) {
        const QStringList wh = args.value(size).split(QLatin1Char('x'));
        if (wh.size() == 2)
            plan.MainSize = QSize(wh[0].toInt(), wh[1].toInt());
    }
    return orvessa::RunTour(plan) == 0 ? 0 : 1;
}
