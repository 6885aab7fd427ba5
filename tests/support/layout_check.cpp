#include "layout_check.h"

#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStandardItemModel>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>

#include <QDir>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>

#include "platform/flexgrid.h"
#include "platform/messages.h"
#include "platform/maskedbox.h"
#include "platform/typing.h"

namespace layout {

namespace {

// Widgets drawn as one control: what they hold inside is their own business.
bool isComposite(const QWidget* w)
{
    return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QCalendarWidget*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QMenuBar*>(w) ||
           qobject_cast<const QTabBar*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           qobject_cast<const QProgressBar*>(w) || qobject_cast<const QAbstractButton*>(w);
}

bool isInternal(const QWidget* w) { return w->objectName().startsWith(QLatin1String("qt_")); }

// The visible controls of the window, parents before children.
void collect(QWidget* window, QWidget* parent, QList<QWidget*>& out)
{
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || !w->isVisibleTo(window))
            continue;
        // A tab widget's own bar is named as Qt's, but its titles are the window's.
        if (!isInternal(w) || qobject_cast<QTabBar*>(w))
            out << w;
        if (!isComposite(w))
            collect(window, w, out);
    }
}

QString nameOf(const QWidget* w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    QString text;
    if (auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!text.isEmpty())
        name += QStringLiteral(" \"") + text + QLatin1Char('"');
    return name;
}

QRect inWindow(const QWidget* w, const QWidget* window)
{
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

// A caption as drawn: "&&" is an ampersand, a single "&" marks the mnemonic and is not drawn.
QString drawnText(const QString& caption)
{
    QString out;
    out.reserve(caption.size());
    for (int i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&'))
                out += QLatin1Char('&'), ++i;
            continue;
        }
        out += caption.at(i);
    }
    return out;
}

int widestLine(const QFontMetrics& fm, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, fm.horizontalAdvance(line));
    return widest;
}

QString tooWide(const QString& text, int needs, int room)
{
    return QStringLiteral("text \"%1\" needs %2 px, has %3").arg(text).arg(needs).arg(room);
}

// The style the program's look wraps, alone: it lays a caption out in the painter's direction.
QStyle* plainStyle()
{
    static std::unique_ptr<QStyle> plain;
    const QStyle* style = QApplication::style();
    const auto* look = qobject_cast<const QProxyStyle*>(style);
    const QString name = look ? look->baseStyle()->name() : style->name();
    if (!plain || plain->name() != name)
        plain.reset(QStyleFactory::create(name));
    return plain.get();
}

