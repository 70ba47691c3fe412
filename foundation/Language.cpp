#include "Language.h"

#include "Locale.h"
#include "Profile.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cassert>

namespace Foundation {

const MessageInfo& messageInfo(Msg id)
{
    const auto& info = Messages[size_t(id)];
    assert(info.id == id);
    return info;
}

QString messageKey(Msg id)
{
    return QString::fromUtf16(messageInfo(id).key);
}
QString defaultMessage(Msg id)
{
    return QString::fromUtf16(messageInfo(id).defaultText);
}

TLanguage::TLanguage(QString programPath) : m_programPath(std::move(programPath))
{
    if (m_programPath.isEmpty())
        m_programPath = QCoreApplication::applicationFilePath();
}

bool TLanguage::FindLanguageFile()
{
    const QFileInfo program(m_programPath);
    const QString stem = program.path() + u'/' + program.completeBaseName();
    const QString abbreviation = Locale::current().languageAbbreviation;
    const QString candidates[] = {stem + QStringLiteral(".lng"), stem + u'.' + abbreviation,
                                  stem + u'.' + abbreviation.left(2)};
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile()) {
            m_languageFile = candidate;
            return true;
        }
    }
    return false;
}

void TLanguage::setSeparator(const QString& separator)
{
    m_separator = separator.trimmed().isEmpty() ? QStringLiteral("/") : separator;
}

QString TLanguage::GetMessage(const QString& key, const QString& defaultText) const
{
    if (m_languageFile.isEmpty())
        return defaultText;
    return Profile(m_languageFile).readString(QStringLiteral("-Messages-"), key, defaultText);
}

QString TLanguage::text(Msg id) const
{
    return GetMessage(messageKey(id), defaultMessage(id));
}

QString TLanguage::format(Msg id, const QList<FormatArg>& args, const Locale& locale) const
{
    return formatMessage(text(id), defaultMessage(id), args, locale);
}

const TLanguage& questionBankLanguage()
{
    static const TLanguage language = [] {
        TLanguage l;
        l.FindLanguageFile();
        return l;
    }();
    return language;
}

} // namespace Foundation
