/*
 * Maps the property names of language files to setters on Qt objects. Vocabulary pairs each name
 * with a test of whether it applies to an owner and a setter. entryFor takes the first entry whose
 * name matches case-insensitively and whose test accepts the owner. find reports that entry's
 * spelling and, for Font, which has no setter, a font owner on the same object for the next names
 * of the path; set looks the entry up again and runs its setter. Setters that parse a value return
 * false, changing nothing, when it does not parse or is out of range.
 */
#include "PropertyVocabulary.h"

#include <foundation/ProfileData.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>

#include <array>

namespace Widgets {
namespace {

// Limits past which a language file would make a control unusable.
constexpr int MaxExtent = 10000;
constexpr int MaxFontPoints = 200;
// 200 points at 96 pixels per inch: 19200 / 72, cut by integer division to 266 pixels, the bound
// of a font Height in either sign.
constexpr int MaxFontPixels = MaxFontPoints * 96 / 72;

// Case-insensitive equality, used alike for property names, booleans, colour names, alignments and
// styles.
bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QWidget* widgetOf(const PropertyOwner& owner)
{
    return qobject_cast<QWidget*>(owner.object.data());
}

QWidget* componentWidget(const PropertyOwner& owner)
{
    return owner.isComponent() ? widgetOf(owner) : nullptr;
}

// A widget inside a window; the window itself cannot be hidden or disabled
// from a language file, which would leave a modal window nobody can close.
QWidget* controlWidget(const PropertyOwner& owner)
{
    QWidget* widget = componentWidget(owner);
    return widget && !widget->isWindow() ? widget : nullptr;
}

QAction* actionOf(const PropertyOwner& owner)
{
    return owner.isComponent() ? qobject_cast<QAction*>(owner.object.data()) : nullptr;
}

// Only True and False, in any case; any other text, such as 1 or yes, is no boolean.
std::optional<bool> parseBool(const QString& text)
{
    if (sameName(text, u"True"))
        return true;
    if (sameName(text, u"False"))
        return false;
    return std::nullopt;
}

std::optional<int> parseInRange(const QString& text, int low, int high)
{
    // Out of range is refused, not clamped: with a low bound of -10000, the text -10001 gives no
    // value.
    const auto value = Foundation::parseInteger(text);
    if (!value || *value < low || *value > high)
        return std::nullopt;
    return value;
}

// A colour as the toolkit writes it: a name such as clRed, or a number
// $00BBGGRR (decimal or hex); system colours (clBtnFace, or numbers with
// the high byte FF) are the current palette's matching colour.
std::optional<QColor> parseColor(const QString& text)
{
    struct Named
    {
        QStringView name;
        unsigned value;
    };
    static constexpr unsigned System = 0xFF000000u;
    static constexpr std::array<Named, 47> names{{
        {u"clBlack", 0x000000},
        {u"clMaroon", 0x000080},
        {u"clGreen", 0x008000},
        {u"clOlive", 0x008080},
        {u"clNavy", 0x800000},
        {u"clPurple", 0x800080},
        {u"clTeal", 0x808000},
        {u"clGray", 0x808080},
        {u"clSilver", 0xC0C0C0},
        {u"clRed", 0x0000FF},
        {u"clLime", 0x00FF00},
        {u"clYellow", 0x00FFFF},
        {u"clBlue", 0xFF0000},
        {u"clFuchsia", 0xFF00FF},
        {u"clAqua", 0xFFFF00},
        {u"clWhite", 0xFFFFFF},
        {u"clMoneyGreen", 0xC0DCC0},
        {u"clSkyBlue", 0xF0CAA6},
        {u"clCream", 0xF0FBFF},
        {u"clMedGray", 0xA4A0A0},
        {u"clLtGray", 0xC0C0C0},
        {u"clDkGray", 0x808080},
        {u"clScrollBar", System | 0},
        {u"clBackground", System | 1},
        {u"clActiveCaption", System | 2},
        {u"clInactiveCaption", System | 3},
        {u"clMenu", System | 4},
        {u"clWindow", System | 5},
        {u"clWindowFrame", System | 6},
        {u"clMenuText", System | 7},
        {u"clWindowText", System | 8},
        {u"clCaptionText", System | 9},
        {u"clActiveBorder", System | 10},
        {u"clInactiveBorder", System | 11},
        {u"clAppWorkSpace", System | 12},
        {u"clHighlight", System | 13},
        {u"clHighlightText", System | 14},
        {u"clBtnFace", System | 15},
        {u"clBtnShadow", System | 16},
        {u"clGrayText", System | 17},
        {u"clBtnText", System | 18},
        {u"clInactiveCaptionText", System | 19},
        {u"clBtnHighlight", System | 20},
        {u"cl3DDkShadow", System | 21},
        {u"cl3DLight", System | 22},
        {u"clInfoText", System | 23},
        {u"clInfoBk", System | 24},
    }};
    std::optional<unsigned> value;
    for (const Named& named : names) {
        if (sameName(text, named.name)) {
            value = named.value;
            break;
        }
    }
    // A text that names no colour is read as a number; when it is neither, there is no colour.
    if (!value) {
        const auto number = Foundation::parseInteger(text);
        if (!number)
            return std::nullopt;
        value = unsigned(*number);
    }
    // A high byte of FF marks a system colour, and its low 24 bits index roles: 0xFF000005 gives
    // roles[5], Base.
    if ((*value & System) == System) {
        // The system colour's index, as the palette role closest to it.
        static constexpr std::array<QPalette::ColorRole, 25> roles{
            QPalette::Window,
            QPalette::Window,
            QPalette::Highlight,
            QPalette::Window,
            QPalette::Window,
            QPalette::Base,
            QPalette::Shadow,
            QPalette::WindowText,
            QPalette::Text,
            QPalette::HighlightedText,
            QPalette::Window,
            QPalette::Window,
            QPalette::Dark,
            QPalette::Highlight,
            QPalette::HighlightedText,
            QPalette::Button,
            QPalette::Dark,
            QPalette::PlaceholderText,
            QPalette::ButtonText,
            QPalette::WindowText,
            QPalette::Light,
            QPalette::Shadow,
            QPalette::Midlight,
            QPalette::ToolTipText,
            QPalette::ToolTipBase,
        };
        const unsigned index = *value & 0xFFFFFFu;
        // Indexes of 25 and above name no role and give no colour.
        if (index >= roles.size())
            return std::nullopt;
        // Taken from a default QPalette, the application's palette, not from the widget's own.
        return QPalette().color(roles[index]);
    }
    if (*value > 0x02FFFFFFu) // only the palette-relative forms 01 and 02 besides RGB
        return std::nullopt;
    // The high byte 01 or 02 is dropped here: 0x00336699 and 0x02336699 both give red 0x99, green
    // 0x66 and blue 0x33.
    return QColor(int(*value & 0xFF), int((*value >> 8) & 0xFF), int((*value >> 16) & 0xFF));
}

// Only the horizontal part; setAlignment keeps the vertical part a widget already has.
std::optional<Qt::Alignment> parseAlignment(const QString& text)
{
    if (sameName(text, u"taLeftJustify"))
        return Qt::AlignLeft;
    if (sameName(text, u"taCenter"))
        return Qt::AlignHCenter;
    if (sameName(text, u"taRightJustify"))
        return Qt::AlignRight;
    return std::nullopt;
}

// A set of font styles written as names in brackets: [fsBold,fsItalic].
std::optional<QFont> parseStyles(QFont font, QString text)
{
    text = text.trimmed();
    if (text.startsWith(u'[') && text.endsWith(u']'))
        text = text.mid(1, text.size() - 2).trimmed();
    // All four styles are cleared first, so the value replaces the style set: [] or an empty text
    // gives a plain font, and [fsBold] drops an italic the font had.
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    if (text.isEmpty())
        return font;
    // One unknown name refuses the whole value, and the caller keeps the font as it was.
    for (const QString& item : text.split(u',')) {
        const QString name = item.trimmed();
        if (sameName(name, u"fsBold"))
            font.setBold(true);
        else if (sameName(name, u"fsItalic"))
            font.setItalic(true);
        else if (sameName(name, u"fsUnderline"))
            font.setUnderline(true);
        else if (sameName(name, u"fsStrikeOut"))
            font.setStrikeOut(true);
        else
            return std::nullopt;
    }
    return font;
}

// A tab page sits in the tab widget's inner stack, so its grandparent is the tab widget; indexOf
// confirms that the page is one of its tabs and not some other child.
QTabWidget* tabsHolding(QWidget* page)
{
    QWidget* stack = page->parentWidget();
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    return tabs && tabs->indexOf(page) >= 0 ? tabs : nullptr;
}

// --- Properties of components ---

bool hasCaption(const PropertyOwner& owner)
{
    // Every action has a caption; of widgets, only windows, buttons, labels, group boxes and tab
    // pages do.
    if (actionOf(owner))
        return true;
    QWidget* w = componentWidget(owner);
    return w && (w->isWindow() || qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w) ||
                 qobject_cast<QGroupBox*>(w) || tabsHolding(w));
}

bool setCaption(const PropertyOwner& owner, const QString& value)
{
    if (QAction* action = actionOf(owner)) {
        action->setText(value);
    } else if (auto* menu = qobject_cast<QMenu*>(owner.object.data())) {
        menu->setTitle(value);
    } else if (auto* button = qobject_cast<QAbstractButton*>(owner.object.data())) {
        button->setText(value);
    } else if (auto* label = qobject_cast<QLabel*>(owner.object.data())) {
        // Plain text, so a caption from a language file that looks like HTML is shown as written.
        label->setTextFormat(Qt::PlainText);
        label->setText(value);
    } else if (auto* box = qobject_cast<QGroupBox*>(owner.object.data())) {
        box->setTitle(value);
    } else if (QWidget* w = widgetOf(owner); w && w->isWindow()) {
        w->setWindowTitle(value);
    } else if (QTabWidget* tabs = w ? tabsHolding(w) : nullptr) {
        tabs->setTabText(tabs->indexOf(w), value);
    } else {
        return false;
    }
    return true;
}

bool hasHint(const PropertyOwner& owner)
{
    return componentWidget(owner) || actionOf(owner);
}

// "short|long": the tooltip before the bar, the status tip after it; without
// a bar both are the whole text.
bool setHint(const PropertyOwner& owner, const QString& value)
{
    // Only the first bar splits: "Save|Save the file|now" gives the tooltip "Save" and the status
    // tip "Save the file|now".
    const qsizetype bar = value.indexOf(u'|');
    const QString shortHint = bar < 0 ? value : value.left(bar);
    const QString longHint = bar < 0 ? value : value.mid(bar + 1);
    if (QAction* action = actionOf(owner)) {
        action->setToolTip(shortHint);
        action->setStatusTip(longHint);
    } else {
        // hasHint accepted the owner, so without an action this is a component widget.
        QWidget* w = componentWidget(owner);
        w->setToolTip(shortHint);
        w->setStatusTip(longHint);
    }
    return true;
}

bool hasText(const PropertyOwner& owner)
{
    QWidget* w = componentWidget(owner);
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w);
}

