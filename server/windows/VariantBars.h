#pragma once

#include <server/analysis/ItemAnalysis.h>

#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

namespace Server {

// The variants of one question, a row each: a tick for a right variant, the
// variant's text (bold when right), a bar as long as the share of answers
// that chose it, and that share in percent. Right variants' bars are green,
// wrong ones' red, so a wrong variant that half the class chose is the long
// red bar; the tick and the bold text say the same without colour.
//
// The texts come from the stations and are only ever drawn as plain text.
// The widget takes the keyboard focus, and gives assistive technology the
// whole picture as its accessible description, a sentence a variant.
class VariantBars : public QWidget
{
    Q_OBJECT

public:
    explicit VariantBars(QWidget* parent = nullptr);

    void setVariants(const QList<QuestionStats::Variant>& variants);
    const QList<QuestionStats::Variant>& variants() const { return m_variants; }

    // The words the description calls a right and a wrong variant (a
    // language's); empty keeps the built-in ones.
    void setWords(const QString& right, const QString& wrong);
    // Variant ROW in words: its text, right or wrong, and its share.
    QString describe(int row) const;

    // Where row ROW's bar would be at 100 %, and its bar as drawn; empty
    // outside the rows.
    QRect trackRect(int row) const;
    QRect barRect(int row) const;
    // The row at POINT; -1 for none.
    int rowAt(QPoint point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    static const QColor& rightColor();
    static const QColor& wrongColor();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct RowGeometry
    {
        QRect row;
        QRect mark;
        QRect text;
        QRect track;
        QRect percent;
    };
    QList<RowGeometry> layoutRows(int width) const;
    // The text drawn for a variant: cut when it is very long.
    static QString shownText(const QString& text);
    QFont textFont(bool right) const;
    void updateDescription();

    QList<QuestionStats::Variant> m_variants;
    QString m_rightWord;
    QString m_wrongWord;
};

} // namespace Server
