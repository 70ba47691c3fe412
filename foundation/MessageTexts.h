/*
 * Declares the message ids and the compile-time table that pairs each with its language-file key
 * and its built-in Russian text. An id's enumerator value is its index in the table, and
 * static_assert(Messages.inOrder()) stops the build when an entry sits out of place. A new message
 * therefore needs an enumerator and an entry at the same position, with the table's count of 26
 * raised. messageKey and defaultMessage read the key and text for an id from that table.
 */
#pragma once

#include "MessageTable.h"

namespace Foundation {

// Every run-time message the programs format, by key.
enum class Msg
{
    rsFinished,
    rsTopics,
    rsTimeSpent,
    // The default has no conversions, so any replacement passes the check; its columns are as wide
    // as rsStatFmt's fields, the name column 30 characters for %-30.30s.
    rsStatFmtHdr,
    // Its default holds 15 conversions: Text, Text, Real, Integer, Real, Real, then nine Text. A
    // replacement must keep that sequence of kinds, or the default is used.
    rsStatFmt,
    // A date/time pattern with no "%", so any replacement passes the conversion check.
    rsTimeFmt,
    rsDateFmt,
    // Conversions in order: %5.2g Real, %d Integer, %4.1f Real; "\r\n" splits the text into two
    // lines.
    rsMarkFmt,
    rsStatWriteError,
    rsConfirmClose,
    // Each of the four "Строка %d" messages takes one Integer, the line number.
    rsAnsNotFound,
    rsWrongAnsText,
    rsRightAnsNotFound,
    rsWrongQstText,
    rsCompileTime,
    rsQuestCount,
    rsNothingSelected,
    rsSelectFolder,
    rsQstFilesNotFound,
    rsCaption,
    rsControlMode,
    rsTutorMode,
    // Takes two Integers in order: the question's number, then the total.
    rsQstNumber,
    rsStartLocalServer,
    rsDeleteStatistics,
    // Takes one Text, the folder that was searched.
    rsQstFilesFolder,
};

using MessageInfo = MessageEntry<Msg>;

// The one table of message keys with their built-in Russian texts; a
// language file's "-Messages-" section may replace any of them.
inline constexpr MessageTable<Msg, 26> Messages{{{
    {Msg::rsFinished, u"rsFinished", u"Вы прошли "},
    {Msg::rsTopics, u"rsTopics", u"по теме:"},
    {Msg::rsTimeSpent, u"rsTimeSpent", u"Затрачено времени: "},
    {Msg::rsStatFmtHdr, u"rsStatFmtHdr",
     u"Фамилия и Имя Учащегося       |Режим|Баллов|MAX|Средн|Оценка|Шк|Время начала|"
     u"Время работы|Средн. время|Время окончания|Дата окончания|Имя компьютера      |"
     u"Имя пользователя    |Тема"},
    {Msg::rsStatFmt, u"rsStatFmt",
     u"%-30.30s|%-5.5s|%6.2f|%3d|%5.2f|%6.1f|%-2.2s|%-12.12s|%-12.12s|%-12.12s|%-15.15s|"
     u"%-14.14s|%-20.20s|%-20.20s|%s"},
    {Msg::rsTimeFmt, u"rsTimeFmt", u"hh:mm:ss"},
    {Msg::rsDateFmt, u"rsDateFmt", u"dd/mm/yyyy"},
    {Msg::rsMarkFmt, u"rsMarkFmt", u"Набрано баллов: %5.2g из %d\r\nВаша оценка: %4.1f"},
    {Msg::rsStatWriteError, u"rsStatWriteError",
     u"Результаты не были сохранены в файле статистики из-за какой-то ошибки!\r\n"
     u"Попробуем ещё раз?"},
    {Msg::rsConfirmClose, u"rsConfirmClose",
     u"Вы действительно хотите завершить работу с программой?"},
    {Msg::rsAnsNotFound, u"rsAnsNotFound", u"Строка %d: Не найдены варианты ответов на вопросы."},
    {Msg::rsWrongAnsText, u"rsWrongAnsText", u"Строка %d: Ошибка в варианте ответа на вопрос."},
    {Msg::rsRightAnsNotFound, u"rsRightAnsNotFound",
     u"Строка %d: Нет ни одного верного ответа на вопрос."},
    {Msg::rsWrongQstText, u"rsWrongQstText", u"Строка %d: Ошибка в тексте вопроса."},
    {Msg::rsCompileTime, u"rsCompileTime", u"Время компиляции:          %.2f сек"},
    {Msg::rsQuestCount, u"rsQuestCount", u"Общее количество вопросов: %d"},
    {Msg::rsNothingSelected, u"rsNothingSelected",
     u"Перед сохранением параметров необходимо выбрать темы контроля в предыдущем диалоге"},
    {Msg::rsSelectFolder, u"rsSelectFolder", u"Выберите папку для хранения файла статистики:"},
    {Msg::rsQstFilesNotFound, u"rsQstFilesNotFound", u"Не найдено ни одного файла с вопросами"},
    {Msg::rsCaption, u"rsCaption", u"Квилант II - "},
    {Msg::rsControlMode, u"rsControlMode", u"Контроль знаний"},
    {Msg::rsTutorMode, u"rsTutorMode", u"Тренажёр"},
    {Msg::rsQstNumber, u"rsQstNumber", u"№%d из %d"},
    {Msg::rsStartLocalServer, u"rsStartLocalServer",
     u"Не найдено ни одного сервера статистики!\r\nЗапустить локально?"},
    // Asked where the statistics file cannot go to the trash.
    {Msg::rsDeleteStatistics, u"rsDeleteStatistics",
     u"Файл статистики нельзя переместить в корзину.\r\n"
     u"Удалить его без возможности восстановления?"},
    // Follows rsQstFilesNotFound: where the station looked, and what to do.
    {Msg::rsQstFilesFolder, u"rsQstFilesFolder",
     u"Положите файлы с вопросами (*.QST или *.QSZ) в папку %s и запустите программу снова."},
}}};
// Fails the build when any entry's id differs from its position, which entry() relies on to index
// by id.
static_assert(Messages.inOrder());

// Each call builds a new QString from the UTF-16 literal.
inline QString messageKey(Msg id)
{
    return Messages.key(id);
}
inline QString defaultMessage(Msg id)
{
    return Messages.defaultText(id);
}

} // namespace Foundation
