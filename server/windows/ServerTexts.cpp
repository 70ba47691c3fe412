#include "ServerTexts.h"

#include <foundation/Language.h>

#include <array>

namespace Server {
namespace {

struct TextInfo
{
    ServerText id;
    const char16_t* key;
    const char16_t* defaultText;
};

constexpr std::array<TextInfo, 14> Texts{{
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
}};

// Each text sits at its id's place.
static_assert([] {
    for (std::size_t i = 0; i < Texts.size(); ++i) {
        if (std::size_t(Texts[i].id) != i)
            return false;
    }
    return true;
}());

const TextInfo& info(ServerText id)
{
    return Texts[std::size_t(id)];
}

} // namespace

QString serverText(const Foundation::TLanguage& language, ServerText id)
{
    return language.GetMessage(QString::fromUtf16(info(id).key),
                               QString::fromUtf16(info(id).defaultText));
}

QString formatServerText(const Foundation::TLanguage& language, ServerText id,
                         const QList<Foundation::FormatArg>& args)
{
    return Foundation::formatMessage(serverText(language, id),
                                     QString::fromUtf16(info(id).defaultText), args);
}

} // namespace Server
