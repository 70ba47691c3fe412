#pragma once

#include "Formatter.h"
#include "MessageTexts.h"

#include <QString>

namespace Foundation {

// Finds the language file beside a program and looks up message texts in
// its "-Messages-" section, each with a built-in default.
class TLanguage
{
public:
    // PROGRAM_PATH is the program's folder joined with its name
    // (".../Kvilant2"); FALLBACK_FOLDER, when given, is searched after the
    // program's folder for the same names.
    explicit TLanguage(QString programPath, QString fallbackFolder = {});
    // This program's language: its name in the program folder, then in the
    // package's data folder.
    static TLanguage forThisProgram();

    // Tries the program's path with ".lng", with "." and the locale's
    // three-letter language abbreviation, then with its first two letters,
    // and the same three names in the fallback folder; the first that exists
    // becomes LanguageFile. False when none exists, and under a locale
    // without an abbreviation (C, POSIX), which looks for none (LanguageFile
    // then keeps its value).
    bool FindLanguageFile();

    const QString& LanguageFile() const { return m_languageFile; }
    void setLanguageFile(const QString& path) { m_languageFile = path; }

    const QString& Separator() const { return m_separator; }
    // A value that is empty or blank after trimming stores "/".
    void setSeparator(const QString& separator);

    // Opens LanguageFile anew and returns the key's value in "-Messages-",
    // or DEFAULT_TEXT when the file, the section or the key is missing, or
    // when the value's conversions differ from DEFAULT_TEXT's.
    QString GetMessage(const QString& key, const QString& defaultText) const;

    QString text(Msg id) const;
    // The message formatted with ARGS; a language-file text whose
    // conversions differ from the default's falls back to the default.
    QString format(Msg id, const QList<FormatArg>& args,
                   const Locale& locale = Locale::current()) const;

private:
    QString m_programPath;
    QString m_fallbackFolder;
    QString m_languageFile;
    QString m_separator;
};

// The question bank's messages: the language file is searched once, on
// first use, beside this program.
const TLanguage& questionBankLanguage();

} // namespace Foundation