// A caption with no Persian letter is laid out in its own control's direction (a tab's: its
// page's). Drawn through the control's style by a painter as widgets paint (in the application's
// direction), it must paint what the plain style paints with a painter in the control's direction:
// ".Other inf" for "Other inf." on a left-to-right page, or an unmirrored "|<" in a right-to-left
// row (pointing away from its record), fails.
void checkCaptionDirection(const QWidget* w, QStyle::ControlElement element, QStyleOption& opt,
                           const QString& caption, Qt::LayoutDirection direction, QStringList& out)
{
    for (const QChar c : caption)
        if (c.direction() == QChar::DirR || c.direction() == QChar::DirAL)
            return;
    if (drawnText(caption).trimmed().isEmpty())
        return;
    const QFontMetrics fm(w->font());
    opt.rect = QRect(0, 0, fm.horizontalAdvance(caption) + 24, fm.height() + 8);
    opt.palette.setColor(QPalette::ButtonText, Qt::black);
    opt.palette.setColor(QPalette::WindowText, Qt::black);
    opt.state |= QStyle::State_Enabled;
    opt.state &= ~QStyle::State_HasFocus;
    auto paint = [&](const QStyle* style, Qt::LayoutDirection painted) {
        QImage image(opt.rect.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setLayoutDirection(painted);
        p.setFont(w->font());
        p.setPen(Qt::black);
        style->drawControl(element, &opt, &p, w);
        return image;
    };
    const QImage drawn = paint(w->style(), QGuiApplication::layoutDirection());  // as a widget's painter has it
    const QStyle* plain = plainStyle();
    if (!plain)
        return;
    const QImage expected = paint(plain, direction);
    if (drawn != expected)
        out << QStringLiteral("caption \"%1\" is not laid out %2 as its control is")
                   .arg(drawnText(caption),
                        direction == Qt::LeftToRight ? QStringLiteral("left to right") : QStringLiteral("right to left"));
}

void checkButtonCaption(const QWidget* w, const QString& caption, QStringList& out)
{
    QStyleOptionButton opt;
    opt.initFrom(w);
    opt.text = caption;
    checkCaptionDirection(w, QStyle::CE_PushButtonLabel, opt, caption, w->layoutDirection(), out);
}

void checkLabel(const QLabel* l, QStringList& out)
{
    if (l->text().isEmpty() || l->pixmap().cacheKey() != 0)
        return;
    const QFontMetrics fm = l->fontMetrics();
    int indent = l->indent();
    if (indent < 0)
        indent = l->frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const int roomWidth = room.width() - ((l->alignment() & Qt::AlignHCenter) ? 0 : indent);
    const bool rich = l->textFormat() == Qt::RichText ||
                      (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(l->font());
        doc.setDocumentMargin(0);
        doc.setHtml(l->text());
        if (l->wordWrap()) {
            doc.setTextWidth(roomWidth);
            if (doc.size().height() > room.height())
                out << QStringLiteral("text \"%1\" needs %2 px of height, has %3")
                           .arg(l->text()).arg(qCeil(doc.size().height())).arg(room.height());
        } else if (qCeil(doc.idealWidth()) > roomWidth) {
            out << tooWide(l->text(), qCeil(doc.idealWidth()), roomWidth);
        }
        return;
    }
    if (l->wordWrap()) {
        const QRect needs = fm.boundingRect(QRect(0, 0, roomWidth, 100000),
                                            Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, l->text());
        if (needs.width() > roomWidth)
            out << tooWide(l->text(), needs.width(), roomWidth);
        else if (needs.height() > room.height())
            out << QStringLiteral("text \"%1\" needs %2 px of height, has %3")
                       .arg(l->text()).arg(needs.height()).arg(room.height());
        return;
    }
    const int needs = widestLine(fm, l->text());
    if (needs > roomWidth)
        out << tooWide(l->text(), needs, roomWidth);
}

void checkButton(QAbstractButton* b, QStringList& out)
{
    const QString text = drawnText(b->text());
    if (text.isEmpty())
        return;
    const QFontMetrics fm = b->fontMetrics();
    int needs = widestLine(fm, text);
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    int room = 0;
    if (qobject_cast<QCheckBox*>(b)) {
        room = b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b).width();
    } else if (qobject_cast<QRadioButton*>(b)) {
        room = b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b).width();
    } else if (auto* p = qobject_cast<QPushButton*>(b)) {
        if (p->isFlat())
            opt.features |= QStyleOptionButton::Flat;
        if (p->isDefault())
            opt.features |= QStyleOptionButton::DefaultButton;
        room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width();
    } else {
        room = b->contentsRect().width() - 6;
    }
    if (!b->icon().isNull())
        needs += b->iconSize().width() + 4;
    if (needs > room)
        out << tooWide(text, needs, room);
    checkButtonCaption(b, b->text(), out);
}

void checkGroupBox(const QGroupBox* g, QStringList& out)
{
    const QString title = drawnText(g->title());
    if (title.isEmpty())
        return;
    const int needs = g->fontMetrics().horizontalAdvance(title) + 12;
    if (needs > g->width())
        out << tooWide(title, needs, g->width());
    checkButtonCaption(g, g->title(), out);
}

