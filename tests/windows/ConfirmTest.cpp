/*
 * Tests the confirmation form and the two helpers built on it: AskYesNo shows the form modally and
 * returns whether Yes was chosen, and ShowNotice shows a text under a given caption with one OK
 * button. A modal run is driven by whenModal, whose callback is set before the blocking call and
 * is given the form once it is shown modally; the callback reads what is on screen and then
 * answers. Every test creates a ProgramFolder first. A language file written into it changes the
 * form's own texts, but not the texts the caller passes in.
 */
#include "WindowTestUtil.h"

#include <widgets/FrmConfirm.h>
#include <widgets/Language.h>
#include <widgets/WindowNotices.h>

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using WindowTest::accessibleNames;
using WindowTest::ProgramFolder;
using WindowTest::whenModal;

namespace {

// Looks up a push button of the form by object name, such as BtnYes or BtnNo.
QPushButton* button(QWidget* form, const char* name)
{
    return form->findChild<QPushButton*>(QLatin1String(name));
}

// The label that holds the question or notice text.
QLabel* label(QWidget* form)
{
    return form->findChild<QLabel*>(QStringLiteral("LblConfirm"));
}

} // namespace

class ConfirmTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs one way of answering with the result AskYesNo must return. Only Enter and the
    // Yes button give true; No, Esc and closing the window all give false.
    void askYesNo_data()
    {
        QTest::addColumn<std::function<void(QWidget*)>>("answer");
        QTest::addColumn<bool>("yes");
        using Answer = std::function<void(QWidget*)>;
        QTest::newRow("Enter") << Answer([](QWidget* f) { QTest::keyClick(f, Qt::Key_Return); })
                               << true;
        QTest::newRow("Yes button")
            << Answer([](QWidget* f) { QTest::mouseClick(button(f, "BtnYes"), Qt::LeftButton); })
            << true;
        QTest::newRow("No button")
            << Answer([](QWidget* f) { QTest::mouseClick(button(f, "BtnNo"), Qt::LeftButton); })
            << false;
        QTest::newRow("Esc") << Answer([](QWidget* f) { QTest::keyClick(f, Qt::Key_Escape); })
                             << false;
        QTest::newRow("close box") << Answer([](QWidget* f) { f->close(); }) << false;
    }

    void askYesNo()
    {
        QFETCH(std::function<void(QWidget*)>, answer);
        QFETCH(bool, yes);
        ProgramFolder folder;
        QString shown;
        // Reads the label before answering, so the test also proves the question reached the form.
        whenModal([&](QWidget* form) {
            shown = label(form)->text();
            answer(form);
        });
        QCOMPARE(Widgets::AskYesNo(QStringLiteral("Выйти?")), yes);
        QCOMPARE(shown, QStringLiteral("Выйти?"));
    }

    void formAsBuilt()
    {
        ProgramFolder folder;
        Widgets::TFrmConfirm form;
        form.setQuestion(QStringLiteral("Вопрос"));
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(form.objectName(), QStringLiteral("FrmConfirm"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Подвердите"));
        // Fixed pixel size; longQuestionWrapsWithinTheLabel relies on it too.
        QCOMPARE(form.size(), QSize(368, 71));
        QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
        // Yes holds focus when the form is shown, which is why Enter in askYesNo answers Yes.
        QCOMPARE(QApplication::focusWidget(), button(&form, "BtnYes"));
        QCOMPARE(button(&form, "BtnYes")->text(), QStringLiteral("&Да"));
        QCOMPARE(button(&form, "BtnNo")->text(), QStringLiteral("&Нет"));
        // Accessible names drop the & mnemonic marker that the button texts keep.
        QCOMPARE(accessibleNames(&form, QAccessible::Button),
                 (QStringList{QStringLiteral("Да"), QStringLiteral("Нет")}));
        QCOMPARE(accessibleNames(&form, QAccessible::StaticText),
                 QStringList{QStringLiteral("Вопрос")});
    }

    // A long question wraps within the label's 281 pixels; the rest of it
    // is cut by the label's 57 pixels, and the form keeps its size.
    void longQuestionWrapsWithinTheLabel()
    {
        ProgramFolder folder;
        Widgets::TFrmConfirm form;
        const QString question =
            QStringLiteral("Вы действительно хотите завершить работу? ").repeated(8);
        form.setQuestion(question);
        form.show();
        QLabel* text = label(&form);
        // Label geometry is fixed at 281 by 57 pixels from (8,7), whatever the length of the text.
        QCOMPARE(text->geometry(), QRect(8, 7, 281, 57));
        QVERIFY(text->wordWrap());
        // Its preferred height at 281 pixels is over two text lines, which shows the text wraps;
        // the height it gets stays 57.
        QVERIFY(text->heightForWidth(281) > text->fontMetrics().height() * 2);
        QCOMPARE(form.size(), QSize(368, 71));
    }

    void noticeHasOneOkButtonAndTheCaption()
    {
        ProgramFolder folder;
        QString title;
        QStringList buttons;
        whenModal([&](QWidget* form) {
            title = form->windowTitle();
            buttons = accessibleNames(form, QAccessible::Button);
            // Return dismisses the notice, so ShowNotice returns.
            QTest::keyClick(form, Qt::Key_Return);
        });
        Widgets::ShowNotice(QStringLiteral("Сдайте работу"),
                            QStringLiteral("Сообщение от TEACHER"));
        QCOMPARE(title, QStringLiteral("Сообщение от TEACHER"));
        QCOMPARE(buttons, QStringList{QStringLiteral("OK")});
    }

    // A language file translates the form on activation, but never the
    // caller's question, the notice's caption or its OK button.
    void translatedOnActivationKeepingTheCallersTexts()
    {
        ProgramFolder folder;
        // The file sets every text of the form, the label included, so the test can see which
        // texts survive.
        folder.write(QStringLiteral("Kvilant2.lng"), QStringLiteral("[FrmConfirm]\n"
                                                                    "Caption=Confirm\n"
                                                                    "LblConfirm.Caption=?\n"
                                                                    "BtnYes.Caption=&Yes\n"
                                                                    "BtnNo.Caption=&No\n"));
        QStringList seen;
        whenModal([&](QWidget* form) {
            seen << form->windowTitle() << label(form)->text() << button(form, "BtnYes")->text()
                 << button(form, "BtnNo")->text();
            QTest::keyClick(form, Qt::Key_Escape);
        });
        // Escape answers No, so the call returns false.
        QVERIFY(!Widgets::AskYesNo(QStringLiteral("Выйти?")));
        // Title and buttons come from the file; the label keeps the caller's question, not "?".
        QCOMPARE(seen, (QStringList{QStringLiteral("Confirm"), QStringLiteral("Выйти?"),
                                    QStringLiteral("&Yes"), QStringLiteral("&No")}));

        seen.clear();
        whenModal([&](QWidget* form) {
            seen << form->windowTitle() << label(form)->text() << button(form, "BtnYes")->text();
            QTest::keyClick(form, Qt::Key_Return);
        });
        Widgets::ShowNotice(QStringLiteral("Текст"), QStringLiteral("Сообщение от A"));
        // With the same file present, the notice keeps the caller's caption and text and an
        // untranslated OK.
        QCOMPARE(seen, (QStringList{QStringLiteral("Сообщение от A"), QStringLiteral("Текст"),
                                    QStringLiteral("OK")}));
    }

    // The shipped English files, found in the package's data folder by an
    // English locale alone.
    void englishLocaleFindsTheShippedFiles_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("en_US") << "en_US";
        QTest::newRow("en_GB") << "en_GB";
        QTest::newRow("en_AU") << "en_AU";
    }

    void englishLocaleFindsTheShippedFiles()
    {
        QFETCH(QString, locale);
        // The folder is made for the locale's language abbreviation; all three English locales
        // must reach the same shipped files.
        ProgramFolder folder(Foundation::Locale::fromName(locale).languageAbbreviation);
        Widgets::TFrmConfirm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(form.windowTitle(), QStringLiteral("Confirm"));
        QCOMPARE(button(&form, "BtnYes")->text(), QStringLiteral("&Yes"));
        // The form's language object also supplies messages by key; one shipped message is checked
        // here.
        QCOMPARE(form.language()->GetMessage(QStringLiteral("rsConfirmClose"), QString()),
                 QStringLiteral("Do you really want to quit the program?"));
    }
};

QTEST_MAIN(ConfirmTest)
#include "ConfirmTest.moc"
