#pragma once

#include <foundation/Formatter.h>

#include <QString>

namespace Foundation {
class TLanguage;
}

namespace Server {

// The server window's own messages. Each has a key under which the language
// file's "-Messages-" section may replace it, and a built-in Russian text.
enum class ServerText
{
    rsSrvCloseQuery,
    rsSrvConfirmCaption,
    rsSrvYes,
    rsSrvNo,
    rsSrvAboutName,
    rsSrvAboutVersion,
    rsSrvAboutAuthor,
    rsSrvNoSetup,
    rsSrvSendCaption,
    rsSrvSendPrompt,
    rsSrvCancel,
    rsSrvRefused,
    rsSrvGuardDropped,
    rsSrvNotReceiving,
    rsSrvFileError,
    rsSrvPrintError,
    rsSrvClearQuery,
    rsSrvJournalCaption,
    rsSrvJournalWriteFailed,
    rsSrvNoLessons,
    rsSrvOpenLessonPrompt,
    rsSrvLessonCaption,
    rsSrvLessonItem,
};

// The message's text from LANGUAGE's file, or its built-in text.
QString serverText(const Foundation::TLanguage& language, ServerText id);
// The message formatted with ARGS; a language file's text whose conversions
// differ from the built-in text's falls back to the built-in text.
QString formatServerText(const Foundation::TLanguage& language, ServerText id,
                         const QList<Foundation::FormatArg>& args);

} // namespace Server
