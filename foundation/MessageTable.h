#pragma once

#include "Formatter.h"

#include <QString>

#include <array>
#include <cstddef>

namespace Foundation {

// One message of a program: its id, the key under which a language file's
// "-Messages-" section may replace it, and its built-in text.
template <typename Id> struct MessageEntry
{
    Id id;
    const char16_t* key;
    const char16_t* defaultText;
};

// A program's messages, each at its id's place (a table declares
// static_assert(table.inOrder())). LANGUAGE is anything with the language
// file's GetMessage(key, defaultText), which falls back to the built-in
// text where the file's conversions differ.
template <typename Id, std::size_t N> struct MessageTable
{
    std::array<MessageEntry<Id>, N> entries;

    constexpr bool inOrder() const
    {
        for (std::size_t i = 0; i < N; ++i) {
            if (std::size_t(entries[i].id) != i)
                return false;
        }
        return true;
    }

    const MessageEntry<Id>& entry(Id id) const { return entries[std::size_t(id)]; }
    QString key(Id id) const { return QString::fromUtf16(entry(id).key); }
    QString defaultText(Id id) const { return QString::fromUtf16(entry(id).defaultText); }

    template <typename Language> QString text(const Language& language, Id id) const
    {
        return language.GetMessage(key(id), defaultText(id));
    }

    template <typename Language>
    QString format(const Language& language, Id id, const QList<FormatArg>& args,
                   const Locale& locale = Locale::current()) const
    {
        return formatMessage(text(language, id), defaultText(id), args, locale);
    }
};

} // namespace Foundation