bool setText(const PropertyOwner& owner, const QString& value)
{
    QObject* o = owner.object.data();
    // entryFor sends an owner here only after hasText accepted it, so the last cast below cannot
    // be null.
    if (auto* edit = qobject_cast<QLineEdit*>(o))
        edit->setText(value);
    else if (auto* combo = qobject_cast<QComboBox*>(o))
        combo->setCurrentText(value);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(o))
        plain->setPlainText(value);
    else
        qobject_cast<QTextEdit*>(o)->setPlainText(value);
    return true;
}

bool isWidget(const PropertyOwner& owner)
{
    return componentWidget(owner);
}

bool isControlOrAction(const PropertyOwner& owner)
{
    return controlWidget(owner) || actionOf(owner);
}

bool setColor(const PropertyOwner& owner, const QString& value)
{
    const auto color = parseColor(value);
    if (!color)
        return false;
    QWidget* w = widgetOf(owner);
    QPalette palette = w->palette();
    // The background role of the widget's kind; autoFillBackground makes the widget fill itself
    // with it.
    palette.setColor(w->backgroundRole(), *color);
    w->setPalette(palette);
    w->setAutoFillBackground(true);
    return true;
}

// One setter for both Visible and Enabled: an action gets ActionSetter, otherwise a control
// widget, never a window, as isControlOrAction ensures, gets Setter.
template <void (QWidget::*Setter)(bool), void (QAction::*ActionSetter)(bool)>
bool setFlag(const PropertyOwner& owner, const QString& value)
{
    const auto flag = parseBool(value);
    if (!flag)
        return false;
    if (QAction* action = actionOf(owner))
        (action->*ActionSetter)(*flag);
    else
        (controlWidget(owner)->*Setter)(*flag);
    return true;
}

