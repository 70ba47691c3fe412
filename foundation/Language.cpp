/*
 * Finds a program's language file and reads message texts from it, each checked against its
 * built-in default. A TLanguage starts with no file: until FindLanguageFile succeeds or
 * setLanguageFile is called, GetMessage returns only defaults. text and format go through the
 * Messages table, which calls back into GetMessage. questionBankLanguage builds one shared
 * instance on first use.
 */
#include "Language.h"

#include "Identity.h"
#include "Locale.h"
#include "Profile.h"

#include <QDir>
#include <QFileInfo>

namespace Foundation {

TLanguage::TLanguage(QString programPath, QString fallbackFolder)
    : m_programPath(std::move(programPath)), m_fallbackFolder(std::move(fallbackFolder))
{}

TLanguage TLanguage::forThisProgram()
{
    return TLanguage(Identity::programFolder() + Identity::programName(),
                     Identity::packageDataFolder());
}

bool TLanguage::FindLanguageFile()
{
    const QFileInfo program(m_programPath);
    // The program's own folder is searched first, so a file there wins over one in the fallback
    // folder.
    QStringList folders{program.path()};
    if (!m_fallbackFolder.isEmpty())
        folders.append(m_fallbackFolder);
    const QString abbreviation = Locale::current().languageAbbreviation;
    if (abbreviation.isEmpty())
        return false;
    // Example: under a locale abbreviated "DEU", program ".../Kvilant2" tries Kvilant2.lng, then
    // Kvilant2.DEU, then Kvilant2.DE, in each folder in turn.
    const QString extensions[] = {QStringLiteral("lng"), abbreviation, abbreviation.left(2)};
    for (const QString& folder : folders) {
        const QString stem = QDir(folder).filePath(program.completeBaseName()) + u'.';
        for (const QString& extension : extensions) {
            if (QFileInfo(stem + extension).isFile()) {
                m_languageFile = stem + extension;
                return true;
            }
        }
    }
    return false;
}

void TLanguage::setSeparator(const QString& separator)
{
    // A non-blank separator is stored as given, surrounding blanks included.
    m_separator = separator.trimmed().isEmpty() ? QStringLiteral("/") : separator;
}

QString TLanguage::GetMessage(const QString& key, const QString& defaultText) const
{
    if (m_languageFile.isEmpty())
        return defaultText;
    // A new Profile per call rereads the file, so an edit to the language file shows on the next
    // lookup.
    const QString text =
        Profile(m_languageFile).readString(QStringLiteral("-Messages-"), key, defaultText);
    // Shown raw or formatted, a text whose conversions differ from the
    // default's would show its conversions or wrong values.
    return sameConversions(text, defaultText) ? text : defaultText;
}

QString TLanguage::text(Msg id) const
{
    return Messages.text(*this, id);
}

QString TLanguage::format(Msg id, const QList<FormatArg>& args, const Locale& locale) const
{
    return Messages.format(*this, id, args, locale);
}

const TLanguage& questionBankLanguage()
{
    // The lambda runs once, on first call; FindLanguageFile's result is not checked, so with no
    // file every message is its default.
    static const TLanguage language = [] {
        TLanguage l = TLanguage::forThisProgram();
        l.FindLanguageFile();
        return l;
    }();
    return language;
}

} // namespace Foundation