// The header row of a view: each shown section's text within the section.
void checkHeader(const QAbstractItemView* view, const QHeaderView* h, QStringList& out)
{
    if (!h || !h->isVisible() || !view->model())
        return;
    const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    for (int i = 0; i < h->count(); ++i) {
        if (h->isSectionHidden(i) || h->sectionSize(i) <= 0)
            continue;
        const QString text = view->model()->headerData(i, h->orientation(), Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        const QVariant f = view->model()->headerData(i, h->orientation(), Qt::FontRole);
        const QFontMetrics fm(f.isValid() ? f.value<QFont>() : h->font());
        const int needs = fm.horizontalAdvance(text) + 2 * margin;
        if (needs > h->sectionSize(i))
            out << QStringLiteral("header %1 ").arg(i) + tooWide(text, needs, h->sectionSize(i));
    }
}

// The grid's fixed rows are its header: each cell of a shown column holds its text.
void checkGridHeader(const platform::FlexGrid* g, QStringList& out)
{
    const int margin = static_cast<const QWidget*>(g)->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
    for (int r = 0; r < g->FixedRows(); ++r) {
        if (g->isRowHidden(r) || g->rowHeight(r) <= 0)
            continue;
        for (int c = 0; c < g->columnCount(); ++c) {
            // A column of a pixel or less is the grid's way of hiding it.
            if (g->isColumnHidden(c) || g->columnWidth(c) <= 1)
                continue;
            const QTableWidgetItem* it = g->item(r, c);
            if (!it || it->text().isEmpty())
                continue;
            const QFontMetrics fm(it->data(Qt::FontRole).isValid() ? it->font() : g->font());
            const int needs = widestLine(fm, it->text()) + 2 * margin;
            if (needs > g->columnWidth(c))
                out << QStringLiteral("header cell (%1, %2) ").arg(r).arg(c) +
                           tooWide(it->text(), needs, g->columnWidth(c));
        }
    }
}

void checkMenuBar(const QMenuBar* mb, QStringList& out)
{
    if (auto* ext = mb->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button")))
        if (ext->isVisible())
            out << QStringLiteral("the menu bar has no room for all its titles");
    const QFontMetrics fm = mb->fontMetrics();
    for (QAction* a : mb->actions()) {
        if (!a->isVisible() || a->isSeparator())
            continue;
        const QString text = drawnText(a->text());
        const QRect g = mb->actionGeometry(a);
        if (g.isEmpty() || !mb->rect().contains(g)) {
            out << QStringLiteral("menu title \"%1\" lies outside the menu bar").arg(text);
            continue;
        }
        const int needs = fm.horizontalAdvance(text);
        if (needs > g.width())
            out << QStringLiteral("menu title ") + tooWide(text, needs, g.width());
    }
}

// Tab titles: every tab on the bar, none elided or behind scroll buttons.
void checkTabBar(const QTabBar* bar, QStringList& out)
{
    for (QToolButton* b : bar->findChildren<QToolButton*>())
        if (b->isVisible())
            out << QStringLiteral("the tab bar has no room for all its tabs");
    const QFontMetrics fm = bar->fontMetrics();
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i))
            continue;
        const QString text = drawnText(bar->tabText(i));
        const QRect r = bar->tabRect(i);
        if (!bar->rect().contains(r)) {
            out << QStringLiteral("tab \"%1\" lies outside its bar").arg(text);
            continue;
        }
        const int needs = fm.horizontalAdvance(text) + bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
        if (needs > r.width())
            out << QStringLiteral("tab ") + tooWide(text, needs, r.width());
        QStyleOptionTab opt;
        opt.initFrom(bar);
        opt.shape = bar->shape();
        opt.text = bar->tabText(i);
        const auto* tabs = qobject_cast<const QTabWidget*>(bar->parentWidget());
        const QWidget* page = tabs ? tabs->widget(i) : nullptr;
        checkCaptionDirection(bar, QStyle::CE_TabBarTabLabel, opt, opt.text,
                              page ? page->layoutDirection() : bar->layoutDirection(), out);
    }
}

// --- Persian text from the right edge -------------------------------------------------------

// A box for Persian text: one that reads right to left and is not a password, a masked box or a
// number, code or date box (those are set left to right, or hold digits).
bool forPersianText(const QWidget* box)
{
    if (box->layoutDirection() != Qt::RightToLeft)
        return false;
    if (auto* e = qobject_cast<const QLineEdit*>(box)) {
        if (e->echoMode() != QLineEdit::Normal || !e->inputMask().isEmpty())
            return false;
        if (auto* m = qobject_cast<const platform::MaskEdBox*>(e); m && !m->Mask().isEmpty())
            return false;
        if (auto* rules = qobject_cast<const platform::TypingRules*>(e->validator()); rules && rules->digits())
            return false;
    }
    return true;
}

const QString kPersianSample = QStringLiteral("متن فارسي");

// The rightmost column a text paints: the probe painted with and without it, compared.
// -1 when the text paints nothing.
int inkRight(QWidget* probe, const std::function<void(const QString&)>& setText)
{
    setText(QString());
    const QImage blank = probe->grab().toImage();
    setText(kPersianSample);
    const QImage inked = probe->grab().toImage();
    for (int x = inked.width() - 1; x >= 0; --x)
        for (int y = 0; y < inked.height(); ++y)
            if (inked.pixel(x, y) != blank.pixel(x, y))
                return x;
    return -1;
}