bool setLeft(const PropertyOwner& owner, const QString& value)
{
    // A position from -10000 to 10000; the other coordinate stays.
    const auto x = parseInRange(value, -MaxExtent, MaxExtent);
    if (!x)
        return false;
    QWidget* w = widgetOf(owner);
    w->move(*x, w->y());
    return true;
}

bool setTop(const PropertyOwner& owner, const QString& value)
{
    const auto y = parseInRange(value, -MaxExtent, MaxExtent);
    if (!y)
        return false;
    QWidget* w = widgetOf(owner);
    w->move(w->x(), *y);
    return true;
}

// Sets one extent of a widget; a window's outer extent includes the frame
// the window system drew around it. A widget of fixed size keeps it fixed.
bool setExtent(const PropertyOwner& owner, const QString& value, Qt::Orientation orientation,
               bool outer)
{
    // Negative extents are refused; 0 to 10000 pass.
    const auto extent = parseInRange(value, 0, MaxExtent);
    if (!extent)
        return false;
    QWidget* w = widgetOf(owner);
    const bool horizontal = orientation == Qt::Horizontal;
    int size = *extent;
    // An outer extent of a window loses the frame: a Width of 800 for an 800-wide window whose
    // frame is 816 wide gives 800 - 16 = 784.
    if (outer && w->isWindow()) {
        const QRect frame = w->frameGeometry();
        size -= horizontal ? frame.width() - w->width() : frame.height() - w->height();
        // A value smaller than the frame itself is refused.
        if (size < 0)
            return false;
    }
    if (horizontal) {
        // Equal minimum and maximum mean a fixed extent. setFixedWidth moves both bounds, where
        // resize alone would stay held between them.
        if (w->minimumWidth() == w->maximumWidth())
            w->setFixedWidth(size);
        else
            w->resize(size, w->height());
    } else {
        if (w->minimumHeight() == w->maximumHeight())
            w->setFixedHeight(size);
        else
            w->resize(w->width(), size);
    }
    return true;
}

