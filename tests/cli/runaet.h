#pragma once

#include <QProcess>
#include <QStringList>
#include <QTest>

// Runs the real aet as a user would, with arguments and optional standard
// input, and keeps what it wrote and how it ended.
struct AetRun {
    QString out;
    QString err;
    int status = -1;
};

inline AetRun runAet(const QStringList &arguments, const QByteArray &input = {})
{
    QProcess aet;
    aet.start(QStringLiteral(AET_EXECUTABLE), arguments);
    aet.write(input);
    aet.closeWriteChannel();
    if (!aet.waitForFinished(60'000) || aet.exitStatus() != QProcess::NormalExit)
        return {};
    return {QString::fromUtf8(aet.readAllStandardOutput()), QString::fromUtf8(aet.readAllStandardError()),
            aet.exitCode()};
}
