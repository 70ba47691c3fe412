#include "Compiler.h"

#include "QuestionList.h"
#include "SourceText.h"

#include <foundation/ByteStream.h>
#include <foundation/Codec.h>
#include <foundation/Error.h>
#include <foundation/Identity.h>
#include <foundation/Language.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace Questions {
namespace {

// The log: one line at a time in code page 866 with CR LF.
class CompileLog
{
public:
    explicit CompileLog(const QString& path) : m_file(path)
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Foundation::Error(
                QStringLiteral("Cannot create the log %1: %2").arg(path, m_file.errorString()));
    }

    void write(const QString& text, bool flush)
    {
        const QByteArray line = Foundation::Codec::toCp866(text) + "\r\n";
        if (m_file.write(line) != line.size() || (flush && !m_file.flush()))
            throw Foundation::Error(QStringLiteral("Cannot write the log %1: %2")
                                        .arg(m_file.fileName(), m_file.errorString()));
    }

private:
    QFile m_file;
};

void openOrThrow(QFileDevice& file, QIODevice::OpenMode mode, const char* what)
{
    if (!file.open(mode))
        throw Foundation::Error(QStringLiteral("Cannot %1 %2: %3")
                                    .arg(QLatin1String(what), file.fileName(), file.errorString()));
}

} // namespace

QString compiledFileName(const QString& sourcePath)
{
    const QFileInfo info(sourcePath);
    const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    const QString folder = sourcePath.left(sourcePath.size() - info.fileName().size());
    // An existing compressed file whose name differs only in letter case is
    // the one to overwrite: the station opens the topic's ".QSZ" without
    // regard to case and must find what was just compiled.
    const QString found = Foundation::Identity::findFileNoCase(
        folder.isEmpty() ? QStringLiteral(".") : folder, base + QStringLiteral(".qsz"));
    return folder + QFileInfo(found).fileName();
}

int compileTestSource(const QString& sourcePath, const QString& logPath, CompressionLevel level)
{
    using Foundation::Msg;
    CompileLog log(logPath);
    QFile source(sourcePath);
    openOrThrow(source, QIODevice::ReadOnly, "open the test source");
    // Written beside and renamed over the old file once whole: stations
    // that share a program folder compile the same topic at once, and one
    // must never read another's half-written file.
    QSaveFile destination(compiledFileName(sourcePath));
    openOrThrow(destination, QIODevice::WriteOnly, "create the compressed question file");

    const std::uint32_t start = Foundation::Identity::tickCount();
    TQuestionList list;
    list.OnError = [&log](const TQuestion& question) { log.write(question.Errors, false); };
    const QByteArray sourceBytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        throw Foundation::Error(QStringLiteral("Cannot read the test source %1: %2")
                                    .arg(sourcePath, source.errorString()));
    source.close();
    TSourceText text(sourceBytes);
    list.LoadFromText(text);

    Foundation::OutStream stream;
    list.SaveToStream(stream);
    deflateQuestionFile(stream.data(), destination, level);
    const std::uint32_t elapsed = Foundation::Identity::tickCount() - start;

    const auto& language = Foundation::questionBankLanguage();
    log.write(language.format(Msg::rsCompileTime, {double(elapsed) / 1000.0}), true);
    log.write(language.format(Msg::rsQuestCount, {static_cast<long long>(list.Count())}), true);
    if (!destination.commit())
        throw Foundation::Error(QStringLiteral("Cannot write %1: %2")
                                    .arg(destination.fileName(), destination.errorString()));
    return list.Count();
}

} // namespace Questions