// Width and Height are outer extents, ClientWidth and ClientHeight the inner ones; for a widget
// that is no window they are the same.
bool setWidth(const PropertyOwner& o, const QString& v)
{
    return setExtent(o, v, Qt::Horizontal, true);
}
bool setHeight(const PropertyOwner& o, const QString& v)
{
    return setExtent(o, v, Qt::Vertical, true);
}
bool setClientWidth(const PropertyOwner& o, const QString& v)
{
    return setExtent(o, v, Qt::Horizontal, false);
}
bool setClientHeight(const PropertyOwner& o, const QString& v)
{
    return setExtent(o, v, Qt::Vertical, false);
}

bool hasAlignment(const PropertyOwner& owner)
{
    QWidget* w = componentWidget(owner);
    return qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w);
}

bool setAlignment(const PropertyOwner& owner, const QString& value)
{
    const auto horizontal = parseAlignment(value);
    if (!horizontal)
        return false;
    if (auto* label = qobject_cast<QLabel*>(owner.object.data())) {
        // Only the horizontal bits are replaced: a label aligned right and vertically centred that
        // is given taCenter stays vertically centred.
        label->setAlignment((label->alignment() & ~Qt::AlignHorizontal_Mask) | *horizontal);
    } else {
        // hasAlignment leaves only a line edit here.
        auto* edit = qobject_cast<QLineEdit*>(owner.object.data());
        edit->setAlignment((edit->alignment() & ~Qt::AlignHorizontal_Mask) | *horizontal);
    }
    return true;
}

// --- Properties of a widget's font ---

bool isFont(const PropertyOwner& owner)
{
    // Only the owner that find makes for Font, with font set, reaches Name, Size, Style and the
    // font's Height and Color.
    return owner.font && widgetOf(owner);
}

// Works on a copy of the widget's font and sets it back only when CHANGE returns true, so a
// refused value leaves the font as it was.
template <typename Change> bool changeFont(const PropertyOwner& owner, Change change)
{
    QWidget* w = widgetOf(owner);
    QFont font = w->font();
    if (!change(font))
        return false;
    w->setFont(font);
    return true;
}

bool setFontName(const PropertyOwner& owner, const QString& value)
{
    return changeFont(owner, [&](QFont& font) {
        // The value becomes the font's only family; any text is taken.
        font.setFamilies({value});
        return true;
    });
}