// How far left of the box's right edge a Persian text ends as the box paints it: a box like it
// shows the sample as set, then aligned to its right edge. 0 when it starts at the right edge.
int persianTextGap(const QLineEdit* box)
{
    QLineEdit probe;
    probe.setLayoutDirection(box->layoutDirection());
    probe.setFont(box->font());
    probe.setFrame(box->hasFrame());
    probe.setTextMargins(box->textMargins());
    probe.setStyleSheet(box->styleSheet());
    probe.resize(box->size());
    auto setText = [&](const QString& t) { probe.setText(t); };
    probe.setAlignment(box->alignment());
    const int painted = inkRight(&probe, setText);
    probe.setAlignment((box->alignment() & Qt::AlignVertical_Mask) | Qt::AlignRight | Qt::AlignAbsolute);
    const int atRightEdge = inkRight(&probe, setText);
    return painted < 0 || atRightEdge < 0 ? 0 : qMax(0, atRightEdge - painted);
}

template <class Edit> int persianTextGap(const Edit* box)
{
    Edit probe;
    probe.setLayoutDirection(box->layoutDirection());
    probe.setFont(box->font());
    probe.setFrameStyle(box->frameStyle());
    probe.setLineWrapMode(box->lineWrapMode());
    probe.setHorizontalScrollBarPolicy(box->horizontalScrollBarPolicy());
    probe.setVerticalScrollBarPolicy(box->verticalScrollBarPolicy());
    probe.setStyleSheet(box->styleSheet());
    probe.resize(box->size());
    probe.document()->setDocumentMargin(box->document()->documentMargin());
    auto setText = [&](const QString& t) { probe.setPlainText(t); };
    QTextOption option = box->document()->defaultTextOption();
    probe.document()->setDefaultTextOption(option);
    const int painted = inkRight(&probe, setText);
    option.setAlignment((option.alignment() & Qt::AlignVertical_Mask) | Qt::AlignRight | Qt::AlignAbsolute);
    probe.document()->setDefaultTextOption(option);
    const int atRightEdge = inkRight(&probe, setText);
    return painted < 0 || atRightEdge < 0 ? 0 : qMax(0, atRightEdge - painted);
}

// A couple of pixels of anti-aliasing apart is the same place.
constexpr int kSamePlace = 2;

void checkPersianBox(QWidget* w, QStringList& out)
{
    if (!forPersianText(w))
        return;
    int gap = 0;
    if (auto* e = qobject_cast<QLineEdit*>(w))
        gap = persianTextGap(e);
    else if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable() && c->lineEdit() && forPersianText(c->lineEdit()))
        gap = persianTextGap(c->lineEdit());
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        gap = persianTextGap(p);
    else if (auto* t = qobject_cast<QTextEdit*>(w))
        gap = persianTextGap(t);
    if (gap > kSamePlace)
        out << QStringLiteral("Persian text ends %1 px left of the box's right edge").arg(gap);
}

// --- Paths read as written ------------------------------------------------------------------

// A path as the program's folder boxes, drive lists and pickers show it: "/a/b", "C:\a", "\\server".
bool showsPath(const QString& text)
{
    const QString t = text.trimmed();
    return t.startsWith(QLatin1Char('/')) || t.startsWith(QLatin1String("\\\\")) ||
           (t.size() >= 3 && t.at(1) == QLatin1Char(':') && (t.at(2) == QLatin1Char('\\') || t.at(2) == QLatin1Char('/')));
}

// A path reads as written, left to right: painted as `paint` paints it, it is the picture of the
// same path held in a left-to-right embedding, which any box lays out as written, with a
// left-to-right mark after each separator (`byName`), which keeps two Persian names that meet in
// order. "a/b/c/" for "/a/b/c", or "/a/مهر/گزارشها" for "/a/گزارشها/مهر", fails. A line box holds
// what was typed, marks never added: there only the whole path is held left to right.
bool readsAsWritten(const std::function<QImage(const QString&)>& paint, const QString& path, bool byName = true)
{
    QString written = QChar(0x202A);
    for (const QChar c : path) {
        written += c;
        if (byName && (c == QLatin1Char('/') || c == QLatin1Char('\\')))
            written += QChar(0x200E);
    }
    return paint(path) == paint(written + QChar(0x202C));
}

