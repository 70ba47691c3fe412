/*
 * Holds the built-in table of the server window's messages and looks entries up in it. serverText
 * and formatServerText pass the language and message id straight to that table.
 */
#include "ServerTexts.h"

#include <foundation/Language.h>
#include <foundation/MessageTable.h>

namespace Server {
namespace {

// Each entry pairs the enum value with its key in the language file and its built-in text. The
// count of 23 matches the enum's members. The %d and %s conversions mark where formatServerText
// puts its arguments, in the order the arguments are given.
constexpr Foundation::MessageTable<ServerText, 23> Texts{{{
    {ServerText::rsSrvCloseQuery, u"rsSrvCloseQuery", u"Завершить работу сервера статистики?"},
    {ServerText::rsSrvConfirmCaption, u"rsSrvConfirmCaption", u"Подтвердите"},
    {ServerText::rsSrvYes, u"rsSrvYes", u"&Да"},
    {ServerText::rsSrvNo, u"rsSrvNo", u"&Нет"},
    {ServerText::rsSrvAboutName, u"rsSrvAboutName", u"Сервер статистики для Квиланта II"},
    {ServerText::rsSrvAboutVersion, u"rsSrvAboutVersion", u"Версия 1.00 бета"},
    {ServerText::rsSrvAboutAuthor, u"rsSrvAboutAuthor", u"© 2001 Квилант II"},
    {ServerText::rsSrvNoSetup, u"rsSrvNoSetup", u"В этой версии настройка не предусмотрена!"},
    {ServerText::rsSrvSendCaption, u"rsSrvSendCaption", u"Отправить"},
    {ServerText::rsSrvSendPrompt, u"rsSrvSendPrompt", u"Сообщение:"},
    {ServerText::rsSrvCancel, u"rsSrvCancel", u"Отмена"},
    {ServerText::rsSrvRefused, u"rsSrvRefused",
     u"Пределы сервера достигнуты: не принято работ %d, отчётов об ответах %d"},
    {ServerText::rsSrvGuardDropped, u"rsSrvGuardDropped", u"Отброшено посторонних сообщений: %d"},
    {ServerText::rsSrvNotReceiving, u"rsSrvNotReceiving",
     u"Отчёты станций не принимаются: почтовый ящик сервера занят другой программой"},
    {ServerText::rsSrvFileError, u"rsSrvFileError", u"Ошибка при выводе статистики в файл!"},
    {ServerText::rsSrvPrintError, u"rsSrvPrintError", u"Ошибка при выводе статистики на печать!"},
    {ServerText::rsSrvClearQuery, u"rsSrvClearQuery",
     u"Очистить таблицу и начать новый урок? Завершённые работы уйдут из таблицы и останутся в "
     u"журнале уроков. Ещё идёт работ: %d, они останутся в таблице."},
    {ServerText::rsSrvJournalCaption, u"rsSrvJournalCaption", u"Журнал уроков"},
    {ServerText::rsSrvJournalWriteFailed, u"rsSrvJournalWriteFailed",
     u"Журнал уроков не записывается (%s), запись повторяется"},
    {ServerText::rsSrvNoLessons, u"rsSrvNoLessons", u"В журнале уроков нет прошедших уроков."},
    {ServerText::rsSrvOpenLessonPrompt, u"rsSrvOpenLessonPrompt", u"Урок:"},
    {ServerText::rsSrvLessonCaption, u"rsSrvLessonCaption", u"Урок %s"},
    {ServerText::rsSrvLessonItem, u"rsSrvLessonItem", u"%s %s–%s %s"},
}}};
// The table must pass inOrder at compile time. An entry that breaks the check stops the build
// instead of failing a lookup at run time.
static_assert(Texts.inOrder());

} // namespace

QString serverText(const Foundation::TLanguage& language, ServerText id)
{
    // Whether the language's file supplies the text, or the built-in one is used, is decided by
    // the table's text lookup.
    return Texts.text(language, id);
}

QString formatServerText(const Foundation::TLanguage& language, ServerText id,
                         const QList<Foundation::FormatArg>& args)
{
    // The arguments go to the table's format, which also checks the conversions of a language
    // file's text against those of the built-in text.
    return Texts.format(language, id, args);
}

} // namespace Server