bool setFontSize(const PropertyOwner& owner, const QString& value)
{
    // 1 to 200 points.
    const auto points = parseInRange(value, 1, MaxFontPoints);
    return points && changeFont(owner, [&](QFont& font) {
               font.setPointSize(*points);
               return true;
           });
}

// Negative: the height of the characters; positive: of the character cell.
// Both are taken as the font's pixel size.
bool setFontHeight(const PropertyOwner& owner, const QString& value)
{
    // -266 to 266, with 0 refused; -13 and 13 both give 13 pixels.
    const auto pixels = parseInRange(value, -MaxFontPixels, MaxFontPixels);
    return pixels && *pixels != 0 && changeFont(owner, [&](QFont& font) {
               font.setPixelSize(std::abs(*pixels));
               return true;
           });
}

bool setFontStyle(const PropertyOwner& owner, const QString& value)
{
    return changeFont(owner, [&](QFont& font) {
        const auto styled = parseStyles(font, value);
        if (styled)
            font = *styled;
        return styled.has_value();
    });
}

bool setFontColor(const PropertyOwner& owner, const QString& value)
{
    const auto color = parseColor(value);
    if (!color)
        return false;
    QWidget* w = widgetOf(owner);
    QPalette palette = w->palette();
    // The foreground role, where setColor sets the background role of the same palette.
    palette.setColor(w->foregroundRole(), *color);
    w->setPalette(palette);
    return true;
}

// One word of the vocabulary: its name, the test of whether it applies to an owner, and its
// setter.
struct Entry
{
    QStringView name;
    bool (*applies)(const PropertyOwner&);
    bool (*set)(const PropertyOwner&, const QString&); // null: an object property
};

bool setAccessibleName(const PropertyOwner& owner, const QString& value)
{
    // Any component widget, windows included, takes an accessible name.
    widgetOf(owner)->setAccessibleName(value);
    return true;
}

// Where a name appears twice, as Height and Color do, the first entry whose test accepts the owner
// wins, so the widget's own entries come before the font's.
constexpr std::array<Entry, 20> Vocabulary{{
    {u"Caption", hasCaption, setCaption},
    {u"Hint", hasHint, setHint},
    {u"Text", hasText, setText},
    {u"Font", isWidget, nullptr},
    {u"Color", isWidget, setColor},
    {u"Visible", isControlOrAction, setFlag<&QWidget::setVisible, &QAction::setVisible>},
    {u"Enabled", isControlOrAction, setFlag<&QWidget::setEnabled, &QAction::setEnabled>},
    {u"Left", isWidget, setLeft},
    {u"Top", isWidget, setTop},
    {u"Width", isWidget, setWidth},
    {u"Height", isWidget, setHeight},
    {u"ClientWidth", isWidget, setClientWidth},
    {u"ClientHeight", isWidget, setClientHeight},
    {u"Alignment", hasAlignment, setAlignment},
    {u"AccessibleName", isWidget, setAccessibleName},
    {u"Name", isFont, setFontName},
    {u"Size", isFont, setFontSize},
    {u"Height", isFont, setFontHeight},
    {u"Style", isFont, setFontStyle},
    {u"Color", isFont, setFontColor},
}};

const Entry* entryFor(const PropertyOwner& owner, const QString& name)
{
    for (const Entry& entry : Vocabulary) {
        // Name first, then the test; a name whose every entry refuses the owner gives null.
        if (sameName(name, entry.name) && entry.applies(owner))
            return &entry;
    }
    return nullptr;
}

} // namespace

std::optional<PropertyVocabulary::Found> PropertyVocabulary::find(const PropertyOwner& owner,
                                                                  const QString& name)
{
    const Entry* entry = entryFor(owner, name);
    if (!entry)
        return std::nullopt;
    // The entry's own spelling, whatever case the file used.
    Found found{entry->name.toString(), std::nullopt};
    // Font has no setter: its result is an owner on the same object with the font flag set, for
    // the names that follow it in the path.
    if (!entry->set)
        found.object = PropertyOwner{owner.object, true};
    return found;
}

bool PropertyVocabulary::set(const PropertyOwner& owner, const QString& name, const QString& value)
{
    const Entry* entry = entryFor(owner, name);
    // False for an unknown or refused name, for Font given a value itself, and for a value the
    // setter refuses.
    return entry && entry->set && entry->set(owner, value);
}

} // namespace Widgets