QImage blankImage(const QSize& size)
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

// A combo box's label as the combo paints it, holding `text`.
QImage comboLabel(const QComboBox* c, const QString& text)
{
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    opt.frame = c->hasFrame();
    opt.currentText = text;
    opt.rect = c->rect();
    opt.palette.setColor(QPalette::ButtonText, Qt::black);
    QImage image = blankImage(c->size());
    QPainter p(&image);
    p.setLayoutDirection(QGuiApplication::layoutDirection());  // as a widget's painter has it
    p.setFont(c->font());
    p.setPen(Qt::black);
    c->style()->drawControl(QStyle::CE_ComboBoxLabel, &opt, &p, c);
    return image;
}

// A row of the view holding `text`, as its delegate paints it there (a combo box's list: as the
// list that drops down paints it).
struct ViewItemOption : QAbstractItemView {
    using QAbstractItemView::initViewItemOption;
};
QImage viewRow(const QAbstractItemView* view, const QString& text, int width)
{
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), text);
    QStyleOptionViewItem opt;
    (view->*(&ViewItemOption::initViewItemOption))(&opt);
    opt.state &= ~(QStyle::State_HasFocus | QStyle::State_Selected | QStyle::State_MouseOver);
    const QModelIndex index = model.index(0, 0);
    const QSize hint = view->itemDelegate()->sizeHint(opt, index);
    opt.rect = QRect(0, 0, qMax(width, hint.width()), qMax(1, hint.height()));
    QImage image = blankImage(opt.rect.size());
    QPainter p(&image);
    p.setLayoutDirection(QGuiApplication::layoutDirection());
    view->itemDelegate()->paint(&p, opt, index);
    return image;
}

// A line box holding `text`, as a box like it paints it.
QImage lineBox(const QLineEdit* box, const QString& text)
{
    QLineEdit probe;
    probe.setLayoutDirection(box->layoutDirection());
    probe.setFont(box->font());
    probe.setFrame(box->hasFrame());
    probe.setTextMargins(box->textMargins());
    probe.setAlignment(box->alignment());
    probe.setStyleSheet(box->styleSheet());
    probe.resize(box->size());
    probe.setText(text);
    probe.setCursorPosition(0);
    return probe.grab().toImage();
}

QString notAsWritten(const QString& where, const QString& path)
{
    return QStringLiteral("%1 \"%2\" does not read left to right as written").arg(where, path);
}

// Every path a box shows, its list's included, reads left to right as written.
void checkPaths(QWidget* w, QStringList& out)
{
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (c->isEditable() && c->lineEdit()) {
            if (showsPath(c->currentText()) &&
                !readsAsWritten([&](const QString& t) { return lineBox(c->lineEdit(), t); }, c->currentText(), false))
                out << notAsWritten(QStringLiteral("path"), c->currentText());
        } else if (showsPath(c->currentText()) &&
                   !readsAsWritten([&](const QString& t) { return comboLabel(c, t); }, c->currentText())) {
            out << notAsWritten(QStringLiteral("path"), c->currentText());
        }
        for (int i = 0; i < c->count(); ++i) {
            const QString item = c->itemText(i);
            if (showsPath(item) &&
                !readsAsWritten([&](const QString& t) { return viewRow(c->view(), t, c->width()); }, item))
                out << notAsWritten(QStringLiteral("listed path"), item);
        }
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (showsPath(e->text()) && !readsAsWritten([&](const QString& t) { return lineBox(e, t); }, e->text(), false))
            out << notAsWritten(QStringLiteral("path"), e->text());
    } else if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model()) {
        // The rows in sight.
        const QModelIndex root = v->rootIndex();
        for (int r = 0; r < v->model()->rowCount(root); ++r) {
            const QModelIndex index = v->model()->index(r, 0, root);
            const QRect at = v->visualRect(index);
            if (!at.isValid() || !v->viewport()->rect().intersects(at))
                continue;
            const QString item = index.data().toString();
            if (showsPath(item) &&
                !readsAsWritten([&](const QString& t) { return viewRow(v, t, at.width()); }, item))
                out << notAsWritten(QStringLiteral("listed path"), item);
        }
    }
}

// --- Paths in labels and messages -------------------------------------------------------------

