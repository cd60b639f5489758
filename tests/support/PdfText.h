#pragma once
// The text of a PDF as pdftotext reads it back, for tests that check what was printed.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace vantor::test {

// The text is brought to Unicode compatibility form (NFKC): a font may set "ff", "fi"
// or "fl" as one ligature glyph, which pdftotext gives back as U+FB00..U+FB04, so a
// printed temporary folder such as /tmp/ffXyZ would not otherwise compare equal to its
// path. Empty when pdftotext cannot be run or fails.
inline QString ReadPdfText(const QString& pdf, const QStringList& options = {})
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), QStringList(options) << pdf << QStringLiteral("-"));
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

}  // namespace vantor::test