bool isMark(QChar c)
{
    const ushort u = c.unicode();
    return u == 0x200E || u == 0x200F || u == 0x061C || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

bool isSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

// The same path in a left-to-right embedding with a left-to-right mark after each separator,
// which any row lays out as written.
QString embedded(const QString& path)
{
    QString out = QChar(0x202A);
    for (const QChar c : path) {
        if (c == QChar(0x200E))
            continue;
        out += c;
        if (isSeparator(c))
            out += QChar(0x200E);
    }
    return out + QChar(0x202C);
}

struct LabelPaths {
    QStringList paths;  // as written, without marks
    QString expected;   // the label's text with each path embedded
};

// The paths a label's text shows, each as the user reads it: a line that is a path; a path after
// words, running to the line's end, less the words after the last one holding a separator; a
// value the text holds between left-to-right marks that is a path.
LabelPaths labelPaths(const QString& text)
{
    LabelPaths found;
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        QString out;
        const int n = int(line.size());
        int i = 0;
        while (i < n) {
            const QChar c = line.at(i);
            if (c == QChar(0x202A) || c == QChar(0x2066)) {
                const int close = int(line.indexOf(c == QChar(0x202A) ? QChar(0x202C) : QChar(0x2069), i + 1));
                const int end = close < 0 ? n : close;
                QString inner = line.mid(i + 1, end - i - 1);
                inner.remove(QChar(0x200E));
                if (showsPath(inner)) {
                    found.paths << inner;
                    out += embedded(inner);
                } else {
                    out += line.mid(i, (close < 0 ? n : close + 1) - i);
                }
                i = close < 0 ? n : close + 1;
                continue;
            }
            const bool wordStart = i == 0 || line.at(i - 1).isSpace() || isMark(line.at(i - 1));
            const QString rest = line.mid(i);
            if (wordStart && !c.isSpace() && showsPath(rest) && rest.size() > 1 && !rest.at(1).isSpace()) {
                int stop = i;
                while (stop < n && !isMark(line.at(stop)))
                    ++stop;
                int end = stop;
                bool alone = true;
                for (int k = 0; k < i; ++k)
                    alone = alone && (line.at(k).isSpace() || isMark(line.at(k)));
                if (!alone) {
                    int last = i;
                    for (int k = i; k < stop; ++k)
                        if (isSeparator(line.at(k)))
                            last = k;
                    for (int k = last; k < stop; ++k)
                        if (line.at(k).isSpace()) {
                            end = k;
                            break;
                        }
                }
                while (end > i && line.at(end - 1).isSpace())
                    --end;
                const QString path = line.mid(i, end - i);
                found.paths << path;
                out += embedded(path);
                i = end;
                continue;
            }
            out += c;
            ++i;
        }
        lines << out;
    }
    found.expected = lines.join(QLatin1Char('\n'));
    return found;
}

// A label like `l`, holding `text`, as it paints it.
QImage labelPainted(const QLabel* l, const QString& text)
{
    QLabel probe;
    probe.setLayoutDirection(l->layoutDirection());
    probe.setFont(l->font());
    probe.setPalette(l->palette());
    probe.setStyleSheet(l->styleSheet());
    probe.setFrameStyle(l->frameStyle());
    probe.setContentsMargins(l->contentsMargins());
    probe.setMargin(l->margin());
    probe.setIndent(l->indent());
    probe.setAlignment(l->alignment());
    probe.setWordWrap(l->wordWrap());
    probe.setTextFormat(l->textFormat());
    probe.setTextInteractionFlags(l->textInteractionFlags());
    probe.resize(l->size());
    probe.setText(text);
    return probe.grab().toImage();
}

// Whether two pictures of a text hold the same ink, each dark pixel of either within a pixel of
// one of the other: the same text laid out alike may sit a fraction of a pixel apart (a mark has
// no width, yet may move the glyphs after it by less than a pixel), a name moved is far apart.
bool sameInk(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return false;
    auto ink = [](const QImage& image, int x, int y) {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height() && qGray(image.pixel(x, y)) < 140;
    };
    auto covered = [&](const QImage& from, const QImage& in) {
        for (int y = 0; y < from.height(); ++y)
            for (int x = 0; x < from.width(); ++x) {
                if (!ink(from, x, y))
                    continue;
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx)
                        near = ink(in, x + dx, y + dy);
                if (!near)
                    return false;
            }
        return true;
    };
    return covered(a, b) && covered(b, a);
}

// Every path a label shows (a message box's text among them), a line of it or within a sentence,
// reads as written: the label paints what it paints with each path held in a left-to-right
// embedding, whatever words stand around it.
void checkLabelPaths(const QLabel* l, QStringList& out)
{
    if (l->text().isEmpty() || l->pixmap().cacheKey() != 0)
        return;
    const bool rich = l->textFormat() == Qt::RichText ||
                      (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    if (rich)
        return;
    const LabelPaths found = labelPaths(l->text());
    if (found.paths.isEmpty())
        return;
    if (!sameInk(labelPainted(l, l->text()), labelPainted(l, found.expected)))
        for (const QString& path : found.paths)
            out << notAsWritten(QStringLiteral("path"), path);
}

}  // namespace

QStringList faults(QWidget* window)
{
    QStringList out;
    const QString windowName = window->objectName().isEmpty()
                                   ? QString::fromLatin1(window->metaObject()->className())
                                   : window->objectName();
    QList<QWidget*> controls;
    collect(window, window, controls);
    QHash<const QWidget*, QRect> rects;
    for (QWidget* w : controls)
        rects.insert(w, inWindow(w, window));

    auto fault = [&](const QWidget* w, const QString& what) {
        out << windowName + QLatin1Char('.') + nameOf(w) + QStringLiteral(": ") + what;
    };

    for (QWidget* w : controls) {
        const QRect r = rects.value(w);
        if (!window->rect().contains(r)) {
            fault(w, QStringLiteral("lies outside its window (%1,%2 %3x%4 in %5x%6)")
                         .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                         .arg(window->width()).arg(window->height()));
        } else if (w->parentWidget() != window && !isInternal(w->parentWidget()) &&
                   !w->parentWidget()->rect().contains(w->geometry())) {
            fault(w, QStringLiteral("is cut by ") + nameOf(w->parentWidget()));
        }

        QStringList texts;
        if (auto* l = qobject_cast<QLabel*>(w))
            checkLabel(l, texts);
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            checkButton(b, texts);
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            checkGroupBox(g, texts);
        else if (auto* mb = qobject_cast<QMenuBar*>(w))
            checkMenuBar(mb, texts);
        else if (auto* tb = qobject_cast<QTabBar*>(w))
            checkTabBar(tb, texts);
        checkPersianBox(w, texts);
        checkPaths(w, texts);
        if (auto* g = qobject_cast<platform::FlexGrid*>(w))
            checkGridHeader(g, texts);
        else if (auto* t = qobject_cast<QTableView*>(w))
            checkHeader(t, t->horizontalHeader(), texts);
        else if (auto* t = qobject_cast<QTreeView*>(w))
            checkHeader(t, t->header(), texts);
        for (const QString& t : texts)
            fault(w, t);
    }

    // Labels Qt names as its own too: a message box's text is one.
    for (QLabel* l : window->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(window))
            continue;
        QStringList texts;
        checkLabelPaths(l, texts);
        for (const QString& t : texts)
            fault(l, t);
    }

    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j) {
            const QWidget* a = controls.at(i);
            const QWidget* b = controls.at(j);
            if (a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            if (rects.value(a).intersects(rects.value(b)))
                fault(a, QStringLiteral("overlaps ") + nameOf(b));
        }
    return out;
}

QString report(QWidget* window) { return faults(window).join(QLatin1Char('\n')); }

QStringList pathsRead(const QString& text) { return labelPaths(text).paths; }

MessageRead readMessage(const QString& text, Qt::LayoutDirection reading)
{
    QMessageBox box;
    platform::Messages::layOutNotice(box, text, reading);
    box.show();
    MessageRead read;
    if (!QTest::qWaitForWindowExposed(&box)) {
        read.faults << QStringLiteral("the box was not shown");
        return read;
    }
    // CLINIC_KEEP_SHOTS=folder keeps a picture of each box, named by the test function and row.
    const QString keep = qEnvironmentVariable("CLINIC_KEEP_SHOTS");
    if (!keep.isEmpty()) {
        QString name = QString::fromUtf8(QTest::currentTestFunction()) + QLatin1Char('-') +
                       QString::fromUtf8(QTest::currentDataTag());
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
        box.grab().save(QDir(keep).filePath(QStringLiteral("message-%1.png").arg(name)));
    }
    const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    read.label = label ? label->text() : QString();
    read.paths = pathsRead(read.label);
    read.faults = faults(&box);
    return read;
}

}  // namespace layout
